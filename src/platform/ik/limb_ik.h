#pragma once

#include "platform/ik/ik_component.h"
#include "platform/ik/limb.h"

namespace platform {

/// What decides the side to which a limb bends.
enum class BendModifier {
    Parent,  ///< The side to which it last bent, turning with the limb's parent.
    Goal,    ///< The bend goal while there is one.
};

/// Brings the tip of one arm or leg to a position and a rotation. See `IkComponent` for the operations.
class LimbSolver {
public:
    float weight = 1;  ///< Of the position.
    float rotationWeight = 1;

    Ref<Transform> target;  ///< When set, it overwrites `position` and `rotation`.
    Vec3 position;
    Quat rotation;

    BendModifier bendModifier = BendModifier::Goal;
    float bendModifierWeight = 1;
    Ref<Transform> bendGoal;

    /// Also initiates.
    void SetChain(Ref<Transform> upper, Ref<Transform> lower, Ref<Transform> tip);

    void Initiate();
    void StoreDefaultLocalState() { defaults_.Store(); }
    void FixTransforms() { limb_.Restore(defaults_); }
    void Solve();
    bool HasWeight() const { return weight > 0 || rotationWeight > 0; }

    void Describe(Fields& fields);

private:
    Limb limb_;
    LocalState defaults_;
};

class LimbIk final : public IkComponent<LimbSolver, SolveOrder::Limbs> {};

}  // namespace platform
