/*
 * Defines the two looks of bone handles and registers what they name. RegisterHandleStyles ties
 * the paths in both styles to makers of meshes and materials, and Preferred picks a style by the
 * preference at the time of the call. The paths lead to these shapes and colours once registration
 * has run.
 */
#include "actor/rig/fk/handle_style.h"

#include "actor/rig/fk/handle_mesh.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "platform/graphics/material.h"

namespace KuvoLab {
namespace {

constexpr HandleStyle kTubes{
    "ik/Model/TubeModel", "ik/Material/BoneMaterialTube", "ik/Material/SelectBone_MAT_Tube", {0.2f, 0.4f, 0.4f, 0.4f}};
constexpr HandleStyle kFaceted{
    "ik/Model/Bone", "ik/Material/BoneMaterial", "ik/Material/SelectBone_MAT", {0.02f, 0.08f, 0.06f, 0.08f}};

struct Paint {
    Color fill, outline;
};

// Cool against wood and skin, so that the one warm handle is found at a glance.
constexpr Paint kNormal{{0.56f, 0.76f, 0.96f, 0.8f}, {0.09f, 0.2f, 0.42f, 1}};
constexpr Paint kSelected{{1, 0.72f, 0.12f, 1}, {0.55f, 0.2f, 0, 1}};

void RegisterMaterial(std::string_view path, Paint paint, bool isFaceted) {
    // Captures by value, so that the maker does not depend on this call's arguments still being
    // there.
    Resources::Register<Material>(path, [=] {
        const auto material = MakeShared<Material>("Kuvo/BoneHandle");
        material->SetColor("_Color", paint.fill);
        material->SetColor("_OutlineColor", paint.outline);
        // The faceted mesh has corner colours from which the shader finds edges; the tube has
        // none.
        material->SetKeyword("FACETED", isFaceted);
        return material;
    });
}

}  // namespace

const HandleStyle& HandleStyle::Preferred() { return PreferenceSettingCom::Values().IsAiBone ? kTubes : kFaceted; }

void RegisterHandleStyles() {
    Resources::Register<Mesh>(kTubes.mesh, MakeTubeTemplate);
    Resources::Register<Mesh>(kFaceted.mesh, MakeFacetedTemplate);
    for (const HandleStyle* style : {&kTubes, &kFaceted}) {
        RegisterMaterial(style->material, kNormal, style == &kFaceted);
        RegisterMaterial(style->selectedMaterial, kSelected, style == &kFaceted);
    }
}

}  // namespace KuvoLab
