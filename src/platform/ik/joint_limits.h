#pragma once

#include <span>

#include "platform/math/quat.h"

// Each function takes a joint's rotation away from its rest pose and gives the nearest one that is allowed. The axis
// is in the bone's own space and of any length; a zero axis limits nothing. Angles are in degrees.

namespace platform {

class Curve;

/// The axis stays within a cone, and the twist about it within `maxTwist` either way.
Quat LimitToCone(Quat rotation, Vec3 axis, float maxSwing, float maxTwist);

/// Only a turn about the axis is left, from `min` to `max`.
Quat LimitToHinge(Quat rotation, Vec3 axis, float min, float max);

/// The axis stays within the outline through `points`, directions that go once round it in either sense. Fewer than
/// three leave the swing free.
Quat LimitToPolygon(Quat rotation, Vec3 axis, std::span<const Vec3> points, float maxTwist);

/// A cone whose angle is `maxSwing` at the direction of the swing. Looking along the axis, 0 is towards the bone's up
/// (its back, for an axis that is up), 90 left, 180 down and 270 right.
Quat LimitToSpline(Quat rotation, Vec3 axis, const Curve& maxSwing, float maxTwist);

}  // namespace platform
