#include "platform/ik/limb.h"

#include "platform/humanoid/animator.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

/// A limb that is bent by less counts as straight: such a bend is the modeller's, and says nothing of the hinge.
constexpr float kStraightDegrees = 5;

// A goal's say grows with its distance from the line through root and tip, here in limb lengths. The joint of a
// straight limb is nearer than the first, so a handle that sits on it twists nothing.
constexpr float kGoalIgnored = 0.025f, kGoalObeyed = 0.06f;

/// Within this angle of its anchor a limb's side depends on the target alone, so circling a hand does not wind the
/// elbow round. Beyond it the anchor is dragged along, which keeps clear of the flip at the opposite pole.
constexpr float kAnchorConeDegrees = 100;

constexpr float kRoundingDegrees = 0.002f;

constexpr int kMaxPasses = 4;

/// The axis of the joint's bend, or zero when it is straight or folded flat.
Vec3 BendAxis(const TwoBones& bones, float straightDegrees) {
    const Vec3 along = Normalize(bones.upper), onward = Normalize(bones.joint * bones.lower);
    const float degrees = Angle(along, onward);
    return degrees > straightDegrees && degrees < 179.9f ? Normalize(Cross(along, onward)) : kZero;
}

Vec3 HingeFor(Vec3 side, const TwoBones& bones) {
    const Vec3 hinge = Normalize(Cross(side, Normalize(bones.upper)));
    return hinge != kZero ? hinge : AnyPerpendicular(bones.upper);
}

std::optional<Vec3> AnatomicalSide(Transform& upper) {
    using enum HumanBone;
    const Ref<Animator> animator = upper.GetComponentInParent<Animator>(Inactive::Include);
    const HumanBone bone = animator ? animator->BoneOf(upper) : LastBone;
    const bool leg = bone == LeftUpperLeg || bone == RightUpperLeg, arm = bone == LeftUpperArm || bone == RightUpperArm;
    if (!leg && !arm) return std::nullopt;
    return animator->GetAvatar()->StandardAxes(bone) * (leg ? kForward : kBack);
}

/// Rolls the frame about its z, which runs from the limb's root to its tip, until the joint points at the goal.
Quat Steer(Quat frame, Vec3 toGoalInLengths, float weight) {
    const Vec2 across = (Inverse(frame) * toGoalInLengths).XY();
    const float say = weight * SmoothStep(InverseLerp(kGoalIgnored, kGoalObeyed, Length(across)));
    return frame * Quat::AngleAxis(SignedAngle(Vec2{-1, 0}, across) * say, kForward);
}

}  // namespace

void Limb::SetBones(Ref<Transform> upper, Ref<Transform> lower, Ref<Transform> tip) {
    if (upper == upper_ && lower == lower_ && tip == tip_) return Read();
    *this = {};
    upper_ = upper;
    lower_ = lower;
    tip_ = tip;
    if (!HasBones()) return;
    const TwoBones bones = Measure();
    const Vec3 present = Normalize(Cross(bones.upper, BendAxis(bones, 0.1f)));
    straightSide_ = AnatomicalSide(*upper).value_or(present != kZero ? present : Inverse(upper->Rotation()) * kForward);
    Read();
}

float Limb::FullLength() const {
    return Distance(upper_->Position(), lower_->Position()) + Distance(lower_->Position(), tip_->Position());
}

TwoBones Limb::Measure() const {
    const Quat toUpper = Inverse(Normalize(upper_->Rotation())), lower = Normalize(lower_->Rotation());
    return {toUpper * (lower_->Position() - upper_->Position()),
            Inverse(lower) * (tip_->Position() - lower_->Position()), Normalize(toUpper * lower), hinge_};
}

void Limb::Read() {
    if (!HasBones()) return;
    const TwoBones bones = Measure();
    const Vec3 axis = BendAxis(bones, kStraightDegrees);
    const bool straight = axis == kZero, ours = leftAs_ == PresentJoints();
    joint_ = bones.joint;
    leftAs_ = PresentJoints();
    if (straight && ours && restored_) return;

    if (!straight) {
        hinge_ = axis;
    } else if (!ours) {
        hinge_ = HingeFor(straightSide_, bones);
    }
    anchor_ = upper_->LocalRotation() * Quat::Look(bones.Span(), hinge_);
    steered_.reset();
    restored_ = false;
}

