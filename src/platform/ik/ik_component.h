#pragma once

#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// The order within `Phase::Solvers`: from the hips outwards, so that nothing is moved after it has been placed.
enum class SolveOrder { Pelvis, SpineChains, HeadBend, FullBody, Limbs, Chains, Head };

/// Runs a solver in every frame. The solver is a base, so its settings and operations are the component's own.
///
/// All solvers have a `weight` from 0 to 1 and the same four operations, which work at any time, also while the
/// component does not run:
///  - `Solve` moves the bones. Without bones, or for a target that is not finite, it does nothing.
///  - `StoreDefaultLocalState` records the bones' local positions and rotations.
///  - `FixTransforms` writes them back.
///  - `Initiate` takes the present pose as the starting point and as the default state. Weights and targets stay.
template <class Solver, SolveOrder kOrder>
class IkComponent : public Component, public Solver {
public:
    /// Starts each frame's solve from the default state, restored just ahead of animation. Without it, and while the
    /// solver has no weight, solved poses persist.
    bool fixTransforms = true;

    void Describe(Fields& fields) override {
        fields("fixTransforms", fixTransforms);
        Solver::Describe(fields);
    }

protected:
    void OnCreate() override {
        RunIn(Phase::Animation, &IkComponent::FixStep, std::numeric_limits<int>::min());
        RunIn(Phase::Solvers, &IkComponent::SolveStep, static_cast<int>(kOrder));
    }

    virtual void SolveStep() { Solver::Solve(); }

private:
    void FixStep() {
        if (fixTransforms && Solver::HasWeight()) Solver::FixTransforms();
    }
};

}  // namespace platform
