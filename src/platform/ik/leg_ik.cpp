/*
 * Solves a leg from the toe back: it works out where the foot must be for the toe to reach its
 * goal, lets the limb bring the ankle there, and then turns foot and toe. All goals are checked
 * before a bone moves.
 */
#include "platform/ik/leg_ik.h"

namespace platform {

void LegSolver::SetChain(Ref<Transform> thigh, Ref<Transform> calf, Ref<Transform> foot, Ref<Transform> toe) {
    leg_.SetBones(thigh, calf, foot);
    toe_ = toe;
    defaults_.Clear();
    for (const Ref<Transform>& bone : {thigh, calf, foot, toe}) defaults_.Add(bone);
    Initiate();
}

void LegSolver::Initiate() {
    if (!toe_) return;
    leg_.Read();
    defaults_.Store();
    position = toe_->Position();
    rotation = toe_->Rotation();
}

void LegSolver::Solve() {
    if (!leg_.HasBones() || !toe_ || !HasWeight()) return;
    if (target) {
        position = target->Position();
        rotation = target->Rotation();
    }
    if (!IsUsableTarget(position) || !IsFinite(rotation) || !IsUsableTarget(heelOffset)) return;

    Transform& foot = leg_.Tip();
    const Pose toe = toe_->WorldPose();
    const Pose wanted{Lerp(toe.position, position, weight), Slerp(toe.rotation, Normalize(rotation), rotationWeight)};
    // `wanted * Inverse(toe)` is the move that takes the toe to its goal. Applied to the foot, it
    // carries both as one rigid piece.
    const Pose flatFoot = wanted * Inverse(toe) * foot.WorldPose();
    const Vec3 toAnkle = flatFoot.position - wanted.position;
    // The ankle circles the toe at a fixed distance, so the offset sets a direction: an ankle 1
    // above the toe with an offset of 1 forward rolls by 45 degrees.
    const Quat roll = Quat::FromTo(toAnkle, toAnkle + heelOffset);

    // From the thigh down, since each turn carries the bones below it.
    leg_.Reach(wanted.position + roll * toAnkle, bendGoal, bendGoalWeight);
    TurnBone(foot, roll * flatFoot.rotation);
    TurnBone(*toe_, wanted.rotation);
}

void LegSolver::Describe(Fields& fields) {
    fields("weight", weight);
    fields("rotationWeight", rotationWeight);
    fields("target", target);
    fields("position", position);
    fields("rotation", rotation);
    fields("bendGoal", bendGoal);
    fields("bendGoalWeight", bendGoalWeight);
    fields("heelOffset", heelOffset);
    fields("leg", leg_);
    fields("toe", toe_);
    fields("defaults", defaults_);
}

}  // namespace platform
