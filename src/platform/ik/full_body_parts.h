#pragma once

#include "platform/ik/biped_references.h"
#include "platform/ik/limb.h"

// The parts of a `FullBodyIk`. They live as long as it does, and others may keep a `Ref` to one.

namespace platform {

/// Draws one bone towards a world pose.
class IkEffector final : public Object {
public:
    /// When set, each solve overwrites `position` and `rotation` from it. Without one the effector holds those.
    Ref<Transform> target;
    Vec3 position;
    Quat rotation;
    float positionWeight = 0;
    float rotationWeight = 0;  ///< Only hands and feet are turned.

    /// Pushes the body, a shoulder or a thigh in the next solve alone, whatever the weight.
    Vec3 positionOffset;

    Ref<Transform> Bone() const { return bone_; }

    /// Takes `position` and `rotation` from the bone.
    void Initiate();

    void Describe(Fields& fields);

private:
    friend class FullBodySolver;

    Ref<Transform> bone_;
};

/// Aims an elbow or a knee. Without a goal the limb keeps the side to which it last bent, whatever the weight.
///
/// A goal turns the limb only while its hand or foot has position weight. Otherwise a new goal just tells a straight
/// limb which way it is to bend from now on.
class BendConstraint final : public Object {
public:
    explicit BendConstraint(Limb& limb) : limb_(limb) {}

    Ref<Transform> bendGoal;
    float weight = 0;

    /// Reads the side from the bones. A straight limb takes it from a goal that has weight, or else keeps it.
    void Initiate();

private:
    friend class LimbChain;

    void NoticeGoal();

    Limb& limb_;
    Ref<Transform> noticed_;
};

/// How a solved limb is written to its bones, and their default state, the shoulder's included.
class LimbMapping final : public Object {
public:
    explicit LimbMapping(Limb& limb) : limb_(limb) {}

    /// At 0 the bones are written neither by a solve nor by `FixTransforms`.
    float weight = 1;
    /// At 1 the hand or foot keeps its world rotation as the limb moves, at 0 its local one. The effector's rotation
    /// comes on top.
    float maintainRotationWeight = 0;

    void Initiate();
    void StoreDefaultLocalState() { defaults_.Store(); }
    void FixTransforms();

private:
    friend class LimbChain;

    Limb& limb_;
    LocalState defaults_;
};

/// One arm or leg.
class LimbChain final : public Object {
    Limb limb_;  // Ahead of the parts that refer to it.

public:
    BendConstraint bend{limb_};
    LimbMapping mapping{limb_};

    /// Reads the limb's shape and side from the bones.
    void Initiate() { limb_.Read(); }

    void Describe(Fields& fields);

private:
    friend class FullBodySolver;

    void SetBones(const BipedReferences::LimbBones& bones);
    /// Before the torso moves.
    void Prepare();
    void Solve(const IkEffector& effector, float solverWeight);

    Quat tipRotation_;
};

}  // namespace platform
