/*
 * Carries range edits (copy, cut, paste, delete, tangents) from the timeline down to the curves,
 * and takes the IK rig out of play while frames are sampled. An edit first picks its targets,
 * which are a whole human body, one part with its linked controls and bones, or a single
 * transform, and then runs one worker per target. Paste and delete finish by dropping emptied
 * curves and reloading. A drag start switches the rig off; its end gives the rig back after a
 * wait, tracked by counters that a pose played at once also settles. The remaining methods answer
 * queries about keys and help a bake.
 */
#include <set>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "animation/curves/channel_table.h"
#include "animation/keys/anim_com.h"
#include "animation/keys/camera_setting_keys.h"
#include "animation/timeline/time_line_com.h"
#include "animation/tools/anim_tools.h"
#include "common/models/anim_model.h"
#include "core/events/event_param.h"
#include "import/motion/tolvane_player.h"
#include "platform/animation/animation_clip.h"
#include "platform/ik/full_body_ik.h"
#include "platform/runtime/routine.h"
#include "scene/archive/archive_base.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using enum ANIM_CHANEL;

/// The curves that a range operation on `chanel` covers: all of them, or the one under the channel's own key.
std::vector<AnimationCurveData*> Covered(AnimationNode& node, ANIM_CHANEL chanel) {
    if (chanel == ALL) return node.GetAllCurveData();
    AnimationCurveData* curve = node.GetCurveData(ChannelKey(chanel));
    // A channel without a curve gives an empty list rather than a new curve, so copying, pasting
    // or easing that channel changes no curve on the node.
    return curve ? std::vector{curve} : std::vector<AnimationCurveData*>{};
}

/// Whether the curve is a switch or a choice, which has nothing between two of its values and is keyed in steps.
bool IsStepped(const AnimationCurveData& curve) {
    const auto number = static_cast<int>(curve.chanel);
    // Zero, negative and too large numbers have no row to ask for, so they are turned away before
    // the table lookup below and count as not stepped.
    if (number <= 0 || number >= kAnimChanelCount) return false;
    // This one channel is shared by camera keys of different kinds, so the key name decides here,
    // not the channel's row.
    if (curve.chanel == set_cameraNode_value) return IsSteppedCameraKey(curve.keyName);
    return ChannelRowOf(curve.chanel).mode == AnimTangentMode::STEP;
}

}  // namespace

// Returns a pointer into `animationLayers`, or null for an unknown index; looking up a layer here
// never creates one.
AnimationLayer* AnimCom::FindLayer(int layerIndex) {
    const auto found = animationLayers.find(layerIndex);
    return found == animationLayers.end() ? nullptr : &found->second;
}

// ---- Copy and paste

void AnimCom::CopyFrame(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel) {
    // Reset here and raised once per transform by the workers, so the count posted at the end is
    // of transforms handled, not of keys. A null transform on a human falls to the part branch,
    // whose set is then empty, and posts 0.
    command_count = 0;
    if (isHuman && transform && IsWholeBody(*transform)) {
        Log("全身动画复制key");
        FullCopy(layer, transform, start, end, isCut, chanel);
    } else if (isHuman) {
        Log("单动画复制key");
        OnCopyHuman(layer, transform, start, end, isCut, chanel);
    } else {
        Log("单动画复制key");
        OnCopyFrame(layer, transform, start, end, isCut, chanel);
    }
    PostCount("动画复制结果: ");
}

// The worker for one transform. A missing layer, a null transform or one the layer does not
// animate is passed over without being counted, which lets the whole-body and part sets include
// transforms that have no keys.
void AnimCom::OnCopyFrame(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel) {
    Log("############### CopyFrame [{}]: [{}] => [{}] ###################", isCut, start, end);
    AnimationLayer* found = FindLayer(layer);
    // This test comes before `GetNode` because its result is dereferenced on the next line without
    // a check.
    if (!found || !transform || !found->node_dict.contains(transform)) return;
    AnimationNode& node = *GetNode(layer, transform);
    for (AnimationCurveData* curve : Covered(node, chanel)) {
        // The copied keys are held through the curve itself, so the previous copy is emptied
        // first; otherwise a second copy could mix with it. `OnPasteFrame` later asks the same
        // curve to paste and passes nothing but the range.
        curve->ClearCopy();
        curve->CopyFrame(start, end, static_cast<float>(frameRate()), isCut);
    }
    ++command_count;
}

