#include "import/motion/whole_frame_keys.h"

#include <algorithm>
#include <cmath>

#include "platform/math/scalar.h"

namespace Kuvo3 {
namespace {

/// A placed key and the key it came from.
struct Placed {
    int frame;
    size_t source;
};

/// How far the key at `at` lies from the straight line between the keys before `first` and after `last`, which stand
/// for the curve without the keys from `first` to `last`. With a key on one side only the line is level with it; with
/// none, nothing stands out.
float Prominence(std::span<const TimedKey> keys, size_t first, size_t last, size_t at) {
    const TimedKey* before = first > 0 ? &keys[first - 1] : nullptr;
    const TimedKey* after = last + 1 < keys.size() ? &keys[last + 1] : nullptr;
    if (!before && !after) return 0;
    if (!before) before = after;
    if (!after) after = before;
    const double span = after->frame - before->frame;
    const double t = span > 0 ? (keys[at].frame - before->frame) / span : 0.5;
    const double line = before->value + t * (after->value - before->value);
    return static_cast<float>(std::abs(keys[at].value - line));
}

}  // namespace

std::vector<FrameKey> PlaceOnWholeFrames(std::span<const TimedKey> given) {
    std::vector<TimedKey> sorted(given.begin(), given.end());
    std::ranges::stable_sort(sorted, {}, &TimedKey::frame);
    const std::span<const TimedKey> keys = sorted;
    const auto nearest = [&](size_t i) { return platform::RoundToInt(keys[i].frame); };
    // No key moves a whole frame or more from its own time.
    const auto fits = [&](size_t i, int frame) { return std::abs(frame - keys[i].frame) < 1; };
    std::vector<Placed> placed;
    placed.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const int frame = nearest(i);
        // A key moved on only ever takes a frame before the next key's own, so only the last one can be in the way.
        if (placed.empty() || placed.back().frame < frame) {
            placed.push_back({frame, i});
            continue;
        }
        Placed& earlier = placed.back();
        const size_t j = earlier.source;
        const bool canGoBack = (placed.size() < 2 || placed[placed.size() - 2].frame < frame - 1) && fits(j, frame - 1);
        const bool canGoOn = (i + 1 == keys.size() || nearest(i + 1) > frame + 1) && fits(i, frame + 1);
        // The later key goes on rather than the earlier one back, so that a key comes late rather than early.
        if (canGoOn) {
            placed.push_back({frame + 1, i});
        } else if (canGoBack) {
            earlier.frame = frame - 1;
            placed.push_back({frame, i});
        } else {
            // Keys of single precision on a straight line stand out from it by a hair, which is no peak.
            const float hair = 1e-5f * std::max({1.0f, std::abs(keys[i].value), std::abs(keys[j].value)});
            if (Prominence(keys, j, i, j) <= Prominence(keys, j, i, i) + hair) earlier.source = i;
        }
    }
    std::vector<FrameKey> result;
    result.reserve(placed.size());
    for (const Placed& key : placed) result.push_back({key.frame, keys[key.source].value});
    return result;
}

}  // namespace Kuvo3
