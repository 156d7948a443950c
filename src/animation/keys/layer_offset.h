#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "animation/curves/animation_curve_data.h"
#include "platform/math/scalar.h"
#include "platform/math/vec.h"

namespace Kuvo3 {

/// What one plain channel of a layer adds to the timeline clips at a frame, before the layer's weight. At a key it is
/// the layer's value less what the clips give there; between two keys it eases from the one offset to the other,
/// level where both are equal and held where the earlier key holds its value; outside the keys it is the nearest
/// key's. `frame` counts a key at its own whole frame as the earlier of the two. `clips(x, value)` is what the clips
/// give the channel at key frame x, where the layer holds `value`. None for a curve without keys.
///
/// A template, so that sampling passes its look-up without wrapping it on every frame.
template <class Clips>
std::optional<float> LayerOffset(const AnimationCurveData& curve, float frame, const Clips& clips) {
    const auto& keys = curve.keyMap;
    const auto next = keys.upper_bound(platform::ToInt(std::trunc(frame)));
    const auto at = next == keys.begin() ? keys.end() : std::prev(next);
    const auto offset = [&](int x) {
        const float value = curve.GetCurve().Evaluate(static_cast<float>(x) / 24);
        return value - clips(x, value);
    };
    if (at == keys.end() && next == keys.end()) return std::nullopt;
    if (at == keys.end()) return offset(next->first);
    if (next == keys.end()) return offset(at->first);
    // The layer's tangents shape its own values, which rode on the clips when they were keyed; taken as slopes of
    // the offset, they would bend it away between two keys that lift the object alike.
    const bool held = !std::isfinite(at->second.outtangant() + next->second.intangent());
    const float leave = held ? std::numeric_limits<float>::infinity() : 0;
    const platform::Curve between{{static_cast<float>(at->first) / 24, offset(at->first), 0, leave},
                                  {static_cast<float>(next->first) / 24, offset(next->first), 0, 0}};
    return between.Evaluate(frame / 24);
}

/// Whether a layer's Euler angles at a key are the clips' there, so that the layer turns nothing at that key.
inline bool SameAngles(platform::Vec3 layer, platform::Vec3 clips) {
    return platform::LengthSquared(layer - clips) < 9.99999944e-11f;
}

}  // namespace Kuvo3
