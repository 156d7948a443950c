#pragma once

#include <functional>

#include "platform/runtime/routine.h"

namespace platform {

/// Waits for work that reports its end through a callback. `start` begins the work and hands it `resume`, which the
/// work calls once it has ended, on the main thread, from a later frame or from within `start`. The routine then goes
/// on inside that call, where a chain of callbacks would have gone on, not among the next routines of a frame; a call
/// after the first, or after the routine has stopped, does nothing.
///
///     WhenCalled fetched{[&](std::function<void()> resume) {
///         Fetch(path, [answer, resume](const Reply& got) {
///             *answer = got;
///             resume();
///         });
///     }};
///     co_await fetched;
///
/// What the work writes must outlive the routine, since the work may end after the routine was stopped. Keep it in a
/// variable, as above: GCC 12 may destroy a temporary of a `co_await` expression twice.
struct [[nodiscard]] WhenCalled {
    std::function<void(std::function<void()> resume)> start;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}
};

}  // namespace platform
