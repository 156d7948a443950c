/*
 * Builds engine materials from a model's material records and can apply a changed record to an
 * existing material. Both paths load the main texture, derive the transparency from it and the
 * colours, choose the shader by that, and end in `ConfigMaterial`, which writes the properties,
 * textures and keywords. The texture loader is shared with whoever else holds it, and textures are
 * requested through it alone.
 */
#include "import/mmd/model/material_loader.h"

#include "platform/base/type_name.h"

namespace Kuvo3 {
namespace {

using SubTexture = MMDMaterial::SubTextureTypeEnum;

// Shown where the unlit shaders are missing, so that a model still draws with its colours and texture.
constexpr std::string_view kFallbackShader = "Kuvo/Unlit";

// Resets the tiling along with the texture, so a scale that the property had before does not carry
// over.
void SetUnscaledTexture(Material& material, Name property, Shared<Texture> texture) {
    material.SetTexture(property, std::move(texture));
    material.SetTextureScale(property, {1, 1});
}

}  // namespace

MaterialLoader::MaterialLoader(std::shared_ptr<TextureLoader> textureLoader)
    : textureLoader_(std::move(textureLoader)) {}

Shared<Material> MaterialLoader::LoadMaterial(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config) {
    Log("VEXAMMD{}", mmdMaterial.Texture ? TypeName<MMDTexture>() : "");
    // The texture is needed before the shader, because see-through pixels in it decide which
    // shader is asked for.
    const Shared<Texture2D> texture = textureLoader_->LoadTexture(mmdMaterial.Texture);
    Shared<Shader> shader = GetShader(mmdMaterial, config, IsTransparent(mmdMaterial, texture));
    if (!shader) shader = Shader::Find(kFallbackShader);
    const Shared<Material> material = MakeShared<Material>(shader);
    ConfigMaterial(mmdMaterial, config, *material, texture);
    return material;
}

void MaterialLoader::RefreshMaterialConfig(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config,
                                           Material& material) {
    const Shared<Texture2D> texture = textureLoader_->LoadTexture(mmdMaterial.Texture);
    const bool transparent = IsTransparent(mmdMaterial, texture);
    // Compares names so that an unchanged material skips the lookup. If the diffuse alpha drops
    // from 1 to 0.5, the expected name becomes the transparent one and the shader is switched.
    // When that shader cannot be found, the material keeps the one it has. A material on the
    // fallback shader never matches, so each refresh looks for the proper shader again.
    if (material.GetShader()->name != BuildShaderName(mmdMaterial, config, transparent)) {
        if (Shared<Shader> shader = GetShader(mmdMaterial, config, transparent)) material.SetShader(std::move(shader));
    }
    ConfigMaterial(mmdMaterial, config, material, texture);
}

// Ends the loader for every holder of the shared pointer, not just for this object.
void MaterialLoader::Dispose() { textureLoader_->Dispose(); }

bool MaterialLoader::IsTransparent(const MMDMaterial& mmdMaterial, const Shared<Texture2D>& mainTexture) const {
    // One see-through source is enough: an outline alpha of 0.5 makes the material transparent
    // even with an opaque colour and texture. The pixel scan stands last, so it runs only when
    // both colours are opaque.
    return mmdMaterial.DiffuseColor.a < 0.9999f || mmdMaterial.EdgeColor.a < 0.9999f ||
           IsTextireTransparent(mainTexture);
}

// Only the transparency affects the name. `RefreshMaterialConfig` compares against this name and
// `GetShader` searches by it, so both must go through here.
std::string MaterialLoader::BuildShaderName(const MMDMaterial&, const MMDVexaConfig&, bool isTransparent) {
    return std::string("VRM/") + (isTransparent ? "UnlitTransparentZWrite" : "UnlitTexture");
}

Shared<Shader> MaterialLoader::GetShader(const MMDMaterial& mmdMaterial, const MMDVexaConfig& config,
                                         bool isTransparent) {
    const std::string name = BuildShaderName(mmdMaterial, config, isTransparent);
    Shared<Shader> shader = Shader::Find(name);
    if (!shader) LogWarning("Can't find shader {}", name);
    return shader;
}

bool MaterialLoader::IsTextireTransparent(const Shared<Texture>& texture) {
    const auto* picture = dynamic_cast<const Texture2D*>(texture.get());
    // The cast gives null for an empty reference as well as for another kind of texture; both
    // count as opaque.
    if (!picture) return false;
    try {
        // 0.99 of full alpha, in the bytes that the picture stores.
        constexpr int kOpaqueFrom = 253;
        // 0.99 * 255 is 252.45, so a stored alpha of 252 counts as see-through and 253 as opaque.
        const Image& pixels = picture->Pixels();
        return std::ranges::any_of(pixels.pixels, [](Color32 pixel) { return pixel.a < kOpaqueFrom; });
    } catch (const std::exception&) {
        // Pixels that cannot be read count as opaque, so that the failure does not end the import.
        return false;
    }
}

void MaterialLoader::ConfigMaterial(const MMDMaterial& m, const MMDVexaConfig& config, Material& material,
                                    const Shared<Texture2D>& mainTexture) {
    material.SetColor("_Color", m.DiffuseColor);
    material.SetFloat("_Opacity", m.DiffuseColor.a);
    material.SetColor("_AmbColor", m.AmbientColor);
    material.SetColor("_SpecularColor", m.SpecularColor);
    material.SetFloat("_Shininess", m.Shiness);
    material.SetFloat("_OutlineWidth", m.EdgeSize);
    material.SetColor("_OutlineColor", m.EdgeColor);
    if (mainTexture) SetUnscaledTexture(material, material.MainTextureName(), mainTexture);
    // Skirts, ribbons and hair are often one sheet that the file marks to be drawn from both sides; culled, they would
    // vanish when seen from behind. The toon shader that a figure's materials later take keeps the setting.
    if (m.DrawDoubleFace && material.Has("_Cull")) material.SetFloat("_Cull", 0);

    if (m.SubTextureType != SubTexture::MatSubTexOff) {
        if (const Shared<Texture2D> sphere = textureLoader_->LoadTexture(m.SubTexture)) {
            sphere->wrap = Wrap::Clamp;
            // The type decides the slot: `MatSubTexSph` fills the multiplying map and
            // `MatSubTexSpa` the adding one. Any other type attaches nothing. Clamping is set on
            // the texture object, not on the material.
            if (m.SubTextureType == SubTexture::MatSubTexSph) SetUnscaledTexture(material, "_SphereMulTex", sphere);
            if (m.SubTextureType == SubTexture::MatSubTexSpa) SetUnscaledTexture(material, "_SphereAddTex", sphere);
        }
    }
    RefreshShaderKeywords(m, config, material);
    if (const Shared<Texture2D> toon = textureLoader_->LoadTexture(m.Toon)) {
        toon->wrap = Wrap::Clamp;
        SetUnscaledTexture(material, "_ToonTex", toon);
    }
}

void MaterialLoader::RefreshShaderKeywords(const MMDMaterial& m, const MMDVexaConfig& config, Material& material) {
    RefreshDrawSelfShadowKeyword(MMDVexaConfig::DealSwitch(config.EnableDrawSelfShadow, m.DrawSelfShadow), material);
}

// Sets both keywords on each call, so exactly one of them is on and a refresh clears the opposite
// one from before.
void MaterialLoader::RefreshDrawSelfShadowKeyword(bool drawSelfshadow, Material& material) {
    material.SetKeyword("SELFSHADOW_ON", drawSelfshadow);
    material.SetKeyword("SELFSHADOW_OFF", !drawSelfshadow);
}

}  // namespace Kuvo3
