/*
 * Tests the editor's Timer: repeating intervals, late calls that merge, and changes made while a
 * pass over the tasks is under way. Counter objects record how often each callback ran.
 */
#include "common/timers/timer.h"

#include "support/runtime_test.h"

namespace KuvoLab {
namespace {

using EditorTimer = RuntimeTest;

struct Counter : Object {
    void Count() { ++runs; }
    void CountAndAskAgain() {
        Count();
        Timer::CallerLate({this, &Counter::CountAndAskAgain});
    }
    int runs = 0;
};

TEST_F(EditorTimer, AnIntervalCountsFromTheFrameOfItsLastRun) {
    Counter counter;
    const uint64_t id = Timer::SetInterval(0.15f, {&counter, &Counter::Count}, true, 4);
    EXPECT_EQ(id, 1001u);
    RunFrames(3, 0.1);
    EXPECT_EQ(counter.runs, 2);
    // One 0.1 s frame has passed since the last run, and 0.1 / 0.15 is 2/3. Counting from the
    // moment the run was due would give more.
    EXPECT_NEAR(Timer::GetTimer(id)->progress(), 2 / 3.0, 1e-4);
    RunFrames(10, 0.1);
    EXPECT_EQ(counter.runs, 4);
    EXPECT_FALSE(Timer::GetTimer(id));
}

TEST_F(EditorTimer, LateCallsMergeAndMayAskAgain) {
    Counter counter;
    for (int i = 0; i < 3; ++i) Timer::CallerLate({&counter, &Counter::CountAndAskAgain});
    RunFrames(2);
    // Three equal requests count as one, and asking again from inside the call means the next
    // frame, so two frames give two runs.
    EXPECT_EQ(counter.runs, 2);
    Timer::ClearTimer<Counter>();
    RunFrames();
    EXPECT_EQ(counter.runs, 2);
}

TEST_F(EditorTimer, CancellingOrFailingDuringAPassSkipsNoOtherTask) {
    Counter cancelled, survivor;
    Timer::SetInterval(0, {&cancelled, &Counter::Count});
    // Runs between the two intervals: the first has already run once when it is cancelled, and the
    // last must still run in this frame despite the error.
    Timer::SetTimeout(0, [&] {
        Timer::ClearTimer(&cancelled);
        throw Error("failed");
    });
    Timer::SetInterval(0, {&survivor, &Counter::Count});
    RunFrames(2);
    EXPECT_EQ(cancelled.runs, 1);
    EXPECT_EQ(survivor.runs, 2);
    EXPECT_EQ(log.TakeErrors().size(), 1u);
}

}  // namespace
}  // namespace KuvoLab
