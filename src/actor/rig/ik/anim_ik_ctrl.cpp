/*
 * Ties a handle to its bone and to the animation's solver. Init must come first, as it finds the
 * effector and stores the home position; Load then makes the handle the solver's target, and
 * UnLoad lets go. Follow copies the bone's pose while nothing plays.
 */
#include "actor/rig/ik/anim_ik_ctrl.h"

#include "actor/rig/ik/control_groups.h"
#include "animation/keys/anim_com.h"
#include "platform/ik/biped_ik.h"

namespace KuvoLab {

void AnimIkCtrl::OnCreate() { RunIn(Phase::FollowBones, &AnimIkCtrl::Follow); }

void AnimIkCtrl::Init(AnimCom& core) {
    bindCom = core;
    const LimbControls* limb = LimbOf(ikType);
    if (ikType == IKtype::Body) effector = core.animateik->Effector(EffectorId::Body);
    if (limb && ikType == limb->tip) effector = core.animateik->Effector(limb->tipEffector);
    SyncBone();
    // Read after SyncBone, so that it is the place of the bone at Init and not where the handle
    // was created.
    originPos = GetTransform().LocalPosition();
}

void AnimIkCtrl::Follow() {
    if (isUpdate && !isPlaying && bindCom && !bindCom->isPlaying) SyncBone();
}

void AnimIkCtrl::SyncBone() {
    if (!targetBone) return;
    MoveBone(GetTransform(), targetBone->Position());
    TurnBone(GetTransform(), targetBone->Rotation());
}

void AnimIkCtrl::Load() { Bind(GetTransform(), linkIK ? linkIK->blendWeight() : 0); }

void AnimIkCtrl::UnLoad() {
    Bind(nullptr, 0);
    if (effector && (ikType == IKtype::LeftFoot || ikType == IKtype::RightFoot)) {
        // The effector of a foot, now without a target, is given the handle's place at Init,
        // carried along with wherever the parent has moved since.
        effector->position = GetTransform().Parent()->TransformPoint(originPos);
    }
}

void AnimIkCtrl::Bind(Ref<Transform> target, float ikWeight) {
    if (!bindCom || !bindCom->animateik) return;
    if (effector) {
        effector->target = target;
        SetWeights(*effector, ikWeight);
    }
    if (ikType == IKtype::Body && bindCom->bik) {
        bindCom->bik->pelvis.target = target;
        bindCom->bik->pelvis.rotationWeight = ikWeight;
    }

    const LimbControls* limb = LimbOf(ikType);
    // Roots and guides belong to a limb too, but have nothing to bind here.
    if (!limb || (ikType != limb->tip && ikType != limb->bend)) return;
    LimbChain& chain = bindCom->animateik->Chain(limb->id);
    if (ikType == limb->bend) {
        chain.bend.bendGoal = target;
        chain.bend.weight = ikWeight;
    }
    if (target && !limb->IsLeg()) chain.mapping.weight = ikWeight;
}

void AnimIkCtrl::SetIKWeight(float ikWeight) {
    const LimbControls* limb = LimbOf(ikType);
    if (!limb) return;
    if (ikType == limb->tip) {
        if (effector) SetWeights(*effector, ikWeight);
        if (limp) limp->weight = ikWeight;
    } else if (ikType == limb->bend && bend) {
        bend->weight = ikWeight;
    }
}

}  // namespace KuvoLab
