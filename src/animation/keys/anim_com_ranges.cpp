#include <set>

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_param.h"
#include "core/not_built.h"
#include "platform/animation/animation_clip.h"
#include "platform/ik/full_body_ik.h"
#include "platform/runtime/routine.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

/// The curves that a range operation on `chanel` covers: all of them, or the one under the channel's own key.
std::vector<AnimationCurveData*> Covered(AnimationNode& node, ANIM_CHANEL chanel) {
    if (chanel == ALL) return node.GetAllCurveData();
    AnimationCurveData* curve = node.GetCurveData(ChannelKey(chanel));
    return curve ? std::vector{curve} : std::vector<AnimationCurveData*>{};
}

}  // namespace

AnimationLayer* AnimCom::FindLayer(int layerIndex) {
    const auto found = animationLayers.find(layerIndex);
    return found == animationLayers.end() ? nullptr : &found->second;
}

// ---- Copy and paste

void AnimCom::CopyFrame(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel) {
    command_count = 0;
    if (isHuman) {
        NotBuilt("AnimCom::OnCopyHuman");
    } else {
        Log("单动画复制key");
        OnCopyFrame(layer, transform, start, end, isCut, chanel);
    }
    PostCount("动画复制结果: ");
}

void AnimCom::OnCopyFrame(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel) {
    Log("############### CopyFrame [{}]: [{}] => [{}] ###################", isCut, start, end);
    AnimationLayer* found = FindLayer(layer);
    if (!found || !transform || !found->node_dict.contains(transform)) return;
    AnimationNode& node = *GetNode(layer, transform);
    for (AnimationCurveData* curve : Covered(node, chanel)) {
        curve->ClearCopy();
        curve->CopyFrame(start, end, static_cast<float>(frameRate()), isCut);
    }
    ++command_count;
}

void AnimCom::PasteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    Log("单动画黏贴key {}", transform ? transform->GetName() : "");
    command_count = 0;
    if (isHuman) {
        NotBuilt("AnimCom::OnPasteHuman");
    } else {
        OnPasteFrame(layer, transform, start, end, chanel);
    }
    CheckNullCurve(layer);
    PostCount("动画黏贴结果: ");
}

void AnimCom::OnPasteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    Log("##### PasteFrame ({}, {}) ####", start, end);
    AnimationLayer* found = FindLayer(layer);
    if (!found || !transform || !found->node_dict.contains(transform)) return;
    AnimationNode& node = *GetNode(layer, transform);
    if (const Ref<AnimIkCtrl> control = transform->GetComponent<AnimIkCtrl>()) {
        node.animIkCtrl = control;
        node.isIk = true;
        control->weight = 1;
    }
    for (AnimationCurveData* curve : Covered(node, chanel)) {
        curve->PasteFrame(start, end);
        node.SetCurve(*curve);
    }
    node.ResetNodeFrameList();
    ++command_count;
}

// ---- Deleting

void AnimCom::OnDeleteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    if (isHuman) {
        NotBuilt("AnimCom::DelteHuman");
    } else {
        Log("删除个体");
        OnDeleteKey(layer, transform, start, end, chanel);
    }
    // The object shows the frame anew once the rig has settled; the routine is this component's, so it ends with it.
    OnStartDrag();
    StartRoutine([this]() -> Routine {
        co_await NextFrame();
        PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
        co_await Seconds(0.05);
        OnEndDrag();
    });
    CheckNullCurve(layer);
}

void AnimCom::OnDeleteKey(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    Log("OnDeleteKey [{}, {}] : ({}, {})", transform ? transform->GetName() : "", ChanelName(chanel), start, end);
    AnimationLayer* found = FindLayer(layer);
    if (!found || !transform) return;
    auto node = found->node_dict.find(transform);
    if (node == found->node_dict.end()) return;
    node.value().DelKeys(start, end, chanel);
    ++command_count;
}

void AnimCom::DeleteKey(EventParam& param) {
    const Ref<Transform> target = param.Find<Ref<Transform>>("target").value_or(nullptr);
    if (!target || !Owns(*target)) return;
    const ANIM_CHANEL chanel = param.Find<ANIM_CHANEL>("key").value_or(ALL);
    const auto [start, end] = AnimModel::Instance().TimeLine_range;
    command_count = 0;
    if (isHuman) {
        NotBuilt("AnimCom::DelteHuman");
    } else {
        OnDeleteKey(0, target, start, end, chanel);
    }
    CheckNullCurve(0);
    param.Dispose();
    PostCount("动画删除结果: ");
}

