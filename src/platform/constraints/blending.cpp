#include "platform/constraints/blending.h"

namespace platform {

Vec3 BlendAxes(Vec3 from, Vec3 to, float weight, AxisMask axes) {
    for (int axis = 0; axis < 3; ++axis) {
        if (axes & (1 << axis)) from[axis] = weight >= 1 ? to[axis] : Lerp(from[axis], to[axis], weight);
    }
    return from;
}

Quat BlendAxes(Quat from, Quat to, float weight, AxisMask axes) {
    if ((axes & kAllAxes) == 0 || weight <= 0) return from;
    // The target takes over the undriven angles of `from` at full weight, so that `weight` is
    // applied once, by the slerp.
    if ((axes & kAllAxes) != kAllAxes) to = Quat::Euler(BlendAxes(from.EulerAngles(), to.EulerAngles(), 1, axes));
    return weight >= 1 ? to : Slerp(from, to, weight);
}

Quat AimRotation(Vec3 aim, Vec3 up, Vec3 direction, Vec3 worldUp) {
    // Read from the right: the inverse takes `aim` to forward, and the other look takes forward to
    // `direction`.
    return Quat::Look(direction, worldUp) * Inverse(Quat::Look(aim, up));
}

}  // namespace platform
