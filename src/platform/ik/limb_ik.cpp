/*
 * Brings a limb's tip to a goal in two steps: `limb_` reaches for the position, then the tip is
 * turned by itself. Initiating makes the tip's present pose the goal, so a limb without a target
 * starts out asking for the pose it has. A target replaces that goal in each solve.
 */
#include "platform/ik/limb_ik.h"

namespace platform {

void LimbSolver::SetChain(Ref<Transform> upper, Ref<Transform> lower, Ref<Transform> tip) {
    limb_.SetBones(upper, lower, tip);
    defaults_.Clear();
    for (const Ref<Transform>& bone : {upper, lower, tip}) defaults_.Add(bone);
    Initiate();
}

void LimbSolver::Initiate() {
    if (!limb_.HasBones()) return;
    limb_.Read();
    defaults_.Store();
    position = limb_.Tip().Position();
    rotation = limb_.Tip().Rotation();
}

void LimbSolver::Solve() {
    if (!limb_.HasBones() || !HasWeight()) return;
    if (target) {
        position = target->Position();
        rotation = target->Rotation();
    }
    Transform& tip = limb_.Tip();
    if (weight > 0) {
        // The bend goal fades with the position: weight 0.5 and modifier weight 0.8 give 0.4.
        const float goalWeight = bendModifier == BendModifier::Goal ? bendModifierWeight * Clamp01(weight) : 0;
        limb_.Reach(Lerp(tip.Position(), position, weight), bendGoal, goalWeight);
    }
    // Reads the tip's rotation after the reach, which has turned the bones that carry it.
    TurnBone(tip, Slerp(tip.Rotation(), Normalize(rotation), rotationWeight));
}

void LimbSolver::Describe(Fields& fields) {
    fields("weight", weight);
    fields("rotationWeight", rotationWeight);
    fields("target", target);
    fields("position", position);
    fields("rotation", rotation);
    fields("bendModifier", bendModifier);
    fields("bendModifierWeight", bendModifierWeight);
    fields("bendGoal", bendGoal);
    fields("limb", limb_);
    fields("defaults", defaults_);
}

}  // namespace platform
