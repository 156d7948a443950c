#pragma once

#include "platform/ik/ik_component.h"
#include "platform/ik/limb.h"

namespace platform {

/// Places a leg by its toe, and can roll the foot over it. See `IkComponent` for the operations.
class LegSolver {
public:
    float weight = 1;  ///< Of the position.
    float rotationWeight = 1;

    /// Where the toe is to be. `target`, when set, overwrites the other two.
    Ref<Transform> target;
    Vec3 position;
    Quat rotation;

    Ref<Transform> bendGoal;
    float bendGoalWeight = 0;

    /// Draws the ankle this way in the world, whatever the weights, while the toe keeps its position and rotation.
    /// Where the leg is too short to follow, the foot turns all the same and the toe lifts instead.
    Vec3 heelOffset;

    /// Also initiates. The pelvis is the thigh's parent, and is never moved. The toe may be any child of the foot.
    void SetChain(Ref<Transform> thigh, Ref<Transform> calf, Ref<Transform> foot, Ref<Transform> toe);

    void Initiate();
    void StoreDefaultLocalState() { defaults_.Store(); }
    void FixTransforms() { leg_.Restore(defaults_); }
    void Solve();
    bool HasWeight() const { return weight > 0 || rotationWeight > 0 || heelOffset != kZero; }

    void Describe(Fields& fields);

private:
    Limb leg_;
    Ref<Transform> toe_;
    LocalState defaults_;
};

class LegIk final : public IkComponent<LegSolver, SolveOrder::Limbs> {};

}  // namespace platform
