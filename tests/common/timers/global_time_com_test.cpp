/*
 * Tests the millisecond timers of GlobalTimeCom by running frames of a chosen length, checking
 * when callbacks fire, in what order, and what happens when they change the timer list while it
 * runs.
 */
#include "common/timers/global_time_com.h"

#include "platform/runtime/clock.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class Timers : public EngineTest {
protected:
    GlobalTimeCom& timers = *World::Com<GlobalTimeCom>();
};

TEST_F(Timers, ABurstOfRequestsEndsInOneCall) {
    int calls = 0;
    for (int frame = 0; frame < 50; ++frame) {
        RunFrames(1, 0.02);
        // Each request under the same key restarts the 50 ms wait, and frames of 20 ms never let
        // it run out inside the loop. Afterwards two frames make 40 ms and the third makes 60.
        GlobalTimeCom::RunOnce("refresh", 50, [&] { ++calls; });
    }
    RunFrames(2, 0.02);
    EXPECT_EQ(calls, 0);
    RunFrames(1, 0.02);
    EXPECT_EQ(calls, 1);
    RunFrames(20, 0.02);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timers.RemoveTimerByKey("refresh"));
}

TEST_F(Timers, ALongFrameCountsAs49MillisecondsAndLateRunsDoNotShiftTheNext) {
    EXPECT_FALSE(timers.AddTimer("short", 49, 1, [](int) { ADD_FAILURE(); }));
    std::vector<int64_t> frames;
    const int64_t start = Clock::Frame();
    timers.AddTimer("tick", 110, GlobalTimeCom::kUnlimited, [&](int) { frames.push_back(Clock::Frame() - start); });
    RunFrames(9, 0.3);
    EXPECT_EQ(timers.lastDeltaTime, 49);
    // Each frame counts as 49 ms, and the runs are due at 110, 220, 330 and 440. The totals first
    // reach these at 147, 245, 343 and 441, in frames 3, 5, 7 and 9.
    EXPECT_THAT(frames, ElementsAre(3, 5, 7, 9));
}

TEST_F(Timers, RunNewestFirstAndSurviveCallbacksThatFailRemoveAndAdd) {
    std::string order;
    const auto add = [&](GlobalTimeCom::Key key, std::function<void()> action) {
        GlobalTimeCom::RunOnce(std::move(key), GlobalTimeCom::kEveryFrame, std::move(action));
    };
    add(1, [&] { order += "a"; });
    // The text "1" and the number 1 are different keys, so removing this one leaves the first
    // timer alone.
    add("1", [&] { order += "removed"; });
    add("c", [&] {
        order += "c";
        timers.RemoveTimerByKey("1");
        // Added under the key that is running now, it waits for the next frame.
        add("c", [&] { order += "again"; });
        throw Error("late");
    });
    RunFrames();
    EXPECT_EQ(order, "ca");
    RunFrames(3);
    EXPECT_EQ(order, "caagain");
    EXPECT_THAT(TakeErrors(), ElementsAre("late"));
}

}  // namespace
}  // namespace Kuvo3
