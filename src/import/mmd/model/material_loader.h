#pragma once

#include <memory>

#include "core/prelude.h"
#include "import/mmd/model/mmd_vexa_config.h"
#include "import/mmd/model/texture_loader.h"
#include "platform/graphics/material.h"

namespace Kuvo3 {

/// Turns the materials of an imported model into engine materials on the unlit shaders: "VRM/UnlitTexture" when
/// opaque, "VRM/UnlitTransparentZWrite" when the colours or the main texture are see-through. The colours and sizes
/// of the model go into shader properties, and its main texture, sphere map and toon ramp are attached. A texture
/// that cannot be had leaves its property unset; nothing here fails an import.
class MaterialLoader {
public:
    explicit MaterialLoader(std::shared_ptr<TextureLoader> textureLoader);

    /// A new material for `mmdMaterial`.
    Shared<Material> LoadMaterial(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config);
    /// Applies `mmdMaterial` again to a material made earlier, switching its shader when its transparency changed.
    void RefreshMaterialConfig(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config, Material& material);
    /// Disposes the texture loader.
    void Dispose();

    const std::shared_ptr<TextureLoader>& GetTextureLoader() const { return textureLoader_; }

    /// "VRM/UnlitTransparentZWrite" or "VRM/UnlitTexture".
    static std::string BuildShaderName(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config, bool isTransparent);
    /// True as soon as one pixel of the texture has an alpha below 0.99.
    static bool IsTextireTransparent(const Shared<Texture>& texture);

private:
    void ConfigMaterial(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config, Material& material,
                        const Shared<Texture2D>& mainTexture);
    static void RefreshShaderKeywords(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config, Material& material);
    static void RefreshDrawSelfShadowKeyword(bool drawSelfshadow, Material& material);
    static Shared<Shader> GetShader(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config, bool isTransparent);
    bool IsTransparent(const MMDMaterial& mmdMaterial, const Shared<Texture2D>& mainTexture) const;

    std::shared_ptr<TextureLoader> textureLoader_;
};

}  // namespace Kuvo3