void AnimCom::PasteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    Log("单动画黏贴key {}", transform ? transform->GetName() : "");
    command_count = 0;
    if (isHuman && transform && IsWholeBody(*transform)) {
        Log("全身动画黏贴key");
        FullPaste(layer, transform, start, end, chanel);
    } else if (isHuman) {
        OnPasteHuman(layer, transform, start, end, chanel);
    } else {
        OnPasteFrame(layer, transform, start, end, chanel);
    }
    // Runs after all targets are pasted, so that the reload inside it happens once and shows the
    // finished result. It also covers nodes that the paste left without any curve.
    CheckNullCurve(layer);
    MarkKeysChanged();
    PostCount("动画黏贴结果: ");
}

// The worker for one transform. It pastes into curves that the node already has, so a channel with
// no curve there receives nothing.
void AnimCom::OnPasteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    Log("##### PasteFrame ({}, {}) ####", start, end);
    AnimationLayer* found = FindLayer(layer);
    if (!found || !transform || !found->node_dict.contains(transform)) return;
    AnimationNode& node = *GetNode(layer, transform);
    // Marking the node as IK and raising the weight lets the pasted keys drive the control. The
    // mark is also what `CheckNullCurve` looks for: if the node still has no curves after the
    // paste, that call sets the weight back to 0.
    if (const Ref<AnimIkCtrl> control = transform->GetComponent<AnimIkCtrl>()) {
        node.animIkCtrl = control;
        node.isIk = true;
        control->weight = 1;
    }
    for (AnimationCurveData* curve : Covered(node, chanel)) {
        curve->PasteFrame(start, end);
        // The edited curve is handed back to the node after its keys change, as `OnSetTangent`
        // does too, so that playback follows the new keys.
        node.SetCurve(*curve);
    }
    // Rebuilt once after all curves are done; `GetInfo` reads this list when it is asked for no
    // particular key names.
    node.ResetNodeFrameList();
    ++command_count;
}

// ---- Deleting

void AnimCom::OnDeleteFrame(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    // Chooses between every animated transform, one body part and a single transform. The choice
    // rests on `isHuman`, while the rig handling further down rests on whether a solver exists.
    if (isHuman && transform && IsWholeBody(*transform)) {
        Log("删除全身");
        DeleteAllKeys(layer, start, end, chanel);
    } else if (isHuman) {
        Log("删除个体");
        DelteHuman(layer, transform, start, end, chanel);
    } else {
        Log("删除个体");
        OnDeleteKey(layer, transform, start, end, chanel);
    }
    // An actor shows the frame anew once her rig has settled; the routine is this component's, so it ends with it. A
    // pose played on the rig meanwhile comes after the delete, and stands. Any other object has nothing to settle:
    // the reload below shows it at once, and a move made after the delete is not undone a frame later.
    if (ikCom && ikCom->fik) {
        // Takes the rig out of play before the routine samples a frame. The `OnEndDrag` at the end
        // of the routine is its counterpart; without it the solver weight and colliders would stay
        // off.
        OnStartDrag();
        // The value of `posesPlayed_` is captured now and compared a frame later. `GiveRigBackNow`
        // raises it, so a pose played in between makes the numbers differ and the old frame is not
        // sampled over it. Because the routine first waits a frame, its sample also comes after
        // the curve cleanup below.
        StartRoutine([this, poses = posesPlayed_]() -> Routine {
            co_await NextFrame();
            if (posesPlayed_ == poses) PlayWithFrame(static_cast<float>(AnimModel::Instance().TimeLine_Frame));
            co_await Seconds(0.05);
            OnEndDrag();
        });
    }
    CheckNullCurve(layer);
    MarkKeysChanged();
}

// The worker for one transform. It looks the node up directly in the layer and counts it even if
// the range held no keys; emptied curves remain until the caller runs `CheckNullCurve`.
void AnimCom::OnDeleteKey(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    Log("OnDeleteKey [{}, {}] : ({}, {})", transform ? transform->GetName() : "", ChanelName(chanel), start, end);
    AnimationLayer* found = FindLayer(layer);
    if (!found || !transform) return;
    auto node = found->node_dict.find(transform);
    if (node == found->node_dict.end()) return;
    node.value().DelKeys(start, end, chanel);
    ++command_count;
}

