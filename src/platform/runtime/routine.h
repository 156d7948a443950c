#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/base/ref.h"

namespace platform {

namespace detail {
struct RunningRoutine;
}

/// Work that spans frames, written as a coroutine and started with `Component::StartRoutine`.
///
///     Routine Lamp::Blink(float seconds) {
///         const ScopedValue dark(intensity_, 0);  // Restored even when the routine is stopped.
///         co_await Seconds(seconds);
///     }
///
/// Take arguments by value, since the caller's are gone after the first wait. A routine may `co_await` another,
/// which then runs as part of it and passes its failure up. A failure that nobody catches is logged.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle caller);
    void await_resume() const;

private:
    friend detail::RunningRoutine;
    explicit Routine(Handle handle) : handle_(handle) {}

    Handle handle_;
};

struct Routine::promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    detail::RunningRoutine* running = nullptr;
    Handle caller;
    std::exception_ptr failure;
};

/// Names a started routine. It may be dropped, or kept beyond the routine's end.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RunningRoutine> routine) : routine_(std::move(routine)) {}

    bool IsRunning() const;

    /// Ends the routine where it waits and runs its destructors. A routine that is stopped from inside its own step
    /// goes on until its next wait.
    void Stop() const;

private:
    std::weak_ptr<detail::RunningRoutine> routine_;
};

/// What a routine awaits; made by the functions below.
struct [[nodiscard]] Wait {
    enum class Point { Update, FixedStep, EndOfFrame };

    Point point = Point::Update;
    std::function<bool()> isOver;
    bool skip = false;

    bool await_ready() const noexcept { return skip; }
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}
};

/// Resumes after the updates of the next frame.
Wait NextFrame();

/// Resumes after all cameras have drawn. Waiting again from there means the end of the next frame.
Wait EndOfFrame();

/// Resumes after the next fixed step.
Wait NextFixedStep();

/// Resumes in the first later frame by which that much `Clock::Time` has passed.
Wait Seconds(double seconds);

namespace detail {
Wait WaitUntil(std::function<bool()> condition);
/// Runs the first step. `keepAlive` lives as long as the routine does.
RoutineHandle StartRoutine(const Object& owner, Routine routine, std::shared_ptr<void> keepAlive = nullptr);
void StopRoutines(const Object& owner);
void ResumeRoutines(Wait::Point point);
}  // namespace detail

/// Goes straight on when the condition holds; otherwise tests it once per frame.
template <class Condition>
Wait Until(Condition condition) {
    static_assert(std::is_trivially_destructible_v<Condition>,
                  "Capture by reference: GCC 12 destroys a lambda inside a co_await expression twice");
    return detail::WaitUntil(condition);
}

}  // namespace platform
