/*
 * Keeps each handle in step with its bone, passes weights to the solver parts behind it, and
 * returns bones to rest. In ordinary frames control runs from `IKFolow::Follow` to `SyncBone` for
 * the handle, and from `IKBinding::Follow` to the binding object. `Init` must come first, since it
 * records the rest values that the resets use and creates the `folow` companion. Resets of the
 * body work in two steps: they set a solver goal, then `RunLater` finishes once the solver has had
 * time to act.
 */
#include "actor/rig/ik/ik_ctrl.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/control_groups.h"
#include "common/timers/global_time_com.h"
#include "common/tools/utils.h"
#include "core/world/world.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/leg_ik.h"
#include "viewport/gizmo/model_subline_com.h"

namespace KuvoLab {
namespace {

/// How far beyond the last joint of the middle finger the tip of a hand lies.
constexpr float kHandTipMargin = 0.02f;
// Taken off the foot bone's local height to seat a heel handle: a foot at local y 0.5 gives a
// handle at 0.4.
constexpr float kHeelDrop = 0.1f;

/// Leaves the object alone when it is already there, so that a still actor is not drawn again.
void Place(Transform& object, const Pose& pose) {
    MoveBone(object, pose.position);
    TurnBone(object, pose.rotation);
}

/// The hand or foot that a tip stands for; `None` for any other control.
IKtype OwnerOfTip(IKtype type) {
    using enum IKtype;
    constexpr std::pair<IKtype, IKtype> kOwners[] = {
        {LeftHandTip, LeftHand}, {RightHandTip, RightHand}, {LeftHeelTip, LeftFoot}, {RightHeelTip, RightFoot}};
    const auto found = std::ranges::find(kOwners, type, &std::pair<IKtype, IKtype>::first);
    // `None` doubles as the answer for "not a tip", and callers test for it. `LeftHeelTip` gives
    // `LeftFoot`, while `LeftHeel` gives `None`.
    return found == std::end(kOwners) ? None : found->second;
}

bool IsHeel(IKtype type) { return type == IKtype::LeftHeel || type == IKtype::RightHeel; }

/// The hip pivot stands on the spine, but turns like the body.
Pose HipPivotPose(const IKCtrl& pivot) {
    const Ref<Transform> body = HandleOf(*pivot.ikCore, IKtype::Body);
    return {pivot.targetBone->Position(), (body ? body : pivot.targetBone)->Rotation()};
}

// A missing bone, or one without an `FKBone`, is passed over, so callers can hand in the result of
// `GetBone` unchecked.
void ResetBoneAngle(Ref<Transform> bone) {
    if (const Ref<FKBone> handle = bone ? bone->GetComponent<FKBone>() : nullptr) handle->ResetAngle();
}

void ResetBoneAngles(const IKComponent& rig, std::initializer_list<HumanBone> bones) {
    for (const HumanBone bone : bones) ResetBoneAngle(rig.GetBone(bone));
}

void ResetLimb(const IKComponent& rig, const LimbControls& limb) {
    // An arm also resets the bone above its upper bone. For a leg that parent is the hips, which
    // would turn the whole figure.
    if (!limb.IsLeg()) ResetBoneAngles(rig, {ParentBone(limb.upperBone)});
    ResetBoneAngles(rig, {limb.upperBone, limb.lowerBone, limb.tipBone});
    // The leg solvers still aim at the toes of the old pose, so they are aimed again once the
    // bones are at rest.
    if (const Ref<IKCtrl> tip = rig.GetIK(limb.tip); tip && limb.IsLeg()) tip->UpdateLeg();
}

/// False for a control that has no bones of its own to reset.
bool ResetDrivenBones(IKCtrl& control) {
    using enum HumanBone;
    const IKtype type = control.ikType;
    if (const LimbControls* limb = LimbOf(type)) {
        if (type == limb->guide || (type == limb->root && limb->IsLeg())) return false;
        // The bend goal loses its hold, so it does not pull the elbow or knee away from the rest
        // pose.
        if (type != limb->root) control.bend->weight = 0;
        ResetLimb(*control.ikCore, *limb);
    } else if (type == IKtype::Spine) {
        ResetBoneAngles(*control.ikCore, {Hips, Spine, Chest, UpperChest, Neck});
    } else if (IsDigit(type)) {
        for (const ChainSolver::Bone& bone : control.ccd->Bones()) ResetBoneAngle(bone.transform);
    } else {
        // The head has no bone reset here, yet it returns true so that `ResetPos` can still
        // restart the solvers for it.
        return type == IKtype::Head;
    }
    return true;
}

}  // namespace

void IKCtrl::Init(IKtype type, IKComponent& rig) {
    ikType = type;
    ikCore = rig;
    // The handle goes onto its bone before `originPos` is read, so the recorded origin is the
    // seated position and not the one it was created at.
    SyncBone();
    SetIKWeight(0);
    folow = GetObject().AddComponent<IKFolow>();
    folow->ctrl = this;

    originPos = GetTransform().LocalPosition();
    originScale = GetTransform().LocalScale();
    if (targetBone) {
        originAngle = targetBone->EulerAngles();
        originRot = targetBone->Rotation();
        boneRestRotation_ = targetBone->LocalRotation();
        // The bone's rotation as seen from the model, so that it stays valid when the actor turns.
        // If model and bone both face 90 degrees about the up axis, this is no turn at all; with
        // the model later at 30 degrees, `ResetBodyAngle` aims for 30.
        modelRestRotation_ = Inverse(rig.GetTransform().Rotation()) * originRot;
    }
    if (type == IKtype::LeftFoot || type == IKtype::RightFoot) {
        // Gives `ReinitIK` with `isLeg` a valid foot position even before the first drag.
        visualFootPos = originPos;
        Log("$$$$ Set VF {}: {}", GetName(), visualFootPos);
    }
}

void IKCtrl::OnStart() {
    if (!pivotObj || !targetBone) return;
    const Vec3 bone = targetBone->Position(), root = ikCore->GetTransform().Position();
    maxLength = Distance(bone, pivotObj->Position());
    // The horizontal distance from bone to root. With the root at (0, 0, 0) and the bone at (0.3,
    // 1.2, 0.4), travel is 0.5, and y may run from 0.7 to 1.7.
    const float travel = Length(ProjectOnPlane(root - bone, kUp));
    axisLimit = {{-travel, travel}, {bone.y - travel, bone.y + travel}, {root.z - travel, root.z + travel}};
}

Ref<IKCtrl> IKCtrl::GetIKCtrl(IKtype t) const { return ikCore ? ikCore->GetIK(t) : nullptr; }

Ref<Transform> IKCtrl::GetControl() const {
    if (const IKtype owner = OwnerOfTip(ikType); owner != IKtype::None) return HandleOf(*ikCore, owner);
    const LimbControls* limb = LimbOf(ikType);
    // A limb's guide and a leg's root are represented by their binding object, or by null if they
    // have none. The root of an arm is operated directly.
    const bool isHidden = limb ? ikType == limb->guide || (ikType == limb->root && limb->IsLeg())
                               : ikType == IKtype::None || IsHeel(ikType);
    if (!isHidden) return GetTransform();
    return bindBone ? &bindBone->GetTransform() : nullptr;
}

void IKCtrl::RunLater(std::string_view operation, void (IKCtrl::*step)()) {
    // The instance id in the name keeps controls apart that schedule the same operation. The
    // captured `Ref` is tested because the control may be gone when the timer fires.
    GlobalTimeCom::RunOnce(fmt::format("{}{}", operation, InstanceId()), kSettleMilliseconds,
                           [control = Ref(this), step] {
                               if (control) (*control.*step)();
                           });
}

// ---- Following the bone

void IKCtrl::SyncBone() {
    using enum IKtype;
    Transform& handle = GetTransform();
    // Handled ahead of the bone check, because a heel has no `targetBone` and would otherwise
    // never be placed.
    if (IsHeel(ikType)) {
        // The comparison serves as the index: 0 for the left leg and 1 for the right, so `kLegs`
        // must keep that order.
        const Ref<Transform> foot = ikCore->GetBone(kLegs[ikType == RightHeel].tipBone);
        if (foot && !isSkipSync) handle.SetLocalPosition(foot->LocalPosition() - kUp * kHeelDrop);
        return;
    }
    if (!targetBone) return;
    switch (ikType) {
        case LeftFoot:
        case RightFoot:
            // A foot follows its bone even under `isSkipSync`; the flag only adds a fresh record
            // of the bone's pose.
            if (isSkipSync) UpdatePos();
            return SyncPos();
        case LeftHand:
        case RightHand: return SyncPos();
        case FAKE_LEFT_LEG:
        // Only the position follows the bone here, 0.1 ahead of it along the model's forward axis.
        // The arm case below uses 0.2 behind.
        case FAKE_RIGHT_LEG: return MoveBone(handle, targetBone->Position() + ikCore->GetTransform().Forward() * 0.1f);
        case FAKE_LEFT_ARM:
        case FAKE_RIGHT_ARM: return MoveBone(handle, targetBone->Position() - ikCore->GetTransform().Forward() * 0.2f);
        case Spine2: return MoveBone(handle, targetBone->Position());
        case LeftHandTip:
        case RightHandTip:
        case LeftHeelTip:
        case RightHeelTip: return PlaceTip(handle);
        case Patpat:
            if (!isSkipSync) Place(handle, HipPivotPose(*this));
            return;
        default:
            if (!isSkipSync) SyncPos();
    }
}

void IKCtrl::PlaceTip(Transform& object) {
    // `LimbOf` is dereferenced unchecked, so this may be called only for the four tip types.
    const LimbControls& limb = *LimbOf(OwnerOfTip(ikType));
    const HumanBone finger = limb.IsRight() ? HumanBone::RightMiddleDistal : HumanBone::LeftMiddleDistal;
    Pose pose = targetBone->WorldPose();
    // Without an end bone the tip simply takes the pose of the hand or foot bone, and
    // `basicDistance` keeps its last value.
    if (const Ref<Transform> end = ikCore->GetBone(limb.IsLeg() ? ToesBoneOf(limb.IsRight()) : finger)) {
        const Vec3 towards = end->Position();
        // A leg measures the height between foot and toes, a hand the straight distance to the
        // finger joint. With that joint 0.18 from the hand, the tip lies 0.20 out on the same
        // line.
        basicDistance = limb.IsLeg() ? std::abs(pose.position.y - towards.y) : Distance(pose.position, towards);
        pose.position = limb.IsLeg() ? ProjectBontoA(*targetBone, towards)
                                     : GetPointBetweenVectors(pose.position, towards, basicDistance + kHandTipMargin);
    }
    Place(object, pose);
}

void IKCtrl::SyncBone2() {
    if (!targetBone || !bindBone) return;
    Place(bindBone->GetTransform(), ikType == IKtype::Patpat ? HipPivotPose(*this) : targetBone->WorldPose());
}

void IKCtrl::SyncPos() {
    if (targetBone) Place(GetTransform(), targetBone->WorldPose());
}

void IKCtrl::SwitchFollow(bool isFolow) { folow->SetEnabled(isFolow); }

void IKCtrl::UpdatePos() {
    if (!targetBone) return;
    targetPos = targetBone->Position();
    targetRot = targetBone->Rotation();
}

void IKCtrl::UpdateLocalPos() {
    visualFootPos = GetTransform().LocalPosition();
    // In the middle of a drag the limbs are on their way, and the pins are what holds them.
    if (!ikCore->IsAnyTouched()) ikCore->SyncFootPos();
}

void IKCtrl::UpdateLeg() {
    // Whatever is not one of these three left types counts as right, so this suits leg controls
    // only.
    const bool isRight = ikType != IKtype::LeftFoot && ikType != IKtype::LeftLegBend && ikType != IKtype::LeftToe;
    const Ref<IKCtrl> toe = GetIKCtrl(ToeOf(isRight));
    if (!toe) return LogWarning("人偶没有脚趾");
    // `toeik` takes the pose of the toe's own bone and `legIK` that of its `fakeBone`. A pair that
    // lacks its solver or its bone is skipped.
    for (const auto& [solver, bone] : {std::pair{toeik, toe->targetBone}, std::pair{legIK, toe->fakeBone}}) {
        if (!solver || !bone) continue;
        solver->position = bone->Position();
        solver->rotation = bone->Rotation();
    }
}

void IKCtrl::Store() {
    if (effector) effector->Initiate();
    if (bend) bend->Initiate();
    if (limp) limp->Initiate();
    if (ccd) ccd->Initiate();
}

void IKCtrl::ExtraUpdate() {
    if (ccd) ccd->target = GetTransform();
}

void IKCtrl::CheckDistance() {
    const Ref<ModelSublineCom> gizmo = World::Com<ModelSublineCom>();
    if (gizmo && targetBone) gizmo->UpdatePivotPointByIk(targetBone->Position(), *this);
}

// ---- Weights

void IKCtrl::StoreBlendWeight(float weight) {
    _blendWetght = weight;
    Utils::EasyLogV1(fmt::format("[{}] SetBlendW : {}", GetName(), weight));
}

void IKCtrl::SetBlendWeight(bool isSetLimp) {
    // The effector takes precedence: an elbow or knee carries that of its hand or foot, so its
    // bend weight is not changed here.
    if (effector) {
        SetWeights(*effector, _blendWetght);
        Log("{}:{}", GetName(), _blendWetght);
    } else if (bend) {
        bend->weight = _blendWetght;
    }
    if (limp && isSetLimp) limp->weight = _blendWetght;
}

void IKCtrl::SetIKWeight(float weight, float footMapping) {
    using enum IKtype;
    // Tested before the effector, because an elbow carries the effector of its hand, which would
    // otherwise receive this weight.
    if (ikType == LeftArmBend || ikType == RightArmBend) {
        bend->weight = weight;
    } else if (ikType == Body) {
        // The pelvis constraint gets both weights, the effector its position weight only.
        body->positionWeight = body->rotationWeight = effector->positionWeight = weight;
    } else if (effector) {
        SetWeights(*effector, weight);
    }
    if (ikType == LeftHand || ikType == RightHand) limp->weight = weight;
    if ((ikType == LeftFoot || ikType == RightFoot) && footMapping != kNoWeight) limp->weight = footMapping;
}

void IKCtrl::SetIKPositionWeight(float v) {
    if (v == kNoWeight) v = _blendWetght;
    if (effector) effector->positionWeight = v;
    if (limb) limp->weight = v;
}

void IKCtrl::SetIKRotationWeight(float v) {
    if (v == kNoWeight) v = _blendWetght;
    if (effector) effector->rotationWeight = v;
    if (limb) limp->weight = v;
}

void IKCtrl::SetIKPositionWeight(IKtype t, float v) {
    if (const Ref<IKCtrl> other = GetIKCtrl(t)) other->SetIKPositionWeight(v);
}

void IKCtrl::SetIKRotationWeight(IKtype t, float v) {
    if (const Ref<IKCtrl> other = GetIKCtrl(t)) other->SetIKRotationWeight(v);
}

// ---- Resets

void IKCtrl::ResetPos(bool isFixIK) {
    Log("IK复位");
    // A waiting release is run now, so that it does not land in the middle of this reset or after
    // it.
    ikCore->ReleaseNow();
    GetTransform().SetLocalPosition(originPos);
    SwitchFollow(true);
    Log("{}", originPos);
    if (ikType == IKtype::Body) return ResetBodyPos();
    // The bones are reset whatever `isFixIK` says, which is why that call stands first in the
    // condition. The flag decides only about the restart.
    if (ResetDrivenBones(*this) && isFixIK) {
        Log("重设ik{}", EnumName(ikType));
        ReinitRig();
    }
}

void IKCtrl::ReinitRig() { ikCore->ReinitIK(/*isDelay=*/true, /*isLeg=*/false); }

// The body is moved by the solver and not by its bone: `ResetPos` has put the handle at its
// origin, and the effector pulls the figure there until the delayed step runs.
void IKCtrl::ResetBodyPos() {
    Log("原始位置{}", originPos);
    effector->position = GetTransform().Position();
    effector->positionWeight = 1;
    fik->weight = 1;
    RunLater("ikresetPos", &IKCtrl::FinishBodyPosReset);
}

/// Stands the legs under the hips, and keeps the torso facing as it did.
void IKCtrl::FinishBodyPosReset() {
    ikCore->RestIfIdle();
    Transform& spine = *ikCore->GetBone(HumanBone::Spine);
    // Read in world space before the resets, which can turn the spine along with the bones above
    // it, and written back after them.
    const Quat facing = spine.Rotation();
    ResetBoneAngle(targetBone);
    for (const LimbControls& leg : kLegs) {
        // Passing false keeps each foot from restarting the solvers; the single `ReinitRig` below
        // serves both legs.
        if (const Ref<IKCtrl> foot = GetIKCtrl(leg.tip)) foot->ResetPos(false);
    }
    spine.SetRotation(facing);
    ReinitRig();
}

void IKCtrl::ResetAngle() {
    ikCore->OnFKUpdate();
    if (ikType == IKtype::Patpat) {
        ResetHipPivot();
    } else if (ikType == IKtype::Body) {
        ResetBodyAngle();
    } else if (targetBone) {
        // Other controls need no solver: the bone gets back the local rotation that `Init`
        // recorded.
        targetBone->SetLocalRotation(boneRestRotation_);
    }
}

void IKCtrl::ResetHipPivot() {
    if (const Ref<FKBone> hips = ikCore->GetBone(HumanBone::Hips)->GetComponent<FKBone>()) hips->ResetPos();
    ResetBoneAngles(*ikCore, {HumanBone::Hips, HumanBone::Spine});
    for (const LimbControls& leg : kLegs) ResetLimb(*ikCore, leg);
    RunLater("ikresetAngle", &IKCtrl::ReinitRig);
}

void IKCtrl::ResetBodyAngle() {
    HoldFeet();
    // The handle turns to the rest rotation relative to the model's present facing, and as target
    // of the pelvis constraint it draws the body after it.
    GetTransform().SetRotation(ikCore->GetTransform().Rotation() * modelRestRotation_);
    body->target = GetTransform();
    body->rotationWeight = 1;
    RunLater("ikresetAngle", &IKCtrl::FinishBodyAngleReset);
}

void IKCtrl::FinishBodyAngleReset() {
    // If a drag has begun during the delay, the rotation weight belongs to that drag and must
    // stay.
    if (!isTouching) body->rotationWeight = 0;
    ikCore->NoteHeldLimbs();
    ikCore->RestIfIdle();
}

// ---- Geometry

bool IKCtrl::CheckIsOut() const {
    // `maxLength` is -1 until `OnStart` has measured it, so with a pivot every distance counts as
    // out before then.
    return pivotObj && Distance(GetTransform().Position(), pivotObj->Position()) > maxLength;
}

Vec3 IKCtrl::GetPointBetweenVectors(Vec3 vector1, Vec3 vector2, float length) {
    // The length is not limited to the gap: from (0, 0, 0) towards (0, 0, 2) with length 3 gives
    // (0, 0, 3). The two points must differ to give a direction.
    return vector1 + Normalize(vector2 - vector1) * length;
}

Vec3 IKCtrl::ProjectBontoA(const Transform& a, Vec3 worldPosition) {
    // Height is measured in the frame of `a`, not along the world's up axis. A position at local
    // (0.1, -0.3, 0.2) becomes local (0, -0.3, 0), then goes back to world space.
    return a.TransformPoint(kUp * a.InverseTransformPoint(worldPosition).y);
}

// ---- Its companions

void IKFolow::Follow() const {
    ctrl->SyncBone();
    if (ctrl->isTouching) ctrl->CheckDistance();
}

void IKBinding::Follow() const {
    if (!ctrl->targetBone || ctrl->ikType == IKtype::Body) return;
    if (ctrl->ikType == IKtype::Spine) {
        // The spine's binding object takes the position alone and keeps its own rotation.
        MoveBone(GetTransform(), ctrl->targetBone->Position());
    } else if (OwnerOfTip(ctrl->ikType) != IKtype::None) {
        ctrl->PlaceTip(GetTransform());
    } else {
        ctrl->SyncBone2();
    }
}

Ref<FootGer> FootGer::Create(IKCtrl& toeCtrl, Transform& pivot, Ref<Transform> rootParent) {
    const Ref<FootGer> guide = SceneObject::Create("New Object", rootParent)->AddComponent<FootGer>();
    // The small scale also shrinks the offset of the child `targetPoint`: under an unscaled
    // parent, its -4.24 and -2 come to about 0.042 and 0.02 in the world.
    guide->GetTransform().SetLocalScale(kOne * 0.01f);
    guide->targetPoint = SceneObject::Create("New Object", guide->GetTransform())->GetTransform();
    guide->ctrl = toeCtrl;
    guide->pivotPoint = pivot;
    guide->distance = Distance(toeCtrl.targetBone->Position(), toeCtrl.pivotObj->Position());
    // Comes after `pivotPoint` and `targetPoint` are set, since it dereferences both.
    guide->UpdatePos();
    return guide;
}

void FootGer::UpdatePos() {
    GetTransform().SetPosition(initAPos = pivotPoint->Position());
    // Written afresh on each call, so a `targetPoint` that has been moved returns to its fixed
    // offset from the guide.
    targetPoint->SetLocalPosition({0, -4.24f, -2});
}

}  // namespace KuvoLab
