/*
 * Moves the rig between solver-driven and bone-driven states. The restarts share one path: handles
 * settle on their bones and stop following, the solvers take the present pose as their start, and
 * a delayed release lowers the solver weight and lets the handles follow again. At most one
 * release waits in `pendingRelease_`. Whatever restarts, clears or reseats the rig runs that
 * release first through `ReleaseNow`, so it cannot undo the new state later.
 */
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/control_groups.h"
#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/rig_maintenance.h"
#include "core/world/world.h"
#include "platform/ik/biped_ik.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {
namespace {

void UpdateGizmo() {
    if (const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>()) gizmo->UpdatePivotPoint();
}

// The handles become solver targets at full weight, so they must already stand where the limb
// should be; otherwise the next solve pulls the limb away.
void AttachLimb(const IKComponent& rig, const LimbControls& limb) {
    IkEffector& effector = rig.fik->Effector(limb.tipEffector);
    effector.target = HandleOf(rig, limb.tip);
    SetWeights(effector, 1);
    BendConstraint& bend = rig.fik->Bend(limb.id);
    bend.bendGoal = HandleOf(rig, limb.bend);
    bend.weight = 1;
    rig.fik->Mapping(limb.id).weight = 1;
}

void DetachLimbs(FullBodyIk& fik) {
    for (const LimbControls& limb : kLimbs) {
        IkEffector& effector = fik.Effector(limb.tipEffector);
        effector.target = nullptr;
        SetWeights(effector, 0);
        BendConstraint& bend = fik.Bend(limb.id);
        bend.bendGoal = nullptr;
        bend.weight = 0;
    }
}

// The handle is seated first and then stops following, so it stays a fixed target while the
// solvers settle.
void FreezeControlsOnBones(const IKComponent& rig) {
    ForEachControl(rig, [](IKCtrl& control) {
        control.SyncBone();
        control.SwitchFollow(false);
    });
}

}  // namespace

// A second call replaces a waiting release without running it. The callbacks may capture a bare
// `this`, because the rig owns them and the timer reaches them only through a checked `Ref`.
void IKComponent::ReleaseLater(std::function<void()> release) {
    pendingRelease_ = std::move(release);
    GlobalTimeCom::RunOnce(fmt::format("ikreset{}", InstanceId()), kSettleMilliseconds, [rig = Ref(this)] {
        if (rig) rig->ReleaseNow();
    });
}

void IKComponent::ReleaseNow() {
    // The member is emptied before the call, so neither the timer nor a nested `ReleaseNow` can
    // run the same release twice.
    if (const std::function<void()> release = std::exchange(pendingRelease_, nullptr)) release();
}

// Whatever pose the bones have now becomes the solvers' starting point, so call this only after
// the bones have been set.
void IKComponent::ReadPose() {
    for (IkEffector& effector : fik->effectors) effector.Initiate();
    for (LimbChain& chain : fik->chains) chain.Initiate();
    fik->StoreDefaultLocalState();
    ik->pelvis.StoreDefaultLocation();
    for (const Ref<IKCtrl>& control : hideCtrls) control->ccd->Initiate();
    for (const LimbControls& leg : kLegs) {
        if (const Ref<IKCtrl> foot = GetIK(leg.tip)) foot->UpdateLeg();
    }
    // The animation's solver may still have a turn, in which its handles would pull the limbs back.
    if (const Ref<AnimCom> animation = GetAnimCom()) {
        for (const Ref<AnimIkCtrl>& keyed : animation->GetComponentsInChildren<AnimIkCtrl>()) keyed->Follow();
    }
}

void IKComponent::clearIK() {
    ReleaseNow();
    fik->weight = 0;
    fik->SetEnabled(false);
    ik->SetEnabled(false);
    fik->Effector(EffectorId::Body).target = nullptr;
    DetachLimbs(*fik);
}

