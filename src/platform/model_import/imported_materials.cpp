/*
 * Builds lit materials from imported model data, plus one fallback that is created on first use
 * and then handed to every caller. Bad texture references are skipped rather than reported, so a
 * material still results.
 */
#include "platform/model_import/imported_materials.h"

#include "platform/rendering/surface_type.h"

namespace platform::ImportedMaterials {
namespace {
constexpr std::string_view kShader = "Kuvo/Lit";
}

Shared<Material> Default() {
    static Shared<Material> material = [] {
        auto made = MakeShared<Material>(kShader);
        made->name = "Imported Default";
        return made;
    }();
    return material;
}

Shared<Material> Make(const ModelData::MaterialData& data, const std::vector<Shared<Texture2D>>& textures) {
    auto material = MakeShared<Material>(kShader);
    material->name = data.name.empty() ? "Imported" : data.name;
    material->SetMainColor(data.baseColor);
    // The order matters: the index must exist and be in range before it is used. With two
    // textures, 0 and 1 pass, while -1, 2 or a null slot leave the main texture unset.
    if (data.texture && *data.texture >= 0 && *data.texture < std::ssize(textures) && textures[*data.texture]) {
        material->SetMainTexture(textures[*data.texture]);
    }
    // Alpha plays no part in this test. Black emission skips the whole block, so an emission
    // texture alone has no effect.
    if (data.emission.RGB() != Vec3{0, 0, 0}) {
        material->SetKeyword("_EMISSION", true);
        material->SetColor("_EmissionColor", data.emission.WithAlpha(1));
        const auto& texture = data.emissionTexture;
        if (texture && *texture >= 0 && *texture < std::ssize(textures) && textures[*texture]) {
            material->SetTexture("_EmissionMap", textures[*texture]);
        }
    }
    switch (data.alphaMode) {
        case ModelData::AlphaMode::Opaque: SetSurfaceType(*material, SurfaceType::Opaque); break;
        case ModelData::AlphaMode::Cutout:
            SetSurfaceType(*material, SurfaceType::Cutout);
            material->SetFloat("_Cutoff", data.cutoff);
            break;
        case ModelData::AlphaMode::Blend: SetSurfaceType(*material, SurfaceType::Transparent); break;
    }
    // Shaders without this property are left alone.
    if (data.doubleSided && material->Has("_Cull")) material->SetFloat("_Cull", 0);
    return material;
}

}  // namespace platform::ImportedMaterials