// Handles a delete request sent as an event, on layer 0 and over the range currently selected on
// the timeline. A missing key means all channels. An event whose target is absent or belongs to
// another actor is left undisposed and untouched.
void AnimCom::DeleteKey(EventParam& param) {
    const Ref<Transform> target = param.Find<Ref<Transform>>("target").value_or(nullptr);
    if (!target || !Owns(*target)) return;
    const ANIM_CHANEL chanel = param.Find<ANIM_CHANEL>("key").value_or(ALL);
    const auto [start, end] = AnimModel::Instance().TimeLine_range;
    command_count = 0;
    // A locked base layer still consumes the event and posts its result, with the count at 0.
    if (IsLockedLayer(0)) {
        param.Dispose();
        return PostCount("动画删除结果: ");
    }
    if (isHuman) {
        // Human targets go through the part set even when the target is the actor itself; unlike
        // `OnDeleteFrame`, this path does not widen to `DeleteAllKeys`.
        DelteHuman(0, target, start, end, chanel);
    } else {
        OnDeleteKey(0, target, start, end, chanel);
    }
    CheckNullCurve(0);
    MarkKeysChanged();
    param.Dispose();
    PostCount("动画删除结果: ");
}

// Removes curves without keys from every node of the layer, lets go of IK controls that nothing
// animates any more, and reloads. Nodes themselves stay in the dictionary. An unknown layer
// returns before the reload.
void AnimCom::CheckNullCurve(int layer) {
    AnimationLayer* found = FindLayer(layer);
    if (!found) return;
    for (auto entry = found->node_dict.begin(); entry != found->node_dict.end(); ++entry) {
        AnimationNode& node = entry.value();
        // Names are gathered first and erased afterwards, since erasing from `curves` inside the
        // loop over it would invalidate the iteration.
        std::vector<std::string> empty;
        for (const auto& [key, curve] : node.curves) {
            if (curve.GetCurve().IsEmpty()) empty.push_back(key);
        }
        for (const std::string& key : empty) node.curves.erase(key);
        // The counterpart of the weight of 1 set on paste: with no curve left to drive it, the
        // control must stop pulling on the rig.
        if (node.isIk && node.curves.empty() && node.animIkCtrl) {
            node.animIkCtrl->weight = 0;
            node.animIkCtrl->UnLoad();
        }
    }
    // The base layer is loaded again as it now stands and shown at once.
    ResetAnim();
}

// ---- Tangents

void AnimCom::SetCurveTangent(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                              ANIM_CHANEL chanel) {
    // Remembers the last mode chosen, then sends the edit to the whole body, a part or one
    // transform. The whole body is meant here when the transform is exactly this component's own.
    oldTangentMode = mode;
    command_count = 0;
    if (isHuman && transform && transform.Get() == &GetTransform()) {
        Log("全身动画编辑曲线");
        FullCurve(layer, transform, start, end, mode, chanel);
    } else if (isHuman) {
        Log("单动画编辑曲线");
        SetHumanCurve(layer, transform, start, end, mode, chanel);
    } else {
        Log("单动画编辑曲线");
        OnSetTangent(layer, transform, start, end, mode, chanel);
    }
    MarkKeysChanged();
    PostCount("动画曲线结果: ");
}

// Applies the mode to the keys inside the range, both ends included. No key is added or moved; an
// empty or reversed range leaves the curves as they are.
void AnimCom::OnSetTangent(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                           ANIM_CHANEL chanel) {
    if (AnimationLayer* found = FindLayer(layer)) {
        if (!transform || !found->node_dict.contains(transform)) return;
        AnimationNode& node = *GetNode(layer, transform);
        for (AnimationCurveData* curve : Covered(node, chanel)) {
            // Easing every curve of a range eases what moves; a switch among them keeps its steps, or it would show
            // an object all the way from a key that hides it. Steps over every curve reach it too.
            if (end < start || (chanel == ALL && mode != AnimTangentMode::STEP && IsStepped(*curve))) continue;
            // Frames are listed before any tangent is set, so the walk does not hold an iterator
            // into `keyMap` while the curve is edited. With keys at 0, 10 and 20 and a range of 5
            // to 20, `lower_bound` starts at 10 and the list is 10, 20.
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
    // Prepares the rig for sampled poses: solver weight to 0, colliders off, playing flags on,
    // handles and gizmo drawing hidden. Without a solver nothing is changed, and `OnEndDrag` makes
    // the same test, so the two stay paired.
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
            // If the control or its linked handle is missing, the foot is left alone and `start`
            // keeps its earlier value.
            const Ref<AnimIkCtrl> control = GetIK(type);
            if (!control || !control->linkIK) return;
            // The visual foot position is stored relative to the handle's parent, so it is turned
            // into a world position through that parent; with no parent it is already in world
            // space.
            const Ref<Transform> parent = control->linkIK->GetTransform().Parent();
            const Vec3 foot =
                parent ? parent->TransformPoint(control->linkIK->visualFootPos) : control->linkIK->visualFootPos;
            control->GetTransform().SetPosition(foot);
            animateik->Effector(effector).position = foot;
            // Read from the rig's own solver, not from `animateik` that was just moved.
            // `GiveRigBack` passes both stored positions on when it sets the IK up again.
            start = ikCom->fik->Effector(effector).position;
        };
        pinFoot(IKtype::LeftFoot, EffectorId::LeftFoot, leftFootStart);
        pinFoot(IKtype::RightFoot, EffectorId::RightFoot, rightFootStart);
    }
    // Handles are visible just for the selected actor, so the others need no hiding; `OnEndDrag`
    // shows them again under the same condition.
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
    // Only this component's flag falls at once. The flags on the controls and on the rig, and the
    // colliders, wait for `GiveRigBack`.
    isPlaying = false;
    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->isRenderObject = true;
    // The rig is given back once the last sampled pose has settled. Each end has its own wait, owned by this
    // component, so two actors never share one and a destroyed actor leaves none behind.
    ++rigBacksDue_;
    // Two ends in quick succession make `rigBacksDue_` 2 and start two waits. Each wait that finds
    // the number above zero takes one off and gives the rig back; one that finds zero leaves.
    StartRoutine([this]() -> Routine {
        co_await Seconds(0.1);
        // A pose played meanwhile has had the rig given back already.
        if (rigBacksDue_ == 0) co_return;
        --rigBacksDue_;
        GiveRigBack();
    });
}

