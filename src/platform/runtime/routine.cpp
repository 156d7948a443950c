#include "platform/runtime/routine.h"

#include <optional>
#include <vector>

#include "platform/base/engine_local.h"
#include "platform/base/error.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/when_called.h"

namespace platform {

/// A started routine, with the chain of routines that it is awaiting.
struct detail::RunningRoutine : std::enable_shared_from_this<detail::RunningRoutine> {
    RunningRoutine(const Object& owner, Routine routine, std::shared_ptr<void> keepAlive)
        : owner(owner), keepAlive(std::move(keepAlive)), outermost(std::move(routine)), innermost(outermost->handle_) {
        innermost.promise().running = this;
    }

    bool IsRunning() const { return outermost && !stopped; }

    /// Runs up to the next wait, going down into awaited routines and up out of finished ones.
    void Step() {
        wait.reset();
        stepping = true;
        while (!wait && !stopped) {
            if (!innermost.done()) {
                innermost.resume();
            } else if (innermost.promise().caller) {
                innermost = innermost.promise().caller;
            } else {
                Guarded([this] { outermost->await_resume(); });
                stopped = true;
            }
        }
        stepping = false;
        if (stopped) Stop();
    }

    void Stop() {
        stopped = true;
        if (stepping) return;
        // Destructors may come back here, so the frame is destroyed only after this object has let go of it.
        const std::shared_ptr<void> captures = std::move(keepAlive);
        const std::optional<Routine> frame = std::move(outermost);
        outermost.reset();
        wait.reset();
    }

    Ref<const Object> owner;
    std::shared_ptr<void> keepAlive;
    std::optional<Routine> outermost;
    Routine::Handle innermost;
    std::optional<Wait> wait;
    uint64_t waitingSincePass = 0;
    uint64_t waits = 0;  ///< Counts the waits, so that a late callback cannot resume a later one.
    int64_t waitingSinceFrame = 0;
    bool stepping = false;
    bool stopped = false;
};

namespace {

using detail::RunningRoutine;

struct Routines {
    std::vector<std::shared_ptr<RunningRoutine>> all;
    uint64_t pass = 0;
};

bool IsDue(RunningRoutine& routine, Wait::Point point) {
    if (!routine.IsRunning() || !routine.wait || routine.wait->point != point) return false;
    if (routine.waitingSincePass == EngineLocal<Routines>().pass) return false;
    if (point == Wait::Point::Update && routine.waitingSinceFrame == Clock::Frame()) return false;
    if (!routine.wait->isOver) return true;

    bool isOver = false;
    routine.stepping = true;  // The condition may stop its own routine, and must not be destroyed while it runs.
    const bool failed = !Guarded([&] { isOver = routine.wait->isOver(); });
    routine.stepping = false;
    if (failed || routine.stopped) routine.Stop();
    return isOver && routine.IsRunning();
}

}  // namespace

void Routine::await_suspend(Handle caller) {
    handle_.promise().caller = caller;
    handle_.promise().running = caller.promise().running;
    handle_.promise().running->innermost = handle_;
}

void Routine::await_resume() const {
    if (handle_.promise().failure) std::rethrow_exception(handle_.promise().failure);
}

void Wait::await_suspend(Routine::Handle routine) {
    RunningRoutine& running = *routine.promise().running;
    running.wait = std::move(*this);
    ++running.waits;
    running.waitingSincePass = EngineLocal<Routines>().pass;
    running.waitingSinceFrame = Clock::Frame();
}

void WhenCalled::await_suspend(Routine::Handle routine) {
    RunningRoutine& running = *routine.promise().running;
    // A wait that never ends by itself: only the callback resumes it.
    Wait{.isOver = [] { return false; }}.await_suspend(routine);
    const auto resume = [weak = running.weak_from_this(), wait = running.waits, called = std::make_shared<bool>()] {
        if (std::exchange(*called, true)) return;
        const std::shared_ptr<RunningRoutine> resumed = weak.lock();
        if (!resumed || !resumed->IsRunning() || resumed->waits != wait || !resumed->wait) return;
        // An owner destroyed since the wait ends its routines, whether or not the frame's routines have come by.
        if (!resumed->owner) return resumed->Stop();
        // Called from within `start`, the routine has not yet left its step, which goes straight on without the wait.
        if (resumed->stepping) return resumed->wait.reset();
        resumed->Step();
    };
    try {
        start(resume);
    } catch (...) {
        // The failure passes into the routine, which must not be left waiting for a call that will not come.
        running.wait.reset();
        throw;
    }
}

bool RoutineHandle::IsRunning() const {
    const auto routine = routine_.lock();
    return routine && routine->IsRunning();
}

void RoutineHandle::Stop() const {
    if (const auto routine = routine_.lock()) routine->Stop();
}

Wait NextFrame() { return {}; }

Wait EndOfFrame() { return {.point = Wait::Point::EndOfFrame}; }

Wait NextFixedStep() { return {.point = Wait::Point::FixedStep}; }

Wait Seconds(double seconds) {
    // Thirty frames of 1/60 s must count as half a second, although their sum falls short in the last digit.
    return {.isOver = [end = Clock::Time() + seconds - 1e-6] { return Clock::Time() >= end; }};
}

Wait detail::WaitUntil(std::function<bool()> condition) {
    const bool holds = condition();
    return {.isOver = std::move(condition), .skip = holds};
}

RoutineHandle detail::StartRoutine(const Object& owner, Routine routine, std::shared_ptr<void> keepAlive) {
    if (!owner.IsAlive()) return {};
    const auto running = std::make_shared<RunningRoutine>(owner, std::move(routine), std::move(keepAlive));
    EngineLocal<Routines>().all.push_back(running);
    running->Step();
    return RoutineHandle(running);
}

void detail::StopRoutines(const Object& owner) {
    auto& all = EngineLocal<Routines>().all;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i]->owner.Get() == &owner) all[i]->Stop();
    }
}

void detail::ResumeRoutines(Wait::Point point) {
    Routines& routines = EngineLocal<Routines>();
    ++routines.pass;
    for (size_t i = 0; i < routines.all.size(); ++i) {
        RunningRoutine& routine = *routines.all[i];
        if (!routine.owner) routine.Stop();
        if (IsDue(routine, point)) routine.Step();
    }
    std::erase_if(routines.all, [](const auto& routine) { return !routine->IsRunning(); });
}

}  // namespace platform
