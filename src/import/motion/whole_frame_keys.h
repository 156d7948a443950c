#pragma once

#include <span>
#include <vector>

namespace Kuvo3 {

/// A key of one curve at its own time, counted in timeline frames, which need not be whole.
struct TimedKey {
    double frame = 0;
    float value = 0;
};

/// A key on a whole timeline frame.
struct FrameKey {
    int frame = 0;
    float value = 0;
};

/// Puts keys onto whole timeline frames, one a frame at most, as the timeline keeps them: each goes to the frame
/// nearest its time. They may come in any order (a motion file keeps them as its author's tool wrote them); of two at
/// one time, the one given later counts as the later. A source that counts more frames a second than the timeline can
/// bring two keys onto one frame. Then, where a frame beside it is free, one of the two moves there, less than a frame
/// from its own time: the later one to the frame after, else the earlier one to the frame before. Where neither is
/// free, the key that shapes the curve more stays: the one farther from the straight line between the keys on
/// either side of the pair, so that a blink keeps its peak; the later one when they are alike.
std::vector<FrameKey> PlaceOnWholeFrames(std::span<const TimedKey> keys);

}  // namespace Kuvo3