// Settles every pending end immediately, for a pose that must not be disturbed by a late
// hand-back. `posesPlayed_` rises even when none is pending, because the delete routine compares
// it to decide whether to sample its frame.
void AnimCom::GiveRigBackNow() {
    ++posesPlayed_;
    if (rigBacksDue_ == 0) return;
    // The waits still running find nothing left to do; each end is counted all the same.
    count += rigBacksDue_ - 1;
    // Cleared before the hand-back so that the waits still running see zero. With 3 ends due, 2
    // were added to `count` above and `GiveRigBack` adds the third.
    rigBacksDue_ = 0;
    GiveRigBack();
}

// Undoes `OnStartDrag` and returns control to the interactive rig. It may run more than once for
// one start, since each end due can reach it.
void AnimCom::GiveRigBack() {
    if (!ikCom) return;
    ikCom->SwitchColider(true);
    ikCom->UpdateMeshCollider(true);
    if (isInitAnimIks) {
        // The animation solver is silenced and the body control unloaded before the IK is set up
        // again, so that setup starts with neither still acting on the pose.
        if (animateik) animateik->weight = 0;
        if (const Ref<AnimIkCtrl> body = GetIK(IKtype::Body)) body->UnLoad();
        for (auto& [type, control] : animIks) {
            if (control) control->isPlaying = false;
        }
        const Vec3 feet[] = {leftFootStart, rightFootStart};
        // The foot positions recorded at the start of the drag go in here, left before right,
        // matching the order in the array.
        ikCom->ReinitIKAnimation(true, true, feet);
    }
    ikCom->SetIsAnimPlaying(false);
    isPlaying = false;
    ++count;
}

// Forwards timeline play and stop to the rig. `OnStartDrag` and `OnEndDrag` return by themselves
// when there is no solver, so a motion player attached to a simpler object is still started and
// paused below.
void AnimCom::PlayListen(bool on) {
    if (on) {
        OnStartDrag();
    } else {
        OnEndDrag();
    }
    // An MMD motion plays and stops with the timeline.
    if (mmd_vmd) {
        if (on) {
            mmd_vmd->Play();
        } else {
            mmd_vmd->Pause();
        }
    }
}

// ---- Queries

bool AnimCom::HasKey(const std::string& keyName) {
    // Looks through all nodes of the base layer, whichever transform they belong to; without a
    // base layer the answer is false.
    const AnimationLayer* base = FindLayer(0);
    return base && std::ranges::any_of(base->node_dict,
                                       [&](const auto& entry) { return entry.second.curves.contains(keyName); });
}

bool AnimCom::HasFrame(Ref<Transform> transform, int layer, const std::string& keyName, int frame) {
    if (!transform) return false;
    // The layer is taken from the component that owns the transform, found upwards through its
    // parents, and not from the component the call was made on. Inactive owners are included, so a
    // hidden actor still answers.
    const Ref<AnimCom> owner = transform->GetComponentInParent<AnimCom>(Inactive::Include);
    AnimationLayer* found = owner ? owner->FindLayer(layer) : nullptr;
    if (!found) return false;
    auto node = found->node_dict.find(transform);
    if (node == found->node_dict.end()) return false;
    const AnimationCurveData* curve = node.value().GetCurveData(keyName);
    return curve && curve->keyMap.contains(frame);
}

