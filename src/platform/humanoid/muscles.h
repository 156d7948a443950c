#pragma once

#include <string>

#include "platform/humanoid/human_bone.h"
#include "platform/math/vec.h"

// Directions here are those of the ideal T-pose: upright, facing +z, arms level with the palms down, legs straight.

namespace platform {

inline constexpr int kMuscleCount = 95;

/// One way in which a joint moves. At 0 the joint is as in the T-pose; -1 and 1 are the ends of its comfortable range,
/// in the order in which its name gives them ("Down-Up"; a stretch is bent at -1). Equal values on the two sides of
/// the body give mirror images.
struct Muscle {
    std::string name;
    HumanBone bone = HumanBone::LastBone;
    Vec3 axis;  ///< A positive value turns about it. The axes of one bone are at right angles.
    float degreesBelow = 0, degreesAbove = 0;

    float ToAngle(float value) const { return value * (value < 0 ? degreesBelow : degreesAbove); }
    float ToValue(float degrees) const { return degrees / (degrees < 0 ? degreesBelow : degreesAbove); }
};

/// In the order of a pose's values: trunk and head 0 to 20, left and right leg from 21 and 29, left and right arm from
/// 37 and 46, left and right fingers from 55 and 75 with four to a finger.
const std::array<Muscle, kMuscleCount>& Muscles();

/// The index of the muscle with that name, such as "Left Foot Up-Down".
std::optional<int> FindMuscle(std::string_view name);

/// The direction in which each bone points, which is the axis of its twist.
const PerBone<Vec3>& BoneDirections();

}  // namespace platform