void AnimCom::CheckNullCurve(int layer) {
    AnimationLayer* found = FindLayer(layer);
    if (!found) return;
    for (auto entry = found->node_dict.begin(); entry != found->node_dict.end(); ++entry) {
        AnimationNode& node = entry.value();
        std::vector<std::string> empty;
        for (const auto& [key, curve] : node.curves) {
            if (curve.GetCurve().IsEmpty()) empty.push_back(key);
        }
        for (const std::string& key : empty) node.curves.erase(key);
        if (node.isIk && node.curves.empty() && node.animIkCtrl) {
            node.animIkCtrl->weight = 0;
            node.animIkCtrl->UnLoad();
        }
    }
    // The base layer is shown again as it now stands.
    PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
}

// ---- Tangents

void AnimCom::SetCurveTangent(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                              ANIM_CHANEL chanel) {
    oldTangentMode = mode;
    command_count = 0;
    if (isHuman) {
        NotBuilt("AnimCom::SetHumanCurve");
    } else {
        Log("单动画编辑曲线");
        OnSetTangent(layer, transform, start, end, mode, chanel);
    }
    PostCount("动画曲线结果: ");
}

void AnimCom::OnSetTangent(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                           ANIM_CHANEL chanel) {
    if (AnimationLayer* found = FindLayer(layer)) {
        if (!transform || !found->node_dict.contains(transform)) return;
        AnimationNode& node = *GetNode(layer, transform);
        for (AnimationCurveData* curve : Covered(node, chanel)) {
            if (end < start) continue;
            std::vector<int> frames;
            for (auto key = curve->keyMap.lower_bound(start); key != curve->keyMap.end() && key->first <= end; ++key) {
                frames.push_back(key->first);
            }
            for (const int frame : frames) curve->SetCurveTangent(static_cast<int>(mode), frame);
            // Playback takes the new shape at once.
            node.SetCurve(*curve);
        }
    }
    ++command_count;
}

// ---- The rig while the timeline moves

void AnimCom::OnStartDrag() {
    if (!ikCom || !ikCom->fik) return;
    ikCom->fik->weight = 0;
    ikCom->SwitchColider(false);
    isPlaying = true;
    for (auto& [type, control] : animIks) {
        if (control) control->isPlaying = true;
    }
    ikCom->SetIsAnimPlaying(true);
    if (isInitAnimIks && animateik) {
        // Each foot starts where its handle was last left, so that a scrub does not make it jump.
        const auto pinFoot = [&](IKtype type, EffectorId effector, Vec3& start) {
            const Ref<AnimIkCtrl> control = GetIK(type);
            if (!control || !control->linkIK) return;
            const Ref<Transform> parent = control->linkIK->GetTransform().Parent();
            const Vec3 foot =
                parent ? parent->TransformPoint(control->linkIK->visualFootPos) : control->linkIK->visualFootPos;
            control->GetTransform().SetPosition(foot);
            animateik->Effector(effector).position = foot;
            start = ikCom->fik->Effector(effector).position;
        };
        pinFoot(IKtype::LeftFoot, EffectorId::LeftFoot, leftFootStart);
        pinFoot(IKtype::RightFoot, EffectorId::RightFoot, rightFootStart);
    }
    if (ikCom->isSelect) {
        if (ikCom->fk) ikCom->fk->SetAllFKActive(false);
        ikCom->ShowOrHideAllIK(false);
    }
    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->isRenderObject = false;
}

void AnimCom::OnEndDrag() {
    if (!ikCom || !ikCom->fik) return;
    if (ikCom->isSelect) {
        if (ikCom->fk) ikCom->fk->SetAllFKActive(true);
        ikCom->ShowOrHideAllIK(true);
    }
    isPlaying = false;
    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->isRenderObject = true;
    // The rig is given back once the last sampled pose has settled. Each end has its own wait, owned by this
    // component, so two actors never share one and a destroyed actor leaves none behind.
    StartRoutine([this]() -> Routine {
        co_await Seconds(0.1);
        if (!ikCom) co_return;
        ikCom->SwitchColider(true);
        ikCom->UpdateMeshCollider(true);
        if (isInitAnimIks) {
            if (animateik) animateik->weight = 0;
            if (const Ref<AnimIkCtrl> body = GetIK(IKtype::Body)) body->UnLoad();
            for (auto& [type, control] : animIks) {
                if (control) control->isPlaying = false;
            }
            ikCom->ReinitIKAnimation(true, true);
        }
        ikCom->SetIsAnimPlaying(false);
        isPlaying = false;
        ++count;
    });
}

