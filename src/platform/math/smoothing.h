#pragma once

#include "platform/math/vec.h"

namespace platform {

/// One step of a critically damped spring that brings a number or a vector most of the way to `target` within
/// `smoothTime` seconds. `velocity` carries the motion from step to step. The step is exact, so the path does not
/// depend on the frame rate.
template <class T>
T SmoothDamp(T current, T target, T& velocity, float smoothTime, float deltaTime) {
    const float stiffness = 2 / std::max(smoothTime, 1e-4f);
    const float decay = std::exp(-stiffness * deltaTime);
    const T offset = current - target;
    const T drift = (velocity + offset * stiffness) * deltaTime;
    velocity = (velocity - drift * stiffness) * decay;
    return target + (offset + drift) * decay;
}

}  // namespace platform
