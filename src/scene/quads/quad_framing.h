#pragma once

#include "platform/math/shapes.h"

// How the background picture sits in the view.

namespace Kuvo3 {

/// At `distance`, for a vertical field of view in degrees.
float HalfViewHeight(float fieldOfView, float distance);

/// The scale at which all of a picture of those proportions shows, touching two opposite edges of the view.
platform::Vec3 FitInView(platform::Vec2 picture, platform::Vec2 view);

/// Whether a box on the screen lies within the view, or else reaches far enough into it. The reach along an axis runs
/// from the view's nearer edge to the box's further one. The two reaches span an area which, as a share of the box's
/// own and multiplied by `weight`, must be above `range`.
bool IsEnoughInView(platform::Vec2 centre, platform::Vec2 size, platform::Vec2 view, float weight, float range);

}  // namespace Kuvo3
