/*
 * Holds what the full-body solver needs for each effector and limb. The bend constraint, the
 * mapping and the chain of a limb work on one shared `Limb`, so a read or a solve through one of
 * them shows in the others. In a frame `Prepare` records the tip's rotation, and `Solve` later
 * reaches or rests the limb and then turns the tip.
 */
#include "platform/ik/full_body_parts.h"

#include "platform/scene/fields.h"

namespace platform {

void IkEffector::Initiate() {
    if (!bone_) return;
    position = bone_->Position();
    rotation = bone_->Rotation();
}

void IkEffector::Describe(Fields& fields) {
    fields("bone", bone_);
    fields("target", target);
    fields("position", position);
    fields("rotation", rotation);
    fields("positionWeight", positionWeight);
    fields("rotationWeight", rotationWeight);
}

void BendConstraint::Initiate() {
    limb_.Read();
    // Forgetting the last goal makes the present one count as new, so a straight limb can learn
    // its side from it again.
    noticed_ = nullptr;
    NoticeGoal();
}

// Only a new goal counts. One that follows the joint lags behind whenever the body moves, and would teach nonsense.
void BendConstraint::NoticeGoal() {
    const Ref<Transform> goal = weight > 0 ? bendGoal : nullptr;
    // The exchange also stores null, so a goal that was removed or lost its weight counts as new
    // when it returns.
    if (std::exchange(noticed_, goal) != goal && goal) limb_.LearnSide(goal->Position());
}

void LimbMapping::Initiate() {
    limb_.Read();
    defaults_.Store();
}

void LimbMapping::FixTransforms() {
    if (weight > 0) limb_.Restore(defaults_);
}

void LimbChain::SetBones(const BipedReferences::LimbBones& bones) {
    limb_.SetBones(bones.upper, bones.lower, bones.tip);
    mapping.defaults_.Clear();
    for (const Ref<Transform>& bone : {bones.shoulder, bones.upper, bones.lower, bones.tip})
        mapping.defaults_.Add(bone);
}

void LimbChain::Prepare() { tipRotation_ = limb_.Tip().Rotation(); }

void LimbChain::Solve(const IkEffector& effector, float solverWeight) {
    Transform& tip = limb_.Tip();
    const float positionWeight = Clamp01(effector.positionWeight) * solverWeight;
    if (positionWeight > 0 && mapping.weight > 0) {
        limb_.Reach(Lerp(tip.Position(), effector.position, positionWeight), bend.bendGoal,
                    Clamp01(bend.weight) * solverWeight, mapping.weight);
        // A goal that could steer here is marked as known. Once the position weight drops to 0,
        // the limb does not learn its side from it as if it were new.
        bend.noticed_ = bend.weight > 0 ? bend.bendGoal : nullptr;
    } else {
        limb_.Rest();
        bend.NoticeGoal();
    }
    if (!(mapping.weight > 0)) return;

    // Three blends follow one another: towards the recorded rotation, towards the effector's, and
    // from the tip's present one by the mapping's weight. With `maintainRotationWeight` 0, a
    // rotation weight of 0.5 and the other weights 1, the tip ends halfway between its carried
    // rotation and the effector's.
    Quat rotation = Slerp(tip.Rotation(), tipRotation_, mapping.maintainRotationWeight);
    if (IsFinite(effector.rotation)) {
        rotation = Slerp(rotation, Normalize(effector.rotation), Clamp01(effector.rotationWeight) * solverWeight);
    }
    TurnBone(tip, Slerp(tip.Rotation(), rotation, mapping.weight));
}

void LimbChain::Describe(Fields& fields) {
    fields("limb", limb_);
    fields("bendGoal", bend.bendGoal);
    fields("bendWeight", bend.weight);
    fields("mappingWeight", mapping.weight);
    fields("maintainRotationWeight", mapping.maintainRotationWeight);
    fields("defaults", mapping.defaults_);
}

}  // namespace platform
