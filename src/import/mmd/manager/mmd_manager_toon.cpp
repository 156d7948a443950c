/*
 * Moves a character's materials onto the toon shader and carries their look across. The shader
 * name and render queue of each material pick a surface preset from a table, while substrings of
 * the material's name decide whether it is flagged as face, skin or eye. The set-up works in
 * passes: it gathers the materials from the controller's renderers, records a preset for each,
 * then converts them. That order matters, because conversion overwrites the shader and queue from
 * which the presets are chosen.
 */
#include "actor/rig/fk/fk_bone.h"
#include "import/mmd/manager/mmd_manager.h"
#include "import/mmd/manager/toon_character_controller.h"
#include "import/mmd/model/mmd_model.h"
#include "platform/base/text.h"
#include "platform/rendering/renderer.h"
#include "platform/rendering/surface_type.h"

namespace KuvoLab {
namespace {

using Preset = MMDManager::ToonSurfaceTypePreset;

// A name belongs to the class when it holds at least one word of `any` and no word of `none`; an
// empty `none` rules nothing out.
struct KeywordClass {
    std::vector<std::string_view> any, none;
};

// The excluded words each contain a listed one: "Surface" holds "face", "brown" holds "brow" and
// ".hada" holds ".ha". An exclusion outweighs every hit, so "face_brown" is not a face material.
const KeywordClass kFace = {
    {"face",  "facial", "express", "kao",     "eye",    "iris",     "pupil",  "lash",     "brow",
     "mayu",  "hitomi", "shirome", "matsuge", "matuge", "hairaito", "doukou", "guruguru", ".me",
     "mouth", "oral",   "tongue",  "kuchi",   ".ha",    "teeth",    "tooth"},
    {"Surface", "brown", ".hada"}};
const KeywordClass kSkin = {
    {"skin", "hada", "body", "face", "facial", "express", "kao", "mouth", "oral", "tongue", "kuchi", ".ha"}, {}};
const KeywordClass kEye = {{"eye"}, {}};

// Both sides are lowered, so capitals in a material name or a keyword make no difference. Keywords
// match anywhere in the name, not only as whole words.
bool Matches(std::string_view name, const KeywordClass& keywords) {
    const std::string lower = ToLower(name);
    const auto holds = [&](std::string_view keyword) { return Contains(lower, ToLower(keyword)); };
    return std::ranges::any_of(keywords.any, holds) && std::ranges::none_of(keywords.none, holds);
}

// By transparent name, cutout name, outline name; then by a queue at or below 2500 and above it.
constexpr Preset kPresets[2][2][2][2] = {
    {{{Preset::Opaque, Preset::TransparentQueueTransparent_ZWrite},
      {Preset::Opaque_Outline, Preset::Transparent_ZWrite_Outline}},
     {{Preset::CutoutOpaque, Preset::CutoutOpaque},
      {Preset::CutoutOpaque_Outline, Preset::CutoutTransparentQueueTransparent_ZWrite_Outline}}},
    {{{Preset::Transparent_ZWrite, Preset::Transparent},
      {Preset::Transparent_ZWrite_Outline, Preset::TransparentQueueTransparent_ZWrite}},
     {{Preset::CutoutTransparentQueueTransparent_ZWrite, Preset::CutoutTransparent},
      {Preset::CutoutTransparent_ZWrite_Outline, Preset::CutoutTransparentQueueTransparent_ZWrite_Outline}}},
};

}  // namespace

bool MMDManager::IsFaceMaterial(std::string_view name) { return Matches(name, kFace); }
bool MMDManager::IsSkinMaterial(std::string_view name) { return Matches(name, kSkin); }
bool MMDManager::IsEyeMaterial(std::string_view name) { return Matches(name, kEye); }

// The three name tests and the queue test index the table as 0 or 1. A shader name with
// "Transparent" and "Outline" at queue 3000 reads [1][0][1][1],
// TransparentQueueTransparent_ZWrite; at exactly 2500 the last index is 0, giving
// Transparent_ZWrite_Outline.
MMDManager::ToonSurfaceTypePreset MMDManager::ChooseSurfaceType(std::string_view shaderName, int queue) {
    const bool transparent = Contains(shaderName, "Transparent") || Contains(shaderName, "Overlay");
    const bool cutout = Contains(shaderName, "Cutout");
    const bool outline = Contains(shaderName, "Outline");
    return kPresets[transparent][cutout][outline][queue > 2500];
}

void MMDManager::SetMaterialAsIsFace(Material& m) {
    m.SetFloat("_IsFace", 1);
    m.SetKeyword("_ISFACE", true);
}

void MMDManager::SetMaterialAsIsSkin(Material& m) { m.SetFloat("_IsSkin", 1); }

void MMDManager::AutoSetupCharacterGameObject(ToonCharacterController* perCharScript) {
    if (!perCharScript) {
        LogWarning("The toon set-up was refused: the character has no toon controller");
        return;
    }
    perCharScript->RefillRenderers();
    const Shared<Shader> toon = Shader::Find(ToonCharacterController::kCharacterShader);
    // Thrown before any material is touched, so a missing shader leaves the character's materials
    // as they were.
    if (!toon) throw Error("There is no shader \"{}\"", ToonCharacterController::kCharacterShader);

    std::vector<Shared<Material>> materials;
    for (const Ref<Renderer>& renderer : perCharScript->Renderers()) {
        // The rig's bone handles keep their own look.
        if (!renderer || renderer->GetObject().GetComponent<FKBone>()) continue;
        for (const Shared<Material>& material : renderer->materials) {
            // What the model hides, since only its material morphs would show it, stays hidden.
            if (material && material->GetShader()->name != MaterialMorphRemover::kHiddenShader) {
                materials.push_back(material);
            }
        }
    }
    // Every surface type is chosen before any shader changes.
    std::vector<Preset> presets;
    // `presets[i]` belongs to `materials[i]`. A material shared by two renderers is listed twice,
    // and choosing up front gives both entries the same preset; chosen during conversion, the
    // second would be judged by the toon shader's name.
    for (const Shared<Material>& material : materials) {
        presets.push_back(ChooseSurfaceType(material->GetShader()->name, material->Queue()));
    }
    for (size_t i = 0; i < materials.size(); ++i) {
        Material& material = *materials[i];
        // Texture and colour are read under the old property names before the switch, then written
        // under the toon shader's names.
        const Shared<Texture> mainTexture = material.GetTexture("_MainTex");
        const Color color = material.GetColor("_Color");
        material.SetShader(toon);
        material.SetTexture("_BaseMap", mainTexture);
        // The toon shader's colour is its base colour: the model's own colour carries over into it.
        material.SetColor("_BaseColor", color);
        // The preset also sets the blending, depth writing, cut-out, outline and queue that go with it.
        SetToonSurfacePreset(material, static_cast<int>(presets[i]));
        // The three tests are independent, so one material can take several flags: "kao" is face
        // and skin, "eye" is face and eye.
        if (IsFaceMaterial(material.name)) SetMaterialAsIsFace(material);
        if (IsSkinMaterial(material.name)) SetMaterialAsIsSkin(material);
        if (IsEyeMaterial(material.name)) material.SetFloat("_PerMaterialEnableDepthTextureRimLightAndShadow", 0);
    }
    perCharScript->FillMissingSettings();
    perCharScript->DeriveFaceDirections();
    perCharScript->pendingRefreshCount = 2;
}

}  // namespace KuvoLab