void IKComponent::ReinitIK(bool isDelay, bool isLeg) {
    Log("刷新ik缓存中");
    ReleaseNow();
    FreezeControlsOnBones(*this);
    for (const LimbControls& limb : kLimbs) {
        const Ref<IKCtrl> tip = GetIK(limb.tip);
        // This has to follow the freeze, which has just put the foot handle on its bone and would
        // overwrite the noted position.
        if (tip && isLeg && limb.IsLeg()) tip->GetTransform().SetLocalPosition(tip->visualFootPos);
        AttachLimb(*this, limb);
    }
    fik->Effector(EffectorId::Body).target = HandleOf(*this, IKtype::Body);
    fik->weight = 1;
    fik->SetEnabled(true);
    ik->SetEnabled(true);
    ReadPose();
    UpdateGizmo();
    // Without the delay nothing is scheduled here: the solver stays at full weight and the handles
    // do not follow.
    if (isDelay) ReleaseLater([this] { after(); });
}

void IKComponent::after() {
    afterAnim();
    DetachLimbs(*fik);
}

void IKComponent::ReinitIKAnimation(bool, bool, std::span<const Vec3>) {
    Log("刷新Anim ik缓存中");
    ReleaseNow();
    FreezeControlsOnBones(*this);
    // The full-body solver has no weight from the start and no limb is attached, so the release
    // needs only `afterAnim`, not `after`.
    fik->weight = 0;
    if (const Ref<IKCtrl> foot = GetIK(IKtype::LeftFoot)) Log("$$$$ : {}", foot->visualFootPos);
    ReadPose();
    UpdateGizmo();
    ReleaseLater([this] { afterAnim(); });
}

void IKComponent::afterAnim() {
    fik->weight = 0;
    ForEachControl(*this, [](IKCtrl& control) {
        control.UpdatePos();
        // Cleared before following resumes, or most handles would stay off their bones.
        control.isSkipSync = false;
        control.SwitchFollow(true);
    });
}

void IKComponent::ReseatAfterPose() {
    ReleaseNow();
    for (const LimbControls& leg : kLegs) {
        fik->Effector(leg.tipEffector).target = nullptr;
        if (const Ref<IKCtrl> foot = GetIK(leg.tip)) foot->isSkipSync = false;
    }
    ResetIK();
    ReadPose();
    UpdateGizmo();
}

void IKComponent::AfterUpdatePose(bool isPose) {
    ReseatAfterPose();
    fk->UpdateEulerAngles();
    ReleaseLater([this, isPose] {
        // With `isPose` the solver keeps its full weight, but its body and limb targets are taken
        // away.
        fik->weight = isPose ? 1 : 0;
        fik->Effector(EffectorId::Body).target = nullptr;
        DetachLimbs(*fik);
        ForEachControl(*this, [](IKCtrl& control) { KuvoUtils::FollowRotation(control.GetTransform()); });
    });
}

void IKComponent::AfterUpdatePose2() {
    ReseatAfterPose();
    if (const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>()) selection->ClearSelectEntitys();
}

void IKComponent::CloseIK() {
    for (LimbChain& chain : fik->chains) chain.mapping.weight = 0;
    for (IkEffector& effector : fik->effectors) SetWeights(effector, 0);
}

void IKComponent::SwitchFullBody(bool isFull) {
    isFullbody = isFull;
    ReinitIK(/*isDelay=*/true, /*isLeg=*/false);
}

void IKComponent::SetIKBlend(const std::string& name, bool isOn) {
    // A name that does not parse is looked up as `None`; if the rig has no such control, nothing
    // is stored.
    const Ref<IKCtrl> control = GetIK(TryParseEnum<IKtype>(name).value_or(IKtype::None));
    if (!control) return;
    control->StoreBlendWeight(isOn ? 1 : 0);
    Log("ik blending{}:{}", name, isOn ? "True" : "False");
}

}  // namespace KuvoLab
