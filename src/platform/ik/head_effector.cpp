/*
 * Works on both sides of the full-body solve. Ahead of it the listed bones and the head are
 * turned, and the distance still left to the head's goal is added to the body, shoulder and thigh
 * offsets, which that solve consumes. Afterwards the head is turned again towards `headRotation_`,
 * the rotation remembered from the first step, because the torso has moved under it.
 */
#include "platform/ik/head_effector.h"

namespace platform {

void HeadEffector::OnCreate() {
    RunIn(Phase::Solvers, &HeadEffector::BeforeSolve, static_cast<int>(SolveOrder::HeadBend));
    RunIn(Phase::Solvers, &HeadEffector::AfterSolve, static_cast<int>(SolveOrder::Head));
}

Ref<Transform> HeadEffector::DrivenHead() const {
    return ik && ik->IsRunning() && ik->HasWeight() ? ik->References().head : nullptr;
}

void HeadEffector::BeforeSolve() {
    const Ref<Transform> head = DrivenHead();
    if (!head) return;
    const float solverWeight = Clamp01(ik->weight);
    headTurn_.Undo(*head);
    BendSpine(*head, solverWeight);
    headRotation_ = Slerp(head->Rotation(), GetTransform().Rotation(), rotationWeight * solverWeight);
    headTurn_.Apply(*head, headRotation_);
    // Measured only now, since bending the spine has moved the head. The push covers just the
    // distance that is left.
    PushBody((GetTransform().Position() - head->Position()) * (Clamp01(positionWeight) * solverWeight));
    afterFk.Raise();
}

// Shaping the torso has carried the head along.
void HeadEffector::AfterSolve() {
    const Ref<Transform> head = DrivenHead();
    if (!head) return;
    // `headRotation_` already includes the solver's weight, so it is not applied here a second
    // time.
    const Quat rotation = Slerp(head->Rotation(), headRotation_, rotationWeight);
    headTurn_.Undo(*head);
    headTurn_.Apply(*head, rotation);
}

void HeadEffector::BendSpine(const Transform& head, float solverWeight) {
    // Taken once, before a bone turns, so that each bone gets its share of the same world-space
    // turn.
    const Quat turn = GetTransform().Rotation() * Inverse(head.Rotation());
    // The added 1 stands for the head. With three bones and full weights the share is 0.25, so a
    // turn of 80 degrees gives 20 to a bone of weight 1 and 10 to one of weight 0.5. Empty entries
    // still count in the size.
    const float share = Clamp01(bendWeight) * solverWeight / static_cast<float>(bendBones.size() + 1);
    for (const auto& [bone, boneWeight] : bendBones) {
        if (bone) TurnBone(*bone, Slerp(Quat{}, turn, share * boneWeight) * bone->Rotation());
    }
}

void HeadEffector::PushBody(Vec3 offset) {
    using enum EffectorId;
    // With both weights at 0.5, an offset of 1 gives the body 0.5, each shoulder the remaining 0.5
    // and each thigh 0.25.
    const Vec3 carried = offset * Clamp01(bodyWeight), rest = offset - carried;
    ik->Effector(Body).positionOffset += carried;
    for (const EffectorId shoulder : {LeftShoulder, RightShoulder}) ik->Effector(shoulder).positionOffset += rest;
    for (const EffectorId thigh : {LeftThigh, RightThigh})
        ik->Effector(thigh).positionOffset += rest * Clamp01(thighWeight);
}

void HeadEffector::BendBone::Describe(Fields& fields) {
    fields("transform", transform);
    fields("weight", weight);
}

void HeadEffector::Describe(Fields& fields) {
    fields("ik", ik);
    fields("positionWeight", positionWeight);
    fields("bodyWeight", bodyWeight);
    fields("thighWeight", thighWeight);
    fields("rotationWeight", rotationWeight);
    fields("bendWeight", bendWeight);
    fields("bendBones", bendBones);
}

}  // namespace platform