// Returns -1 for no curve or no keys, 0 for keys but none at the current frame, and 1 for a key
// right there. With keys at 10 and 20, frame 10 gives -1 + 1 + 1 = 1 and frame 15 gives -1 + 1 + 0
// = 0.
int AnimCom::CheckKeyInfo(int layer, Ref<Transform> transform, const std::string& keyName) {
    const std::optional<AnimationNode> mapped = CreateNode(transform);
    AnimationLayer* found = FindLayer(layer);
    if (!mapped || !found) return -1;
    // The lookup uses the target of the mapped node, which can differ from the transform that was
    // passed in.
    auto node = found->node_dict.find(mapped->target);
    if (node == found->node_dict.end()) return -1;
    const AnimationCurveData* curve = node.value().GetCurveData(keyName);
    if (!curve) return -1;
    return -1 + (curve->IsEmpty() ? 0 : 1) + (curve->keyMap.contains(AnimModel::Instance().TimeLine_Frame) ? 1 : 0);
}

// Splits the number from `CheckKeyInfo` into "has keys" and "has a key at this frame". A null
// transform stands for the actor itself.
std::pair<bool, bool> AnimCom::GetKeyIsInAnimFrame(int layer, const std::string& keyName, Ref<Transform> transform) {
    const int info = CheckKeyInfo(layer, transform ? transform : Ref<Transform>(GetTransform()), keyName);
    return {info >= 0, info == 1};
}

AnimationClipInfo AnimCom::GetInfo(int layer, Ref<Transform> transform, std::span<const std::string> keyNames) {
    if (!isLegacy || !transform) return {};
    std::vector<int> frames;
    // Removes duplicates while `frames` keeps the order of discovery, so the result is not sorted
    // across curves: curves with keys at 0, 20 and then 0, 10 give 0, 20, 10.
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
    // Asking about the actor itself gathers the frames of all nodes in the layer, unless the gizmo
    // is on that very transform, in which case its own node alone is wanted.
    if (transform.Get() == &GetTransform() && !(gizmo && gizmo->IsTargetObj(transform))) {
        if (found) {
            for (auto node = found->node_dict.begin(); node != found->node_dict.end(); ++node) collect(node.value());
        }
    } else if (AnimationNode* node = GetNode(layer, transform)) {
        // The reported name is that of the transform which really carries the keys, as `GetNode`
        // may resolve to another one.
        asked = node->target;
        collect(*node);
    }
    const Shared<AnimationClip> clip = GetCurrentClip();
    return {frames, isPlaying, clip->Length(), clip->name, asked ? asked->GetName() : ""};
}

std::vector<Ref<Transform>> AnimCom::GetRecordBones() const {
    // The actor's own transform comes first, then the FK component's, then the bones; without an
    // FK component the list has one entry.
    std::vector<Ref<Transform>> bones{GetTransform()};
    if (const Ref<FKComponet> fk = GetComponentInChildren<FKComponet>(Inactive::Include)) {
        bones.push_back(fk->GetTransform());
        for (const auto& [path, bone] : fk->fkNodes) {
            if (bone) bones.push_back(bone);
        }
    }
    return bones;
}

// ---- Whole actors and their parts

namespace {

using enum IKtype;

/// The controls that a range operation on a control of the type also covers, in order.
std::span<const IKtype> RangeCompanionTypes(IKtype type) {
    // The tables are static because the returned spans point into them after the call. A type is
    // not in its own row, since `HumanPartSet` adds it separately. Rows need not mirror each
    // other: a shoulder brings its hand and arm bend, but a hand brings just the bend.
    static constexpr IKtype kLeftFoot[] = {LeftLegBend}, kRightFoot[] = {RightLegBend}, kLeftHand[] = {LeftArmBend},
                            kRightHand[] = {RightArmBend}, kLeftLegBend[] = {LeftFoot}, kRightLegBend[] = {RightFoot},
                            kLeftArmBend[] = {LeftHand}, kRightArmBend[] = {RightHand},
                            kBody[] = {LeftLegBend, RightLegBend, LeftFoot, RightFoot},
                            kLeftShoulder[] = {LeftArmBend, LeftHand}, kRightShoulder[] = {RightHand, RightArmBend},
                            kPatpat[] = {LeftFoot, RightFoot, Body};
    switch (type) {
        case LeftFoot: return kLeftFoot;
        case RightFoot: return kRightFoot;
        case LeftHand: return kLeftHand;
        case RightHand: return kRightHand;
        case LeftLegBend: return kLeftLegBend;
        case RightLegBend: return kRightLegBend;
        case LeftArmBend: return kLeftArmBend;
        case RightArmBend: return kRightArmBend;
        case Body: return kBody;
        case LeftShoulder: return kLeftShoulder;
        case RightShoulder: return kRightShoulder;
        case Patpat: return kPatpat;
        default: return {};
    }
}

/// The controls that an edit of a control of the type touches, as the gizmo moves them together.
std::span<const IKtype> ModifiedTypes(IKtype type) {
    // Foot and hand rows include the type asked about, unlike the range table above. Shoulders
    // share the row of their arm and are not in it themselves; `GetModifyList` has already added
    // the edited transform.
    static constexpr IKtype kLeftLeg[] = {LeftLegBend, LeftFoot}, kRightLeg[] = {RightLegBend, RightFoot},
                            kLeftArm[] = {LeftArmBend, LeftHand}, kRightArm[] = {RightArmBend, RightHand},
                            kBody[] = {Body}, kPatpat[] = {RightLegBend, RightFoot, LeftLegBend, LeftFoot, Body};
    switch (type) {
        case LeftFoot:
        case LeftLegBend: return kLeftLeg;
        case RightFoot:
        case RightLegBend: return kRightLeg;
        case LeftHand:
        case LeftArmBend:
        case LeftShoulder: return kLeftArm;
        case RightHand:
        case RightArmBend:
        case RightShoulder: return kRightArm;
        case Body: return kBody;
        case Patpat: return kPatpat;
        default: return {};
    }
}

}  // namespace

