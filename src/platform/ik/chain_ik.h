#pragma once

#include "platform/ik/bone_state.h"
#include "platform/ik/ccd.h"
#include "platform/ik/ik_component.h"

namespace platform {

/// Curls a finger, a toe or a spine so that its last bone nears a position, within the `RotationLimit`s on its bones.
/// See `IkComponent` for the operations.
class ChainSolver {
public:
    struct Bone {
        Ref<Transform> transform;
        float weight = 1;

        void Describe(Fields& fields);
    };

    float weight = 1;
    Ref<Transform> target;  ///< When set, it overwrites `position`.
    Vec3 position;

    /// See `SolveChain`.
    int maxIterations = 4;
    float tolerance = 0;

    /// Each bone lies below the one before. The chain then aims at where this one is.
    void AddBone(Ref<Transform> bone, float boneWeight = 1);
    void ClearBones();
    std::span<Bone> Bones() { return bones_; }

    void Initiate();
    void StoreDefaultLocalState() { defaults_.Store(); }
    void FixTransforms() { defaults_.Restore(); }
    void Solve();
    bool HasWeight() const { return weight > 0; }

    void Describe(Fields& fields);

private:
    std::vector<Bone> bones_;
    LocalState defaults_;
    std::vector<ChainJoint> scratch_;
};

/// Solves after the limbs, which carry the fingers, unless it is attached to a `FullBodyIk`: a spine carries the arms.
class ChainIk final : public IkComponent<ChainSolver, SolveOrder::Chains> {
public:
    void Describe(Fields& fields) override;

private:
    friend class FullBodySolver;

    void OnCreate() override;
    void SolveAheadOfBody();
    void SolveStep() override;

    bool attached_ = false;
};

}  // namespace platform
