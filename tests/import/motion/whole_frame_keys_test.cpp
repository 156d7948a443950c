/*
 * Checks how keys at fractional times land on whole frames when two of them round to the same one,
 * by comparing (frame, value) pairs with a table of small cases.
 */
#include "import/motion/whole_frame_keys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Kuvo3 {
namespace {

std::vector<std::pair<int, float>> Placed(const std::vector<TimedKey>& keys) {
    std::vector<std::pair<int, float>> placed;
    for (const FrameKey& key : PlaceOnWholeFrames(keys)) placed.emplace_back(key.frame, key.value);
    return placed;
}

TEST(WholeFrameKeys, TwoKeysOnOneFrameTakeAFreeFrameBesideItOrLeaveTheOneThatStandsOut) {
    using Keys = std::vector<std::pair<int, float>>;
    // In the second case 1.6 and 2.4 both round to 2; frame 3 is free, so the later key goes
    // there. In the third, 3.2 already takes frame 3, so the earlier key falls back to 1.
    const struct {
        const char* what;
        std::vector<TimedKey> keys;
        Keys placed;
    } kCases[] = {
        {"each on its nearest frame", {{0, 1}, {0.8, 2}, {2.4, 3}}, {{0, 1}, {1, 2}, {2, 3}}},
        {"the later moves on to a free frame", {{0, 0}, {1.6, 1}, {2.4, 0}, {4, 0}}, {{0, 0}, {2, 1}, {3, 0}, {4, 0}}},
        {"else the earlier moves back", {{0, 0}, {1.6, 1}, {2.4, 0}, {3.2, 0}}, {{0, 0}, {1, 1}, {2, 0}, {3, 0}}},
        {"in whatever order they come", {{3.2, 0}, {2.4, 0}, {0, 0}, {1.6, 1}}, {{0, 0}, {1, 1}, {2, 0}, {3, 0}}},
        {"with no frame free, a dip stays", {{0.8, 1}, {1.6, 0}, {2.4, 1}, {3.2, 1}}, {{1, 1}, {2, 0}, {3, 1}}},
        {"two at one time, with no room to move a whole frame: the later", {{5, 1}, {5, 2}}, {{5, 2}}},
    };
    for (const auto& [what, keys, placed] : kCases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(Placed(keys), placed);
    }
}

}  // namespace
}  // namespace Kuvo3
