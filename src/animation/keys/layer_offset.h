#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "animation/curves/animation_curve_data.h"
#include "animation/curves/animation_node.h"
#include "platform/math/quat.h"
#include "platform/math/scalar.h"
#include "platform/math/vec.h"

namespace Kuvo3 {

/// What one plain channel of a layer adds to the timeline clips at a frame, before the layer's weight. At a key it is
/// the layer's value less what the clips give there; between two keys it eases from the one offset to the other,
/// level where both are equal, held where the earlier key holds its value, and straight from or to a key that runs
/// straight to its neighbours; outside the keys it is the nearest key's. `frame` counts a key at its own whole frame as
/// the earlier of the two. `clips(x, value)` is what the clips give the channel at key frame x, where the layer holds
/// `value`. None for a curve without keys.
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
    const float from = offset(at->first), to = offset(next->first);
    const float begin = static_cast<float>(at->first) / 24, end = static_cast<float>(next->first) / 24;
    const float straight = (to - from) / (end - begin);
    const auto isStraight = [](const pb::KuvoKeyframe& key) { return key.tangentmode() == pb::KuvoKeyframe::LINEAR; };
    const float leave = held ? std::numeric_limits<float>::infinity() : isStraight(at->second) ? straight : 0;
    const float arrive = isStraight(next->second) ? straight : 0;
    const platform::Curve between{{begin, from, 0, leave}, {end, to, arrive, 0}};
    return between.Evaluate(frame / 24);
}

/// Whether a layer's Euler angles at a key are the clips' there, so that the layer turns nothing at that key.
inline bool SameAngles(platform::Vec3 layer, platform::Vec3 clips) {
    return platform::LengthSquared(layer - clips) < 9.99999944e-11f;
}

/// The turn of a layer's angles from the clips' at `share` of the way from one key to the next, where the layer's
/// angles are `layer1` and the clips' `clips1` at the first key and `layer2` and `clips2` at the second. Both run as
/// typed, so that keys three quarters of a turn apart turn that far, as they do without clips, rather than a quarter
/// turn back.
inline platform::Quat TurnBetween(platform::Vec3 layer1, platform::Vec3 clips1, platform::Vec3 layer2,
                                  platform::Vec3 clips2, float share) {
    using platform::Quat;
    return Inverse(Quat::Euler(Lerp(clips1, clips2, share))) * Quat::Euler(Lerp(layer1, layer2, share));
}

/// What a layer's Euler curves turn the clips' rotation by at a whole frame, before the layer's weight, as sampling
/// mixes them: at a key, the turn from the clips' angles there to the layer's; between two keys, running from the one
/// turn to the other as `TurnBetween` does; outside the keys, the nearest key's. An axis without a curve keeps its
/// angle in `present`. `clips(x, key, value)` is what the clips give the curve named `key` at key frame x, where the
/// layer holds `value`. None where the layer turns nothing.
template <class Clips>
std::optional<platform::Quat> LayerTurn(const AnimationNode& node, int frame, platform::Vec3 present,
                                        const Clips& clips) {
    using platform::Quat;
    static const std::string kKeys[] = {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"};
    platform::Vec3 layer1 = present, clips1 = present, layer2 = present, clips2 = present;
    std::optional<int> from, to;
    for (int axis = 0; axis < 3; ++axis) {
        const auto found = node.curves.find(kKeys[axis]);
        if (found == node.curves.end()) continue;
        const AnimationCurveData& curve = found->second;
        const auto after = curve.keyMap.upper_bound(frame);
        const std::optional<int> last =
            after == curve.keyMap.begin() ? std::nullopt : std::optional(std::prev(after)->first);
        const std::optional<int> next = after == curve.keyMap.end() ? std::nullopt : std::optional(after->first);
        const auto at = [&](int x, platform::Vec3& layer, platform::Vec3& mixed) {
            layer[axis] = curve.GetCurve().Evaluate(static_cast<float>(x) / 24);
            mixed[axis] = clips(x, kKeys[axis], layer[axis]);
        };
        if (last && next) {
            at(*last, layer1, clips1);
            at(*next, layer2, clips2);
            from = last, to = next;
        } else if (last || next) {
            at(last ? *last : *next, layer1, clips1);
        }
    }
    if (SameAngles(layer1, clips1) && SameAngles(layer2, clips2)) return std::nullopt;
    if (!from) return Inverse(Quat::Euler(clips1)) * Quat::Euler(layer1);
    return TurnBetween(layer1, clips1, layer2, clips2,
                       static_cast<float>(frame - *from) / static_cast<float>(*to - *from));
}

}  // namespace Kuvo3
