#include "animation/keys/layer_offset.h"

#include <cmath>
#include <limits>

#include "animation/curves/animation_curve_data.h"
#include "platform/math/scalar.h"

namespace Kuvo3 {

std::optional<float> LayerOffset(const AnimationCurveData& curve, float frame,
                                 const std::function<float(int, float)>& clips) {
    const auto& keys = curve.keyMap;
    const int F = ToInt(std::trunc(frame));
    const auto next = keys.upper_bound(F);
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
    const Curve between{{static_cast<float>(at->first) / 24, offset(at->first), 0, leave},
                        {static_cast<float>(next->first) / 24, offset(next->first), 0, 0}};
    return between.Evaluate(frame / 24);
}

}  // namespace Kuvo3
