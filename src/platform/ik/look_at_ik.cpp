/*
 * Shares one gaze out along a chain, from the spine through the head to the eyes. Each step
 * measures the angle that the steps before it have left open, so the order in `Solve` matters.
 * Facing directions are found once, in `SetBones`, and kept in each bone's own space, where they
 * stay true however the bone is posed. Without a head nothing turns, since the spine too is
 * steered by where the head faces.
 */
#include "platform/ik/look_at_ik.h"

#include "platform/humanoid/animator.h"

namespace platform {
namespace {

constexpr float kMaxBodyDegrees = 70, kMaxHeadDegrees = 80, kMaxEyeDegrees = 30;

// A bone that the avatar does not know gets the root's forward as seen from its present pose, so
// it should be facing ahead when this runs.
Vec3 ForwardOf(Transform& bone, Transform& root) {
    const Ref<Animator> animator = bone.GetComponentInParent<Animator>(Inactive::Include);
    const HumanBone human = animator ? animator->BoneOf(bone) : HumanBone::LastBone;
    if (human == HumanBone::LastBone) return bone.InverseTransformDirection(root.Forward());
    return animator->GetAvatar()->StandardAxes(human) * kForward;
}

void Turn(Ref<Transform> bone, Quat turn) {
    if (bone) TurnBone(*bone, turn * bone->Rotation());
}

}  // namespace

void LookAtSolver::SetBones(Transform& root, Ref<Transform> head, const std::vector<Ref<Transform>>& spine,
                            const std::vector<Ref<Transform>>& eyes) {
    head_ = {head, head ? ForwardOf(*head, root) : kForward};
    spine_ = spine;
    std::erase_if(spine_, [](Ref<Transform> bone) { return !bone; });
    eyes_.clear();
    defaults_.Clear();
    defaults_.Add(head);
    for (const Ref<Transform>& bone : spine) defaults_.Add(bone);
    for (const Ref<Transform>& eye : eyes) {
        if (eye) eyes_.push_back({eye, ForwardOf(*eye, root)});
        defaults_.Add(eye);
    }
    Initiate();
}

void LookAtSolver::Initiate() {
    defaults_.Store();
    // A point straight ahead of the head, so that solving from this pose without a target asks for
    // no turn.
    if (head_.bone) position = head_.bone->WorldPose() * head_.forward;
}

// The limit applies before the share: a point 100 degrees off, with a limit of 70 and a share of
// 0.25, gives 17.5 degrees.
Quat LookAtSolver::Looker::TurnTowards(Vec3 point, float maxDegrees, float share) const {
    const auto [degrees, axis] = ToAngleAxis(Quat::FromTo(bone->Rotation() * forward, point - bone->Position()));
    return Quat::AngleAxis(std::min(degrees, maxDegrees) * Clamp01(share), axis);
}

void LookAtSolver::Solve() {
    if (!HasWeight() || !head_.bone) return;
    if (target) position = target->Position();
    if (!IsUsableTarget(position)) return;

    if (!spine_.empty()) {
        // Each spine bone carries those above it, so equal turns add up: at weight 1 and body
        // weight 0.5, two bones turn by 0.25 each and the upper one ends up with the full 0.5.
        const float share = Clamp01(weight * bodyWeight) / static_cast<float>(spine_.size());
        const Quat turn = head_.TurnTowards(position, kMaxBodyDegrees, share);
        for (const Ref<Transform>& bone : spine_) Turn(bone, turn);
    }
    Turn(head_.bone, head_.TurnTowards(position, kMaxHeadDegrees, weight * headWeight));
    for (const Looker& eye : eyes_) {
        if (eye.bone) Turn(eye.bone, eye.TurnTowards(position, kMaxEyeDegrees, weight * eyesWeight));
    }
}

void LookAtSolver::Looker::Describe(Fields& fields) {
    fields("bone", bone);
    fields("forward", forward);
}

void LookAtSolver::Describe(Fields& fields) {
    fields("weight", weight);
    fields("bodyWeight", bodyWeight);
    fields("headWeight", headWeight);
    fields("eyesWeight", eyesWeight);
    fields("target", target);
    fields("position", position);
    fields("head", head_);
    fields("spine", spine_);
    fields("eyes", eyes_);
    fields("defaults", defaults_);
}

}  // namespace platform