// Collects every IK control, the main FK bones and lastly the actor's own transform. With
// `withControls` it also changes state, raising each control's weight to 1, so it is not a plain
// query.
std::vector<Ref<Transform>> AnimCom::WholeBodySet(bool withControls) {
    std::vector<Ref<Transform>> set;
    for (const auto& [type, control] : animIks) {
        if (!control) continue;
        if (withControls) control->weight = 1;
        set.push_back(control->GetTransform());
    }
    if (const Ref<FKComponet> fk = ikCom ? ikCom->fk : nullptr) {
        if (const auto bones = fk->allBoneDic.find(FkShowType::MainBone); bones != fk->allBoneDic.end()) {
            for (const Ref<FKBone>& bone : bones->second) {
                if (bone) set.push_back(bone->GetTransform());
            }
        }
    }
    set.push_back(GetTransform());
    return set;
}

// Collects what a range edit on one handle or bone covers: linked controls and bones first, the
// transform itself last. Anything that is neither a handle nor a bone gives just itself, and null
// gives an empty set.
std::vector<Ref<Transform>> AnimCom::HumanPartSet(Ref<Transform> transform) {
    std::vector<Ref<Transform>> set;
    if (!transform) return set;
    const Ref<FKComponet> fk = ikCom ? ikCom->fk : nullptr;
    const auto boneOf = [&](const std::string& name) -> Ref<Transform> {
        // A name that does not parse becomes `None`, and a bone that cannot be found is left out
        // of the set by the caller's check.
        const Ref<FKBone> bone = fk ? fk->GetBone(TryParseEnum<BonePath>(name).value_or(BonePath::None)) : nullptr;
        return bone ? Ref<Transform>(bone->GetTransform()) : nullptr;
    };
    if (const Ref<IKCtrl> handle = transform->GetComponent<IKCtrl>()) {
        const IKtype c = handle->ikType;
        for (const IKtype type : RangeCompanionTypes(c)) {
            if (const Ref<AnimIkCtrl> control = GetIK(type)) set.push_back(control->GetTransform());
        }
        const AnimModel::IKFKTable& links = AnimModel::Instance().GetAnimIKFKConfig();
        // A missing configuration entry is logged but does not stop the edit; the companion
        // controls and the handle itself are still covered.
        if (const auto entry = links.find(EnumName(c)); entry == links.end()) {
            LogError("无fkik配置{}", EnumName(c));
        } else {
            for (const std::string& name : entry->second.fktype) {
                if (const Ref<Transform> bone = boneOf(name)) set.push_back(bone);
            }
        }
        const Ref<AnimIkCtrl> own = GetIK(c);
        // Keys belong to the animation control of this type, not to the handle that was clicked,
        // so the control's transform takes its place whenever there is one.
        set.push_back(own ? Ref<Transform>(own->GetTransform()) : transform);
        return set;
    }
    if (const Ref<FKBone> bone = transform->GetComponent<FKBone>()) {
        const auto& links = FKComponet::GetFKIKConfig();
        if (const auto entry = links.find(bone->bonePath); entry != links.end()) {
            for (const std::string& name : entry->second.iktype) {
                const Ref<AnimIkCtrl> control = GetIK(TryParseEnum<IKtype>(name).value_or(IKtype::None));
                if (control) set.push_back(control->GetTransform());
            }
        }
    }
    set.push_back(transform);
    return set;
}

