#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/control_groups.h"
#include "platform/ik/biped_ik.h"
#include "platform/ik/leg_ik.h"

// A drag begins by making the handle the target of some solver parts and giving them weight, and ends by taking both
// away, which leaves the bones as they were solved. Several may run at once, so none touches the limb of another.

namespace KuvoLab {
namespace {

using enum IKTouchPhase;

constexpr float kHeelRate = 0.1f;

/// Has the next solve start from the pose in which the drag began. Without a solve the limb would only snap back.
void Rewind(const IKCtrl& control) {
    if (control.fik->weight > 0 && control.effector->positionWeight > 0) control.limp->FixTransforms();
}

/// Visits the hands or the feet that are not being dragged themselves.
template <class Action>
void ForEachIdleTip(const IKCtrl& dragged, std::span<const LimbControls> limbs, Action action) {
    for (const LimbControls& limb : limbs) {
        const Ref<IKCtrl> tip = dragged.GetIKCtrl(limb.tip);
        if (tip && !tip->isTouching) action(*tip);
    }
}

void LetArmsRide(const IKCtrl& dragged) {
    ForEachIdleTip(dragged, kArms, [](IKCtrl& hand) { hand.limp->weight = 0; });
}

std::vector<Quat> LocalRotations(ChainSolver& chain) {
    std::vector<Quat> rotations;
    for (const ChainSolver::Bone& bone : chain.Bones()) rotations.push_back(bone.transform->LocalRotation());
    return rotations;
}

/// For the controls that turn a bone directly.
void TurnLikeHandle(Ref<Transform> bone, Transform& handle, IKTouchPhase phase) {
    if (!bone) return;
    if (phase == Begin) handle.SetRotation(bone->Rotation());
    if (phase == Touching) TurnBone(*bone, handle.Rotation());
}

}  // namespace

// ---- The cycle

void IKCtrl::OnTouchBegin() {
    ikCore->ReleaseNow();
    ikCore->RestIfIdle();
    OnTouch();
    UpdateTouch(Begin);
    if (!updateFixCoro.IsRunning()) updateFixCoro = StartRoutine(UpdateFixPos());
}

void IKCtrl::OnTouch() { isTouching = ikCore->mayBeTouched_ = true; }

void IKCtrl::OnTouchEnd() {
    const bool wasTouching = isTouching;
    if (wasTouching) {
        UpdateTouch(Touching);
        if (ccd) ccd->Solve();
        ikCore->SolveNow();
    }
    EndDrag();
    if (wasTouching) SyncBone();
}

void IKCtrl::InitIsTouchingState() {
    if (!isTouching) return;
    EndDrag();
    if (ikCore->_touchIk.Get() == this) ikCore->isStart = false;
}

void IKCtrl::EndDrag() {
    isTouching = false;
    updateFixCoro.Stop();
    UpdateTouch(End);
    ikCore->RestIfIdle();
}

Routine IKCtrl::UpdateFixPos() {
    for (;;) {
        co_await EndOfFrame();
        if (targetBone) {
            fixPos = targetBone->Position();
            fixRot = targetBone->Rotation();
        }
        if (AfterFixTransform) AfterFixTransform();
    }
}

void IKCtrl::UpdateTouch(IKTouchPhase phase) {
    if (IsDigit(ikType)) return FBFingers(phase);
    if (const LimbControls* limb = LimbOf(ikType)) {
        if (ikType == limb->tip) FBHandFoot(phase);
        if (ikType == limb->bend) FBBend(phase);
        if (ikType == limb->root && !limb->IsLeg()) FBShoulder(phase);
        return;
    }
    switch (ikType) {
        case IKtype::Body: return FBBody(phase);
        case IKtype::Spine: return FBSpine(phase);
        case IKtype::Spine2: return FBSpine2(phase);
        case IKtype::Patpat: return IKPatPat(phase);
        case IKtype::Head: return TurnLikeHandle(targetBone, GetTransform(), phase);
        case IKtype::LeftToe:
        case IKtype::RightToe: return DragToe(phase);
        default: return;
    }
}

// ---- Limbs

void IKCtrl::FBHandFoot(IKTouchPhase phase) {
    const Ref<IKCtrl> joint = GetIKCtrl(bendType);
    if (phase == Begin) {
        limp->StoreDefaultLocalState();
        fik->weight = limp->weight = 1;
        SetWeights(*effector, 1);
        effector->target = GetTransform();
        isSkipSync = true;
    } else if (phase == Touching) {
        Rewind(*this);
        // A turn keeps the elbow or knee where it is; a move lets it find its own place.
        const bool keepsJoint = joint && (joint->isTouching || ikCore->transformType == pb::Rotate);
        bend->bendGoal = keepsJoint ? &joint->GetTransform() : nullptr;
        if (keepsJoint) bend->weight = 1;
    } else {
        effector->target = nullptr;
        SetIKWeight(0);
        isSkipSync = false;
        UpdateLeg();
        RunLater("iktest", &IKCtrl::UpdateLocalPos);
    }
}

void IKCtrl::FBBend(IKTouchPhase phase) {
    const Ref<IKCtrl> tip = GetIKCtrl(linkType);
    const bool holdsTip = !tip || !tip->isTouching;
    if (phase == Begin) {
        if (holdsTip) effector->target = nullptr;
        effector->Initiate();
        limp->StoreDefaultLocalState();
        SetWeights(*effector, 1);
        bend->bendGoal = GetTransform();
        fik->weight = limp->weight = bend->weight = 1;
    } else if (phase == Touching) {
        Rewind(*this);
    } else {
        if (holdsTip) SetWeights(*effector, 0);
        bend->bendGoal = nullptr;
        UpdateLeg();
    }
}

/// The shoulder turns like a bone of its own while the hand stays where it is.
void IKCtrl::FBShoulder(IKTouchPhase phase) {
    TurnLikeHandle(targetBone, GetTransform(), phase);
    limp->StoreDefaultLocalState();
    const Ref<IKCtrl> hand = GetIKCtrl(linkType);
    if (!hand || hand->isTouching) return;
    if (phase == Begin) {
        ikCore->HoldAtPin(*hand);
        bend->bendGoal = nullptr;
        SetWeights(*linkEffector, 1);
        fik->weight = limp->weight = 1;
    } else if (phase == End) {
        ikCore->NoteHeldLimbs();
        SetWeights(*linkEffector, 0);
    }
}

void IKCtrl::FBFingers(IKTouchPhase phase) {
    if (phase == Begin) {
        ExtraUpdate();
        ccd->weight = 1;
        ccd->fixTransforms = false;
    } else if (phase == Touching) {
        // A hand whose handles are hidden is inactive, so its solvers get no turn of their own.
        if (!ccd->IsRunning()) ccd->Solve();
    } else if (std::exchange(ccd->weight, 0) > 0) {
        ikCore->fk->UpdateFingerValue();
    }
}

void IKCtrl::DragToe(IKTouchPhase phase) {
    if (phase == Touching) TurnBone(*targetBone, GetTransform().Rotation());
    if (phase == End) UpdateLeg();
}

void IKCtrl::DragHeel(IKTouchPhase phase, bool isRight) {
    if (!legIK) return;
    const LimbControls& leg = kLegs[isRight];
    const float height = GetTransform().Position().y;
    if (phase == Touching) {
        legIK->heelOffset.y = (height - oldPos) * kHeelRate;
        return;
    }
    legIK->SetChain(ikCore->GetBone(leg.upperBone), ikCore->GetBone(leg.lowerBone), ikCore->GetBone(leg.tipBone),
                    ikCore->GetBone(ToesBoneOf(isRight)));
    legIK->SetEnabled(phase == Begin);
    oldPos = phase == Begin ? height : 0;
    if (phase == Begin) {
        legIK->bendGoal = HandleOf(*ikCore, leg.bend);
        legIK->bendGoalWeight = 1;
        legIK->fixTransforms = true;
    } else if (const Ref<IKCtrl> foot = GetIKCtrl(leg.tip)) {
        foot->UpdatePos();
        foot->limb->position = foot->targetPos;
        foot->limb->rotation = foot->targetRot;
    }
}

// ---- The body

void IKCtrl::HoldFeet() {
    fik->weight = 1;
    ForEachIdleTip(*this, kLegs, [this](IKCtrl& foot) {
        ikCore->HoldAtPin(foot);
        foot.bend->bendGoal = nullptr;
        foot.SetIKWeight(1, 1);
    });
}

void IKCtrl::ReleaseHeldLimbs() {
    ikCore->NoteHeldLimbs();
    ForEachIdleTip(*this, kLimbs, [](IKCtrl& tip) { tip.SetIKWeight(0); });
    ForEachIdleTip(*this, kLegs, [](IKCtrl& foot) { foot.UpdateLeg(); });
}

void IKCtrl::FBBody(IKTouchPhase phase) {
    if (phase == Begin) {
        effector->target = body->target = GetTransform();
        effector->positionWeight = body->rotationWeight = 1;
        body->positionWeight = 0;
        HoldFeet();
        ForEachIdleTip(*this, kLegs, [](IKCtrl& foot) { foot.SetBlendWeight(/*isSetLimp=*/true); });
        ForEachIdleTip(*this, kArms, [this](IKCtrl& hand) {
            ikCore->HoldAtPin(hand);
            hand.bend->bendGoal = nullptr;
            hand.SetIKPositionWeight(kNoWeight);
        });
    } else if (phase == Touching) {
        ForEachIdleTip(*this, kLegs, Rewind);
    } else {
        ReleaseHeldLimbs();
        effector->positionWeight = body->rotationWeight = 0;
        ForEachIdleTip(*this, kArms, [this](IKCtrl& hand) {
            if (!ikCore->IsPin(hand.ikType)) hand.effector->target = hand.GetTransform();
        });
    }
}

/// Swings the hips and legs about the waist while the torso stays.
void IKCtrl::IKPatPat(IKTouchPhase phase) {
    const Ref<IKCtrl> hips = GetIKCtrl(IKtype::Body);
    if (!hips || !bindBone) return;
    if (phase == Begin && !spineSeat_.parent) {
        hips->SyncPos();
        SyncBone();
        hips->effector->target = hips->body->target = hips->GetTransform();
        hips->SetIKWeight(1);
        HoldFeet();
        LetArmsRide(*this);
        DetachSpine();
        hips->GetTransform().SetParent(GetTransform());
    } else if (phase == End && spineSeat_.parent) {
        ReattachSpine();
        hips->GetTransform().SetParent(ikCore->ik_root);
        hips->body->target = nullptr;
        hips->SetIKWeight(0);
        ReleaseHeldLimbs();
    }
}

void IKCtrl::DetachSpine() {
    spineSeat_ = {targetBone->Parent(), targetBone->SiblingIndex(), targetBone->LocalScale()};
    targetBone->SetParent(bindBone->GetTransform().Parent());
}

void IKCtrl::ReattachSpine() {
    const SpineSeat seat = std::exchange(spineSeat_, {});
    targetBone->SetParent(seat.parent);
    targetBone->SetSiblingIndex(seat.siblingIndex);
    targetBone->SetLocalScale(seat.scale);
    if (const Ref<ChainIk> spine = ChainOf(*ikCore, IKtype::Spine)) spine->StoreDefaultLocalState();
}

// Every solve starts from the same default state, so the bend depends on the handle's place alone and taking the
// handle back takes the bend back. That state is renewed only when something else has posed the spine.
void IKCtrl::FBSpine(IKTouchPhase phase) {
    if (!targetBone) return;
    if (phase == Begin) {
        LetArmsRide(*this);
        if (spineLeftAs_ != LocalRotations(*ccd)) ccd->StoreDefaultLocalState();
        ccd->position = targetBone->Position();
        ccd->weight = 1;
        spinePulled_ = false;
    } else if (phase == Touching) {
        // A handle on the neck has only followed it. Aiming there would let the spine sag back frame by frame.
        if (const Vec3 wanted = GetTransform().Position(); !Near(wanted, targetBone->Position(), 1e-5f)) {
            ccd->position = wanted;
            spinePulled_ = true;
        }
        if (spinePulled_) ccd->FixTransforms();
    } else if (std::exchange(ccd->weight, 0) > 0) {
        spinePulled_ = false;
        spineLeftAs_ = LocalRotations(*ccd);
    }
}

/// The handle sits on the chest and turns the whole torso from the waist.
void IKCtrl::FBSpine2(IKTouchPhase phase) {
    const Ref<Transform> spine = ikCore->GetBone(HumanBone::Spine);
    if (!spine) return;
    fik->weight = 0;
    TurnLikeHandle(spine, GetTransform(), phase == End ? Begin : phase);
    if (phase != End) return;
    if (const Ref<ChainIk> chain = ChainOf(*ikCore, IKtype::Spine)) chain->StoreDefaultLocalState();
    ForEachIdleTip(*this, kArms, [](IKCtrl& hand) { hand.Store(); });
}

}  // namespace KuvoLab
