/*
 * Turns each collar bone a little towards its hand, before the arms are solved. The strength is
 * the product of this component's weight, the hand's pull and the arm's mapping weight. Whether
 * anything turned is reported to the caller, as the arm's root has then moved.
 */
#include "platform/ik/shoulder_rotator.h"

#include "platform/ik/full_body_ik.h"

namespace platform {
namespace {

/// Lifts a collar bone by 24 degrees when its hand is straight overhead.
constexpr float kFollow = 0.45f;

// `draw` is perpendicular to the bone, so the turn is the arctangent of its scaled length: about
// 13 degrees for a hand overhead at weight 0.5, and none for a hand straight out along the bone.
Quat ShoulderTurn(Vec3 collarBone, Vec3 toHand, Vec3 up, float weight) {
    const Vec3 along = Normalize(collarBone);
    Vec3 draw = ProjectOnPlane(Normalize(toHand), along);
    // Drops just the downward part; a low hand still draws the shoulder forward or back.
    if (Dot(draw, up) < 0) draw = ProjectOnPlane(draw, up);
    return Quat::FromTo(along, along + draw * (kFollow * weight));
}

}  // namespace

void ShoulderRotator::OnStart() {
    if (const Ref<FullBodyIk> solver = GetComponent<FullBodyIk>()) solver->rotator_ = this;
}

bool ShoulderRotator::TurnShoulders(FullBodySolver& solver) {
    const BipedReferences& bones = solver.References();
    bool turned = false;
    for (int arm = 0; arm < 2; ++arm) {
        const Ref<Transform> shoulder = bones.limbs[arm].shoulder;
        const IkEffector& hand = solver.TipEffector(arm);
        const float share = Clamp01(weight) * solver.PullOf(hand) * Clamp01(solver.chains[arm].mapping.weight);
        if (!shoulder || share == 0) continue;

        // Comes before the measuring, so that the new turn does not build on the last one.
        turns_[arm].Undo(*shoulder);
        const Vec3 start = shoulder->Position(), collarBone = bones.limbs[arm].upper->Position() - start;
        const Vec3 up = ProjectOnPlane(start - bones.spine.front()->Position(), collarBone);
        turns_[arm].Apply(*shoulder, ShoulderTurn(collarBone, hand.position - start, up, share) * shoulder->Rotation());
        turned = true;
    }
    return turned;
}

void ShoulderRotator::Describe(Fields& fields) { fields("weight", weight); }

}  // namespace platform