void AnimCom::PlayListen(bool on) {
    if (on) {
        OnStartDrag();
    } else {
        OnEndDrag();
    }
}

// ---- Queries

bool AnimCom::HasKey(const std::string& keyName) {
    const AnimationLayer* base = FindLayer(0);
    return base && std::ranges::any_of(base->node_dict,
                                       [&](const auto& entry) { return entry.second.curves.contains(keyName); });
}

bool AnimCom::HasFrame(Ref<Transform> transform, int layer, const std::string& keyName, int frame) {
    if (!transform) return false;
    const Ref<AnimCom> owner = transform->GetComponentInParent<AnimCom>(Inactive::Include);
    AnimationLayer* found = owner ? owner->FindLayer(layer) : nullptr;
    if (!found) return false;
    auto node = found->node_dict.find(transform);
    if (node == found->node_dict.end()) return false;
    const AnimationCurveData* curve = node.value().GetCurveData(keyName);
    return curve && curve->keyMap.contains(frame);
}

int AnimCom::CheckKeyInfo(int layer, Ref<Transform> transform, const std::string& keyName) {
    const std::optional<AnimationNode> mapped = CreateNode(transform);
    AnimationLayer* found = FindLayer(layer);
    if (!mapped || !found) return -1;
    auto node = found->node_dict.find(mapped->target);
    if (node == found->node_dict.end()) return -1;
    const AnimationCurveData* curve = node.value().GetCurveData(keyName);
    if (!curve) return -1;
    return -1 + (curve->IsEmpty() ? 0 : 1) + (curve->keyMap.contains(AnimModel::Instance().TimeLine_Frame) ? 1 : 0);
}

std::pair<bool, bool> AnimCom::GetKeyIsInAnimFrame(int layer, const std::string& keyName, Ref<Transform> transform) {
    const int info = CheckKeyInfo(layer, transform ? transform : Ref<Transform>(GetTransform()), keyName);
    return {info >= 0, info == 1};
}

AnimationClipInfo AnimCom::GetInfo(int layer, Ref<Transform> transform, std::span<const std::string> keyNames) {
    if (!isLegacy || !transform) return {};
    std::vector<int> frames;
    std::set<int> seen;
    const auto collect = [&](AnimationNode& node) {
        const auto add = [&](int frame) {
            if (seen.insert(frame).second) frames.push_back(frame);
        };
        if (keyNames.empty()) {
            for (const int frame : node.nodeFrameList) add(frame);
            return;
        }
        for (const std::string& name : keyNames) {
            if (const AnimationCurveData* curve = node.GetCurveData(name)) {
                for (const auto& [frame, key] : curve->keyMap) add(frame);
            }
        }
    };
    const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get();
    Ref<Transform> asked = transform;
    AnimationLayer* found = FindLayer(layer);
    if (transform.Get() == &GetTransform() && !(gizmo && gizmo->IsTargetObj(transform))) {
        if (found) {
            for (auto node = found->node_dict.begin(); node != found->node_dict.end(); ++node) collect(node.value());
        }
    } else if (AnimationNode* node = GetNode(layer, transform)) {
        asked = node->target;
        collect(*node);
    }
    const Shared<AnimationClip> clip = GetCurrentClip();
    return {frames, isPlaying, clip->Length(), clip->name, asked ? asked->GetName() : ""};
}

std::vector<Ref<Transform>> AnimCom::GetRecordBones() const {
    std::vector<Ref<Transform>> bones{GetTransform()};
    if (const Ref<FKComponet> fk = GetComponentInChildren<FKComponet>(Inactive::Include)) {
        bones.push_back(fk->GetTransform());
        for (const auto& [path, bone] : fk->fkNodes) {
            if (bone) bones.push_back(bone);
        }
    }
    return bones;
}

}  // namespace Kuvo3
