#pragma once

#include <functional>
#include <optional>

#include "platform/math/vec.h"

namespace Kuvo3 {

class AnimationCurveData;

/// What one plain channel of a layer adds to the timeline clips at a frame, before the layer's weight. At a key it is
/// the layer's value less what the clips give there; between two keys it eases from the one offset to the other,
/// level where both are equal and held where the earlier key holds its value; outside the keys it is the nearest
/// key's. `frame` counts a key at its own whole frame as the earlier of the two. `clips(x, value)` is what the clips
/// give the channel at key frame x, where the layer holds `value`. None for a curve without keys.
std::optional<float> LayerOffset(const AnimationCurveData& curve, float frame,
                                 const std::function<float(int, float)>& clips);

/// Whether a layer's Euler angles at a key are the clips' there, so that the layer turns nothing at that key.
inline bool SameAngles(platform::Vec3 layer, platform::Vec3 clips) {
    return platform::LengthSquared(layer - clips) < 9.99999944e-11f;
}

}  // namespace Kuvo3
