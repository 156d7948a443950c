/*
 * Checks how coroutines tied to a component start, wait, stop and fail, and how work on other
 * threads hands its answers back to the main one. A test starts a routine, moves time on through
 * RunFrames, and compares what the routine noted in locals that its lambda captured by reference.
 * Waits for time or for a worker end during a frame, so the number of frames between two checks is
 * part of what is tested. The last test builds its own Runtime objects, since it needs two in a
 * row.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/scoped.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/when_called.h"
#include "platform/runtime/worker.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;

class Routines : public RuntimeTest {
protected:
    // The test framework builds a new fixture for each test, so a test may destroy this owner
    // without harm to the next.
    Ref<Component> owner = SceneObject::Create()->AddComponent<Component>();
};

TEST_F(Routines, StartAtOnceAndResumeInTheFrameThatEachWaitNames) {
    std::vector<int64_t> frames;
    bool open = false;
    const RoutineHandle routine = owner->StartRoutine([&]() -> Routine {
        const auto note = [&] { frames.push_back(Clock::Frame()); };
        note();
        co_await NextFrame();
        note();
        // Frame 1 still has its end to come, so this resumes in frame 1 itself; the second such
        // wait goes on to the end of frame 2.
        co_await EndOfFrame();
        note();
        co_await EndOfFrame();
        note();
        // Half a second is 30 default frames of 1/60 s, so a wait begun in frame 2 ends in frame
        // 32.
        co_await Seconds(0.5);
        note();
        // A condition that already holds costs no frame, which is why 32 is noted twice.
        co_await Until([] { return true; });
        note();
        co_await Until([&] { return open; });
        note();
    });
    // Leaves the routine at its last condition in frame 40. The flag is set after that, so frame
    // 41 is the first to find it true.
    RunFrames(40);
    open = true;
    EXPECT_TRUE(routine.IsRunning());
    RunFrames();
    EXPECT_THAT(frames, ElementsAre(0, 1, 1, 2, 32, 32, 41));
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(Routines, FixedStepsComeFiftyTimesASecondButDoNotPileUpAfterAStall) {
    int steps = 0;
    owner->StartRoutine([&]() -> Routine {
        for (;; ++steps) co_await NextFixedStep();
    });
    // Ten frames of 0.1 s make one second, which holds 50 steps of 0.02 s.
    RunFrames(10, 0.1);
    EXPECT_EQ(steps, 50);
    // An hour would hold 180000 steps, but the one long frame runs 16 of them.
    RunFrames(1, 3600);
    EXPECT_EQ(steps, 66);
}

// Keeps the value changed until the coroutine is unwound. The wait is far longer than the tests
// run, so a stop has to end it. The value is held by reference and must outlive the routine.
Routine Hold(int& value, int held) {
    const ScopedValue guard(value, held);
    co_await Seconds(100);
}

TEST_F(Routines, StoppingRunsTheScopeGuardsOfNestedRoutines) {
    int outer = 0, inner = 0;
    const auto nested = [&]() -> Routine {
        const ScopedValue guard(outer, 1);
        co_await Hold(inner, 2);
        ADD_FAILURE() << "A stopped routine went on";
    };
    const RoutineHandle routine = owner->StartRoutine(nested);
    RunFrames();
    // The outer guard adds 1 and the inner one 2. The sum of 0 right after Stop shows that both
    // coroutines were unwound within that call, without another frame.
    EXPECT_EQ(outer + inner, 3);
    routine.Stop();
    EXPECT_EQ(outer + inner, 0);

    owner->StartRoutine(nested);
    // Destroying the owner must unwind both coroutines just as Stop does, before a further frame
    // runs.
    owner->GetObject().DestroyNow();
    EXPECT_EQ(outer + inner, 0);
    RunFrames();
}

TEST_F(Routines, OneThatDestroysItsOwnerEndsAtItsNextWait) {
    int state = 0, reached = 0;
    owner->StartRoutine([&]() -> Routine {
        const ScopedValue guard(state, 1);
        co_await NextFrame();
        // The routine is running at this moment, so it is not cut off here but at its next
        // co_await: reached gets to 1 and not 2, and the guard puts state back to 0.
        owner->GetObject().DestroyNow();
        reached = 1;
        co_await NextFrame();
        reached = 2;
    });
    RunFrames(3);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(state, 0);
}

// A routine that waits for a callback goes on inside that call, and at once when the work ends within its start; no
// frame resumes it meanwhile, and a second call, or one after the routine or its owner has gone, does nothing.
TEST_F(Routines, AWaitForACallbackGoesOnInsideThatCall) {
    std::vector<std::string> order;
    std::function<void()> resume;
    const RoutineHandle routine = owner->StartRoutine([&]() -> Routine {
        WhenCalled atOnce{[](std::function<void()> done) { done(); }};
        co_await atOnce;
        order.push_back("at once");
        WhenCalled later{[&](std::function<void()> done) { resume = std::move(done); }};
        co_await later;
        order.push_back("resumed");
        WhenCalled last{[&](std::function<void()> done) { resume = std::move(done); }};
        co_await last;
        order.push_back("a stopped routine went on");
    });
    EXPECT_THAT(order, ElementsAre("at once"));
    RunFrames(3);
    EXPECT_THAT(order, ElementsAre("at once"));

    // A copy, because this call runs the routine on to its last wait, which assigns a new callback
    // to resume while the old one is still being called.
    const std::function<void()> first = resume;
    first();
    order.push_back("after the call");
    // This callback has done its work; it must not wake the routine from the last wait, which
    // belongs to another callback.
    first();
    RunFrames(3);
    EXPECT_THAT(order, ElementsAre("at once", "resumed", "after the call"));
    EXPECT_TRUE(routine.IsRunning());
    routine.Stop();
    resume();
    EXPECT_THAT(order, ElementsAre("at once", "resumed", "after the call"));

    owner->StartRoutine([&]() -> Routine {
        WhenCalled later{[&](std::function<void()> done) { resume = std::move(done); }};
        co_await later;
        order.push_back("a routine went on without its owner");
    });
    owner->GetObject().DestroyNow();
    resume();
    EXPECT_THAT(order, ElementsAre("at once", "resumed", "after the call"));
}

// Throws after a frame, so that the failure arises on resumption and not within StartRoutine.
Routine FailLater() {
    co_await NextFrame();
    throw Error("late");
}

TEST_F(Routines, AFailurePassesUpToTheCallerAndIsLoggedWhenNobodyCatchesIt) {
    bool caught = false;
    owner->StartRoutine([&]() -> Routine {
        try {
            co_await FailLater();
        } catch (const Error&) {
            caught = true;
        }
        co_await FailLater();
    });
    // Frame 1 brings the first failure, which is caught, and begins the second call. Frame 2
    // brings the failure of that one, which ends the routine and is logged.
    RunFrames(2);
    EXPECT_TRUE(caught);
    EXPECT_THAT(log.TakeErrors(), ElementsAre("late"));
}

TEST_F(Routines, WorkRunsOnAnotherThreadAndComesBackToTheMainOne) {
    std::thread::id worker, resumed;
    const RoutineHandle routine = owner->StartRoutine([&]() -> Routine {
        worker = co_await OnWorker([] { return std::this_thread::get_id(); });
        resumed = std::this_thread::get_id();
        // What the job throws comes out of the co_await. Nothing catches it there, so it ends the
        // routine, and with it the loop below, and is logged.
        co_await OnWorker([] { throw Error("unreadable"); });
    });
    while (routine.IsRunning()) RunFrames();
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(resumed, std::this_thread::get_id());
    EXPECT_THAT(log.TakeErrors(), ElementsAre("unreadable"));
}

TEST_F(Routines, AWaitForBackgroundWorkLetsTheNextFrameResumeEveryAwaiter) {
    std::atomic<bool> isGateOpen = false;
    const RoutineHandle routine = owner->StartRoutine([&]() -> Routine {
        // Blocks the worker while the gate is false, so the work is sure to be unfinished when the
        // 100 ms wait gives up.
        auto waiting = OnWorker([&isGateOpen] { isGateOpen.wait(false); });
        co_await waiting;
    });
    EXPECT_FALSE(AwaitBackgroundWork(std::chrono::milliseconds(100)));
    // The value has to change before the notification: a woken wait compares it again and sleeps
    // on if it is still false.
    isGateOpen = true;
    isGateOpen.notify_all();
    ASSERT_TRUE(AwaitBackgroundWork(std::chrono::seconds(10)));
    RunFrames();
    EXPECT_FALSE(routine.IsRunning());
}

TEST_F(Routines, AnswersRunInTheOrderThatTheirWorkBeganNotInTheOrderThatItEnded) {
    std::vector<std::string> heard;
    // Work takes its place in the order when it begins: first, job, last. The answers are posted
    // the other way round, as last, job, first, and one that belongs to no work does not queue
    // behind them.
    const auto first = std::make_unique<BackgroundWork>();
    auto job = OnWorker([&heard] { PostToMainThread([&heard] { heard.push_back("job"); }); });
    const auto last = std::make_unique<BackgroundWork>();
    last->Post([&] { heard.push_back("last"); });
    // Ensures that the job has posted before first does; otherwise the order of posting would be
    // left to chance.
    job.WaitUntilDone();
    first->Post([&] { heard.push_back("first"); });
    PostToMainThread([&] { heard.push_back("of no work"); });
    RunFrames();
    EXPECT_THAT(heard, ElementsAre("of no work", "first", "job", "last"));
}

// A job that hangs holds up one frame, for the longest wait, and says so once; the frames after it go on without it
// until it ends, and a later job is waited for again.
TEST_F(Routines, AHangingJobHoldsUpOneFrameAndIsReportedOnce) {
    Clock::SetStepped(true);
    const ScopeExit realTime([] { Clock::SetStepped(false); });
    std::atomic<bool> isGateOpen = false;
    // Also runs when a failed ASSERT returns early, so that the worker is not left blocked. It is
    // declared after the gate and therefore destroyed before it.
    const ScopeExit openGate([&] {
        isGateOpen = true;
        isGateOpen.notify_all();
    });
    const RoutineHandle routine =
        owner->StartRoutine([&]() -> Routine { co_await OnWorker([&isGateOpen] { isGateOpen.wait(false); }); });
    // Takes real time from steady_clock, as the engine's own Clock is stepped in this test.
    const auto timed = [this](int frames) {
        const auto start = std::chrono::steady_clock::now();
        RunFrames(frames);
        return std::chrono::steady_clock::now() - start;
    };
    EXPECT_GE(timed(1), std::chrono::seconds(19));
    EXPECT_LT(timed(30), std::chrono::seconds(2)) << "every frame after the first waited again";
    const std::vector<std::string> lines = log.TakeLines();
    EXPECT_EQ(std::ranges::count_if(lines, [](const std::string& line) { return line.starts_with("Other threads"); }),
              1);
    EXPECT_TRUE(routine.IsRunning());

    isGateOpen = true;
    isGateOpen.notify_all();
    ASSERT_TRUE(AwaitBackgroundWork(std::chrono::seconds(10)));
    RunFrames();
    EXPECT_FALSE(routine.IsRunning());
    // Once the hanging job has ended, the next one is waited for again: its answer comes in the frame after it.
    bool isAnswered = false;
    const RoutineHandle next = owner->StartRoutine([&]() -> Routine {
        co_await OnWorker([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
        isAnswered = true;
    });
    // Two frames alone could be over long before the 200 ms are, so the answer is there in time
    // because a frame waited for the job.
    RunFrames(2);
    EXPECT_TRUE(isAnswered);
}

TEST(EnginesBackgroundWork, WorkThatOutlivesItsEngineNeitherHoldsUpNorReachesTheNext) {
    std::optional<BackgroundWork> left;
    {
        const CapturedLog log;
        const Runtime first;
        // Begun under the first engine, and kept by the optional beyond the block that destroys
        // that engine.
        left.emplace();
    }
    const CapturedLog log;
    Runtime second;
    // With no time allowed for waiting, true means that the old work is not counted here. The
    // frame below shows that its answer is dropped too.
    EXPECT_TRUE(AwaitBackgroundWork(std::chrono::milliseconds(0)));
    bool isHeard = false;
    left->Post([&] { isHeard = true; });
    second.RunFrame();
    EXPECT_FALSE(isHeard);
}

}  // namespace
}  // namespace platform
