#include "viewport/input/pointer_navigation.h"

#include <cmath>

namespace Kuvo3::PointerNavigation {
namespace {

/// What one notch keeps of the distance to the point under the pointer.
constexpr float kKeptPerNotch = 0.85f;

}  // namespace

float WheelShare(float notches) { return 1 - std::pow(kKeptPerNotch, notches); }

Vec3 PointAtDepth(Vec3 viewPosition, Vec3 forward, const Ray& pointerRay, float depth) {
    const float along = Dot(pointerRay.direction, forward);
    if (along < 1e-6f) return pointerRay.origin;
    return pointerRay.PointAt((depth - Dot(pointerRay.origin - viewPosition, forward)) / along);
}

Vec3 PanKeepingUnderPointer(Vec3 viewPosition, Vec3 forward, const Ray& pointerRay, Vec3 anchor) {
    const Vec3 seen = PointAtDepth(viewPosition, forward, pointerRay, Dot(anchor - viewPosition, forward));
    return anchor - seen;
}

}  // namespace Kuvo3::PointerNavigation
