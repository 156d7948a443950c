#pragma once

#include "core/prelude.h"
#include "platform/math/shapes.h"

/// The maths of moving a view with a desktop mouse, as desktop 3D tools do: what lies under the pointer stays under it.
namespace Kuvo3::PointerNavigation {

/// The share of the way to the point under the pointer that one wheel notch moves the view. Notches away from the
/// user go in, towards the user out; turning in and then out by the same notches comes back exactly.
float WheelShare(float notches);

/// How far the view must move, without turning, so that `anchor` lies on `pointerRay` again: the ray that leaves the
/// view through the pointer, from where the view is now. `forward` is the view's direction. The move keeps the anchor's
/// depth, so the picture pans without zooming, in perspective and in orthographic views alike.
Vec3 PanKeepingUnderPointer(Vec3 viewPosition, Vec3 forward, const Ray& pointerRay, Vec3 anchor);

/// The point of `pointerRay` at the depth `depth` in front of a view at `viewPosition` looking along `forward`; the
/// ray's origin when the ray runs across the view.
Vec3 PointAtDepth(Vec3 viewPosition, Vec3 forward, const Ray& pointerRay, float depth);

}  // namespace Kuvo3::PointerNavigation
