#include "viewport/outline/play_highlight_anim.h"

#include <algorithm>

#include "actor/rig/fk/fk_bone.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/graphics/material.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/tween.h"
#include "viewport/gizmo/ext_transform.h"

namespace Kuvo3 {

namespace {

constexpr std::string_view kOutlineShader = "Custom/Outline";
constexpr std::string_view kOutlineMaterial = "Shader/OutlineMat";
constexpr int maxMatCount = 3;

/// The materials that every outline of one engine shares, made on first use and kept for its life.
struct OutlineMaterials {
    std::vector<Shared<Material>> matList;  ///< The flash pool.
    int getMatIndex = 0;
    Shared<Material> _multiMat, _firstMat;
    std::vector<Ref<PlayHighlightAnim>> live;  ///< Every outline there is.
};

OutlineMaterials& Materials() { return EngineLocal<OutlineMaterials>(); }

Shared<Material> NewOutlineMaterial(Color color) {
    const Shared<Material> stored = Resources::Load<Material>(kOutlineMaterial);
    if (!stored) throw Error("There is no material \"{}\"", kOutlineMaterial);
    auto material = MakeShared<Material>(*stored);
    material->SetColor("_Color", color);
    return material;
}

}  // namespace

bool PlayHighlightAnim::IsOutline(const Shared<Material>& material) {
    return material && material->GetShader() && material->GetShader()->name == kOutlineShader;
}

void RegisterOutlineResources() {
    Resources::Register<Material>(kOutlineMaterial, [] { return MakeShared<Material>(kOutlineShader); });
}

// ---- The shared materials

Shared<Material> PlayHighlightAnim::outlineMat() {
    OutlineMaterials& shared = Materials();
    if (shared.matList.empty()) {
        for (int i = 0; i < maxMatCount; ++i) shared.matList.push_back(NewOutlineMaterial(outlineColor));
    }
    const int index = shared.getMatIndex++ % maxMatCount;
    Log("获取高亮材质{}", index);
    return shared.matList[index];
}

Shared<Material> PlayHighlightAnim::multiMat() {
    Shared<Material>& material = Materials()._multiMat;
    if (!material) material = NewOutlineMaterial(multiColor);
    return material;
}

Shared<Material> PlayHighlightAnim::firstMat() {
    Shared<Material>& material = Materials()._firstMat;
    if (!material) material = NewOutlineMaterial(firstColor);
    return material;
}

// ---- One object's outline

void PlayHighlightAnim::Append(const Shared<Material>& material) {
    if (std::ranges::find(Materials().live, Ref<PlayHighlightAnim>(*this)) == Materials().live.end()) {
        Materials().live.emplace_back(*this);
    }
    for (const Ref<Renderer>& renderer : GetComponentsInChildren<Renderer>(Inactive::Include)) {
        if (renderer->GetComponent<FKBone>()) continue;
        // One outline at most: a new one takes the place of the old.
        std::vector<Shared<Material>>& materials = renderer->materials;
        const auto present = std::ranges::find_if(materials, IsOutline);
        if (present != materials.end()) {
            *present = material;
        } else {
            materials.push_back(material);
        }
        renderersDic[renderer] = material;
    }
}

void PlayHighlightAnim::StartFlash() {
    const Shared<Material> material = curOutlineMat_;
    material->SetColor("_Color", outlineColor);
    const Ref<PlayHighlightAnim> self(*this);
    // The tween is this outline's, not the material's: a fourth flash shares the first one's material, and stopping
    // the first one's fade would leave that object outlined for good.
    TweenColor(*this, outlineColor, hideOutlineColor, [material](Color color) { material->SetColor("_Color", color); },
               {.seconds = fadeSeconds, .delay = holdSeconds, .ease = Ease::Linear, .onComplete = [self] {
                    if (self) self->Hide();
                }});
}

void PlayHighlightAnim::ShowByAnim() {
    curOutlineMat_ = outlineMat();
    Append(curOutlineMat_);
    StartFlash();
}

void PlayHighlightAnim::KillRePlayByAnim() {
    if (!curOutlineMat_) return;
    StopTweens(*this);
    StartFlash();
}

void PlayHighlightAnim::Show(bool isFirst) {
    const Shared<Material> material = isFirst ? firstMat() : multiMat();
    // A flash turns steady in the shared material of its place. Its own belongs to the pool, where a later flash
    // takes it and would paint this outline in its colour; and a steady outline is no flash that a new request starts.
    if (curOutlineMat_) {
        StopTweens(*this);
        curOutlineMat_ = nullptr;
    }
    Append(material);
}

void PlayHighlightAnim::SetDrawn(bool drawn) {
    for (const auto& [renderer, outline] : renderersDic) {
        if (!renderer) continue;
        std::vector<Shared<Material>>& materials = renderer->materials;
        std::erase(materials, outline);
        if (drawn) materials.push_back(outline);
    }
}

void PlayHighlightAnim::Hide() {
    // Only the outline goes: what else was done to the materials meanwhile stays.
    for (const auto& [renderer, outline] : renderersDic) {
        if (!renderer) continue;
        std::erase_if(renderer->materials, [&](const Shared<Material>& m) { return m == outline || IsOutline(m); });
    }
    renderersDic.clear();
    DestroyNow();
}

void PlayHighlightAnim::OnDestroy() {
    std::erase_if(Materials().live, [this](const Ref<PlayHighlightAnim>& e) { return !e || e.Get() == this; });
    for (const auto& [renderer, outline] : renderersDic) {
        if (renderer) std::erase(renderer->materials, outline);
    }
}

// ---- The two ways in

void ExtTransform::SetHighlightShow(Transform& tran) {
    if (!PreferenceSettingCom::Values().isOutline) return;
    if (const Ref<PlayHighlightAnim> present = tran.GetComponent<PlayHighlightAnim>()) {
        present->KillRePlayByAnim();
    } else {
        tran.GetObject().AddComponent<PlayHighlightAnim>()->ShowByAnim();
    }
}

void ExtTransform::SetHighlightShow(const std::vector<Ref<Transform>>& trans, bool chekeFirst) {
    std::vector<Ref<PlayHighlightAnim>> removeAnimList = Materials().live;
    const bool isOn = PreferenceSettingCom::Values().isOutline;
    for (size_t i = 0; i < trans.size(); ++i) {
        if (!trans[i]) continue;
        Ref<PlayHighlightAnim> anim = trans[i]->GetComponent<PlayHighlightAnim>();
        if (anim) std::erase(removeAnimList, anim);
        if (!isOn) continue;
        if (!anim) anim = trans[i]->GetObject().AddComponent<PlayHighlightAnim>();
        anim->Show(chekeFirst && i + 1 == trans.size());
    }
    // Unlisted objects lose their outlines whatever the preference, and also while they are switched off.
    for (const Ref<PlayHighlightAnim>& anim : removeAnimList) {
        if (anim) anim->Hide();
    }
}

}  // namespace Kuvo3
