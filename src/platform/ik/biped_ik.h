#pragma once

#include "platform/ik/biped_references.h"
#include "platform/ik/chain_ik.h"
#include "platform/ik/limb_ik.h"
#include "platform/ik/look_at_ik.h"

namespace platform {

/// Places and turns the hips like a target. Does nothing without one.
class PelvisConstraint final : public Object {
public:
    Ref<Transform> transform;  ///< The hips.
    Ref<Transform> target;
    float positionWeight = 0, rotationWeight = 0;

    void StoreDefaultLocation();
    void FixTransforms() { defaults_.Restore(); }
    void Solve();
    bool HasWeight() const { return target && (positionWeight > 0 || rotationWeight > 0); }

    void Describe(Fields& fields);

private:
    LocalState defaults_;
};

/// A separate solver for each part of a biped, all of weight 0 to begin with. None of them pulls on another. See
/// `IkComponent` for the operations.
class BipedSolvers {
public:
    PelvisConstraint pelvis;
    ChainSolver spine;    ///< Brings the head to a position.
    LookAtSolver aim;     ///< Turns the chest to face a position.
    LookAtSolver lookAt;  ///< Turns the head and the eyes.
    std::array<LimbSolver, kLimbCount> limbs;

    BipedSolvers();

    /// Also initiates.
    void SetReferences(const BipedReferences& references);

    void Initiate();
    void StoreDefaultLocalState();
    /// Restores the parts that have weight.
    void FixTransforms();
    void Solve();
    bool HasWeight() const { return true; }

    void Describe(Fields& fields);

private:
    /// In the order of solving, which the pelvis precedes.
    template <class Action>
    void ForEachSolver(Action action);
};

/// Runs ahead of all other solvers, so that they find the hips in place.
class BipedIk final : public IkComponent<BipedSolvers, SolveOrder::Pelvis> {
public:
    Ref<LimbSolver> GetLimb(LimbId limb) { return {&At(limbs, static_cast<int>(limb)), *this}; }
};

}  // namespace platform
