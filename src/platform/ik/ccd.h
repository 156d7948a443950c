#pragma once

#include <span>

#include "platform/math/quat.h"

namespace platform {

class RotationLimit;

/// A joint of a chain for the length of one solve.
struct ChainJoint {
    Vec3 position;        ///< In the world.
    Quat parentRotation;  ///< In the world. The parent need not be the joint before.
    Quat localRotation;
    float weight = 1;  ///< The part of each turn that it makes.
    const RotationLimit* limit = nullptr;
};

/// Cyclic coordinate descent: turns each joint in turn, from the tip to the root, so that the last joint nears
/// `target`. Makes at least one such sweep, and stops once that joint is within `tolerance` metres.
void SolveChain(std::span<ChainJoint> joints, Vec3 target, int maxIterations, float tolerance);

}  // namespace platform