void AnimCom::FullCopy(int layer, Ref<Transform>, int start, int end, bool isCut, ANIM_CHANEL chanel) {
    // The transform argument is unused, as the set is built from the whole rig. Every control's
    // weight becomes 1 before the first copy.
    for (const Ref<Transform>& each : WholeBodySet(true)) OnCopyFrame(layer, each, start, end, isCut, chanel);
}

void AnimCom::OnCopyHuman(int layer, Ref<Transform> transform, int start, int end, bool isCut, ANIM_CHANEL chanel) {
    for (const Ref<Transform>& each : HumanPartSet(transform)) OnCopyFrame(layer, each, start, end, isCut, chanel);
}

void AnimCom::FullPaste(int layer, Ref<Transform>, int start, int end, ANIM_CHANEL chanel) {
    for (const Ref<Transform>& each : WholeBodySet(true)) OnPasteFrame(layer, each, start, end, chanel);
}

void AnimCom::OnPasteHuman(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    for (const Ref<Transform>& each : HumanPartSet(transform)) OnPasteFrame(layer, each, start, end, chanel);
}

void AnimCom::DeleteAllKeys(int layer, int start, int end, ANIM_CHANEL chanel) {
    // Every transform that some layer animates loses the range in the requested layer.
    std::vector<Ref<Transform>> transforms;
    for (const auto& [index, each] : animationLayers) {
        for (const auto& [transform, node] : each.node_dict) {
            if (std::ranges::find(transforms, transform) == transforms.end()) transforms.push_back(transform);
        }
    }
    // Deleting starts after the collecting loops have ended. Transforms that the requested layer
    // does not animate are ignored by `OnDeleteKey`, and each one is listed once, so it is counted
    // at most once.
    for (const Ref<Transform>& transform : transforms) OnDeleteKey(layer, transform, start, end, chanel);
    CheckNullCurve(layer);
}

void AnimCom::DelteHuman(int layer, Ref<Transform> transform, int start, int end, ANIM_CHANEL chanel) {
    for (const Ref<Transform>& each : HumanPartSet(transform)) OnDeleteKey(layer, each, start, end, chanel);
}

void AnimCom::FullCurve(int layer, Ref<Transform>, int start, int end, AnimTangentMode mode, ANIM_CHANEL chanel) {
    for (const Ref<Transform>& each : WholeBodySet(true)) OnSetTangent(layer, each, start, end, mode, chanel);
}

void AnimCom::SetHumanCurve(int layer, Ref<Transform> transform, int start, int end, AnimTangentMode mode,
                            ANIM_CHANEL chanel) {
    for (const Ref<Transform>& each : HumanPartSet(transform)) OnSetTangent(layer, each, start, end, mode, chanel);
}

// Lists what an edit of the transform may alter, beginning with the transform itself. For a
// control, the row can name it again: a left foot gives foot, leg bend, foot.
std::vector<Ref<Transform>> AnimCom::GetModifyList(Ref<Transform> transform) {
    std::vector<Ref<Transform>> list;
    if (!transform) return list;
    list.push_back(transform);
    // Objects that are not human have no linked parts, so the list ends with the transform alone.
    if (!isHuman) return list;
    if (const Ref<AnimIkCtrl> control = transform->GetComponent<AnimIkCtrl>()) {
        for (const IKtype type : ModifiedTypes(control->ikType)) {
            if (const Ref<AnimIkCtrl> other = GetIK(type)) list.push_back(other->GetTransform());
        }
        return list;
    }
    const Ref<FKBone> bone = transform->GetComponent<FKBone>();
    const Ref<FKComponet> fk = ikCom ? ikCom->fk : nullptr;
    if (!bone || !fk) return list;
    const auto& links = FKComponet::GetFKIKConfig();
    const auto entry = links.find(bone->bonePath);
    if (entry == links.end()) return list;
    // A bone brings both its linked controls and its linked bones here, whereas `HumanPartSet`
    // adds just the controls.
    for (const std::string& name : entry->second.iktype) {
        if (const Ref<AnimIkCtrl> other = GetIK(TryParseEnum<IKtype>(name).value_or(IKtype::None))) {
            list.push_back(other->GetTransform());
        }
    }
    for (const std::string& name : entry->second.fktype) {
        if (const Ref<FKBone> other = fk->GetBone(TryParseEnum<BonePath>(name).value_or(BonePath::None))) {
            list.push_back(other->GetTransform());
        }
    }
    return list;
}

