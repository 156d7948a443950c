#pragma once

#include "platform/ik/bone_state.h"
#include "platform/scene/scene_object.h"

namespace platform {

class FullBodySolver;

/// Lets the collar bones follow the hands of the `FullBodyIk` on the same object: up, forward and back, never down.
class ShoulderRotator final : public Component {
public:
    float weight = 1;

    void Describe(Fields& fields) override;

private:
    friend FullBodySolver;

    void OnStart() override;
    /// Between the torso and the limbs. True when a shoulder followed its hand.
    bool TurnShoulders(FullBodySolver& solver);

    std::array<PassingTurn, 2> turns_;
};

}  // namespace platform
