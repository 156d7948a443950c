#pragma once

#include "core/prelude.h"

// Orders for sorting. `Compare` gives a negative number, zero or a positive one, and each comparer is also the
// "comes before" test that the standard algorithms take.

namespace Kuvo3 {

/// Frames of a preset by their names. Those that are two numbers, such as "1_10" or "2-1", go in numeric order. All
/// others come before them, in descending order.
struct DIYFrameComparer {
    static int Compare(const pb::DIYFrame& x, const pb::DIYFrame& y);
    bool operator()(const pb::DIYFrame& x, const pb::DIYFrame& y) const { return Compare(x, y) < 0; }
};

}  // namespace Kuvo3