std::vector<AnimationNode*> AnimCom::GetSelectNode(int layer, Ref<Transform> transform) {
    AnimationLayer* found = FindLayer(layer);
    const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get();
    const Ref<Transform> rigParent = ikCom ? ikCom->GetTransform().Parent() : nullptr;
    // For a human, all nodes of the layer are returned and `transform` is ignored, unless the
    // gizmo is on the rig's parent. The pointers lead into `node_dict`, so they must not be kept
    // across a change to it.
    if (found && isHuman && !(gizmo && rigParent && gizmo->IsTargetObj(rigParent))) {
        std::vector<AnimationNode*> nodes;
        for (auto entry = found->node_dict.begin(); entry != found->node_dict.end(); ++entry) {
            nodes.push_back(&entry.value());
        }
        return nodes;
    }
    AnimationNode* node = GetNode(layer, transform);
    return node ? std::vector{node} : std::vector<AnimationNode*>{};
}

// Looks at the layers first and then at the animation and face tracks of the timeline. A layer
// counts as soon as it has a node, whether or not that node still has curves.
bool AnimCom::HasAnyAnimationData(ArchiveBase& archive) {
    if (const Ref<AnimCom> animation = archive.GetComponent<AnimCom>()) {
        for (const auto& [index, layer] : animation->animationLayers) {
            if (!layer.node_dict.empty()) return true;
        }
    }
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    if (!timeline) return false;
    for (const pb::KuvoTimelineTrackType kind : {pb::AnimationTrack, pb::FaceDriveTrack}) {
        const std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(archive.index, kind);
        if (track && track->clips_size() > 0) return true;
    }
    return false;
}

// ---- Bake support

void AnimCom::GetExtraKeys(int frame, AnimationNode* node) {
    // Adds keys at `frame` for channels of the actor's root that the bake has not keyed. Values
    // are read from the transform as it stands, so the pose for that frame must be applied before
    // the call.
    if (!node) return;
    Transform& own = GetTransform();
    // A channel that cannot be read now gets no key rather than a made-up value. One that the bake has keyed from
    // the transform keeps that key: its angles run on from the frame before, where the engine's own reading would
    // fold a tip past a quarter turn about x into a turn that was never made.
    const auto keyNow = [&](ANIM_CHANEL chanel, const std::string& keyName, float time) {
        AnimationCurveData* curve = node->GetCurveData(keyName);
        if (curve && curve->keyMap.contains(frame)) return;
        const std::optional<float> value = AnimTools::GetChannelValueNow(own, chanel, keyName);
        if (!value) return;
        if (!curve) {
            curve = &node->GetCurveData(chanel, keyName);
            curve->chanel = chanel;
            curve->keyName = keyName;
            // A curve created here needs its channel, key name and path filled in, since later
            // lookups and the channel tables depend on them.
            curve->relatePath = "root";
        }
        pb::KuvoKeyframe& key = curve->keyMap[frame];
        key = pb::KuvoKeyframe();
        key.set_time(time);
        key.set_value(*value);
        // The curve is rebuilt from `keyMap` after the new key is in, and the frame is added to
        // the node's list so that both agree.
        curve->ResetCurve();
        node->nodeFrameList.insert(frame);
    };
    // Layer -1 is served first, from the timeline's data for the current frame. As `keyNow` leaves
    // an existing key alone, its recorded time wins over the one computed for the other layers.
    const auto clipLayer = animationLayers.find(-1);
    if (clipLayer != animationLayers.end() && clipLayer->second.isActive) {
        const Ref<TimeLineCom> timeline = TimeLineCom::Get();
        const std::optional<ClipFrameSet> data =
            timeline ? timeline->GetCurrentFrameData(ArchiveIndex()) : std::nullopt;
        if (data) {
            if (const auto entry = data->find(own); entry != data->end()) {
                for (const auto& [keyName, record] : entry->second.datas) keyNow(record.chanel, keyName, record.time);
            }
        }
    }
    // Active layers are baked as well as inactive ones: the bake replaces them all.
    for (auto& [index, layer] : animationLayers) {
        // Already handled above through the timeline, so its stored curves are not used for
        // further keys.
        if (index == -1) continue;
        const auto root = layer.node_dict.find(own);
        if (root == layer.node_dict.end()) continue;
        for (const auto& [keyName, curve] : root->second.curves) {
            // The layer's curve supplies just the channel and name; the value comes from the
            // transform. The time is in seconds, so frame 15 at a rate of 30 gives 0.5.
            keyNow(curve.chanel, keyName, static_cast<float>(frame) / static_cast<float>(frameRate()));
        }
    }
}

}  // namespace Kuvo3
