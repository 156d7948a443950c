#pragma once

#include "platform/ik/bone_state.h"
#include "platform/ik/two_bone.h"

namespace platform {

/// The three bones of an arm or a leg, and the memory of the side to which it bends: the core of every solver that
/// moves one.
///
/// The side is remembered relative to the limb's parent. It outlasts `Restore` and a pass through full stretch, and is
/// read again whenever somebody else has posed the limb. Lengths are measured in every solve.
class Limb {
public:
    /// A humanoid's straight knees bend forward and its elbows back; any other limb bends as it does now.
    void SetBones(Ref<Transform> upper, Ref<Transform> lower, Ref<Transform> tip);
    bool HasBones() const { return upper_ && lower_ && tip_; }

    Transform& Upper() const { return *upper_; }
    Transform& Lower() const { return *lower_; }
    Transform& Tip() const { return *tip_; }
    float FullLength() const;

    /// Takes the side and the twist of the lower bone from the present pose. A straight limb keeps its side.
    void Read();
    /// Gives a straight limb the side towards `goal`, from now on, without turning a bone.
    void LearnSide(Vec3 goal);
    /// Writes a state that includes this limb's bones without forgetting the side.
    void Restore(const LocalState& state);

    /// Brings the tip to `target`, or points at it when it is out of reach. The middle joint goes `goalWeight` of the
    /// way round towards `goal`, if there is one. The bones go `blend` of the way to the solution.
    void Reach(Vec3 target, Ref<Transform> goal, float goalWeight, float blend = 1);
    /// In place of `Reach`, in a solve that leaves the limb as it is.
    void Rest();

    void Describe(Fields& fields);

private:
    /// The local rotations of the upper and the lower bone.
    using Joints = std::pair<Quat, Quat>;

    Joints PresentJoints() const { return {upper_->LocalRotation(), lower_->LocalRotation()}; }
    TwoBones Measure() const;
    void ReadIfPosedByOthers();
    Quat FrameTowards(Vec3 direction);
    bool LiesIn(Quat frame, Vec3 target, float length) const;

    Ref<Transform> upper_, lower_, tip_;
    Vec3 straightSide_;  // In the upper bone's space.

    // What `Read` found. Solving from these makes the result independent of the default state, which may be stale.
    Quat joint_;
    Vec3 hinge_;

    // Frames as `SolveTwoBones` takes them, in the parent's space.
    Quat anchor_;
    std::optional<Quat> steered_;  // The last one solved, if a goal had a say in it.

    std::optional<Joints> leftAs_;
    bool restored_ = false;
};

}  // namespace platform