void Limb::ReadIfPosedByOthers() {
    if (leftAs_ != PresentJoints()) Read();
}

void Limb::LearnSide(Vec3 goal) {
    if (!HasBones() || !IsUsableTarget(goal)) return;
    const TwoBones bones = Measure();
    const Vec3 side = ProjectOnPlane(upper_->InverseTransformDirection(goal - upper_->Position()), bones.Span());
    if (BendAxis(bones, kStraightDegrees) != kZero || Length(side) <= kGoalObeyed * bones.FullLength()) return;
    straightSide_ = Normalize(side);
    leftAs_.reset();
    Read();
}

void Limb::Restore(const LocalState& state) {
    if (!HasBones()) return;
    ReadIfPosedByOthers();
    state.Restore();
    restored_ |= leftAs_ != PresentJoints();
    leftAs_ = PresentJoints();
}

void Limb::Rest() {
    if (restored_) Read();
}

Quat Limb::FrameTowards(Vec3 direction) {
    const Vec3 anchored = anchor_ * kForward;
    const Quat swing = Quat::FromTo(anchored, direction);
    const Quat frame = swing * anchor_;
    if (Dot(anchored, direction) < 0) {
        const auto [degrees, axis] = ToAngleAxis(swing);
        if (degrees > kAnchorConeDegrees)
            anchor_ = Normalize(Quat::AngleAxis(degrees - kAnchorConeDegrees, axis) * anchor_);
    }
    return frame;
}

// Solving again would add nothing but rounding, which a target that follows the tip would pile up.
bool Limb::LiesIn(Quat frame, Vec3 target, float length) const {
    return Near(tip_->Position(), target, 2e-5f * length) &&
           Angle(upper_->Rotation() * Quat::Look(Measure().Span(), hinge_), frame) < 0.02f;
}

void Limb::Reach(Vec3 target, Ref<Transform> goal, float goalWeight, float blend) {
    if (!HasBones() || !IsUsableTarget(target)) return;
    ReadIfPosedByOthers();
    const float length = FullLength();
    if (length < 1e-6f) return;

    goalWeight = goal && IsUsableTarget(goal->Position()) ? Clamp01(goalWeight) : 0;
    // A goal with part of the weight pulls from the same place each time, or it would win in the end.
    // Taking over mere rounding would make a held pose tremble in its last bits, and be drawn again for ever.
    const bool turned = steered_ && Angle(anchor_, *steered_) > kRoundingDegrees;
    if (turned && (goalWeight == 0 || goalWeight == 1)) anchor_ = Normalize(*steered_);
    steered_.reset();

    const Vec3 root = upper_->Position();
    const Quat parent = ParentRotation(*upper_);
    const float distance = Distance(root, target);
    Quat frame = FrameTowards(distance > 1e-5f * length ? Inverse(parent) * (target - root) : kZero);
    if (goalWeight > 0) {
        steered_ = frame = Steer(frame, Inverse(parent) * (goal->Position() - root) / length, goalWeight);
    }

    if (!restored_ && LiesIn(parent * frame, target, length)) return;

    // Under uneven scale a bone's length changes as it turns. Only then is there more than one pass.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        TwoBones bones = Measure();
        const Quat presentJoint = std::exchange(bones.joint, joint_);
        auto [upper, lower] = SolveTwoBones(bones, parent * frame, distance);
        if (blend < 1) {
            const Quat joint = Slerp(presentJoint, Inverse(upper) * lower, blend);
            upper = Slerp(upper_->Rotation(), upper, blend);
            lower = upper * joint;
        }
        TurnBone(*upper_, upper);
        TurnBone(*lower_, lower);
        if (blend < 1 || distance >= bones.FullLength() || Near(tip_->Position(), target, 1e-4f * length)) break;
    }
    leftAs_ = PresentJoints();
    restored_ = false;
}

void Limb::Describe(Fields& fields) {
    fields("upper", upper_);
    fields("lower", lower_);
    fields("tip", tip_);
    fields("straightSide", straightSide_);
    if (fields.IsLoading()) leftAs_.reset();
}

}  // namespace platform
