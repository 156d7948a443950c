#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

#include "platform/runtime/routine.h"

namespace platform {

/// Has `action` run on the main thread early in the next frame; dropped if the runtime ends first. Any thread. What a
/// worker job posts goes with its job, as `BackgroundWork::Post` says; the rest runs first, in the order posted.
void PostToMainThread(std::function<void()> action);

namespace detail {
struct Outstanding;
}

/// Work begun on another thread that will post its result to the main thread, counted from its construction to its
/// destruction. It counts for the engine that was running when it began: work that outlives its engine never holds
/// up the next one. Whatever holds one must post before letting it go.
class BackgroundWork {
public:
    BackgroundWork();
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    /// Has `action` run on the main thread early in the next frame, after what work that began earlier posted, however
    /// the threads happened to finish; dropped if the runtime ends first, or when its engine is no longer the one
    /// running. Any thread.
    void Post(std::function<void()> action) const;

private:
    std::shared_ptr<detail::Outstanding> count_;
    uint64_t order_;  ///< Where it began among its engine's work, from 1.
};

/// Blocks until every job given to the workers and every other `BackgroundWork` of the running engine has ended, so
/// that the next frame takes all of their results, however fast or slow the other threads were. False when `timeout`
/// passed first. A run that waits so before each frame repeats exactly. Main thread.
bool AwaitBackgroundWork(std::chrono::milliseconds timeout);

namespace detail {
/// Begins a new count of background work, for an engine that starts: what the one before began is no longer waited
/// for.
void CountWorkAnew();
void SubmitToWorker(std::function<void()> job);
void RunPostedActions();
void StopWorkers();
}  // namespace detail

/// Work that runs on a worker thread, and its result. A routine awaits it; other code polls it.
template <class Result>
class [[nodiscard]] Task {
public:
    explicit Task(std::future<Result> result) : result_(std::move(result)) {}

    bool IsDone() const { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    /// Blocks until the work is done, or dropped; at once after `Take`.
    void WaitUntilDone() const {
        if (result_.valid()) result_.wait();
    }

    /// Blocks until the work is done, and gives its result or throws its failure. Only once.
    Result Take() { return result_.get(); }

    // Never ready at once: the routine resumes in a later frame however quick the worker is.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) {
        Wait{.isOver = [this] { return IsDone(); }}.await_suspend(routine);
    }
    Result await_resume() { return Take(); }

private:
    std::future<Result> result_;
};

/// Starts `work` on a worker thread. It takes and returns plain data: it must not touch a scene object or a `Ref`,
/// and must own what it captures, because it runs to its end even when the routine that awaits it is stopped.
///
///     auto reading = OnWorker([path] { return ReadModel(path); });
///     const Model model = co_await reading;
///
/// Name the task as here: GCC 12 destroys a capturing lambda twice when it is written inside a `co_await` expression.
template <class Work>
Task<std::invoke_result_t<Work&>> OnWorker(Work work) {
    auto job = std::make_shared<std::packaged_task<std::invoke_result_t<Work&>()>>(std::move(work));
    Task task(job->get_future());
    detail::SubmitToWorker([job] { (*job)(); });
    return task;
}

}  // namespace platform
