#include "platform/runtime/worker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/scoped.h"

namespace platform {

/// The work of one engine that has begun and not ended, on every thread.
struct detail::Outstanding {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
    uint64_t begun = 0;
};

namespace {

/// Starts a thread only when every one that it has is busy, so an engine that needs none has none.
class WorkerPool {
public:
    ~WorkerPool() { Stop(); }

    void Submit(std::function<void()> job) {
        const std::scoped_lock guard(lock_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_ && threads_.size() < std::max(2u, std::thread::hardware_concurrency())) {
            threads_.emplace_back(&WorkerPool::Work, this);
        }
        wake_.notify_one();
    }

    /// Waits for the jobs that have begun, and drops the others.
    void Stop() {
        std::unique_lock guard(lock_);
        stopping_ = true;
        jobs_.clear();
        wake_.notify_all();
        guard.unlock();
        threads_.clear();
        guard.lock();
        stopping_ = false;
    }

private:
    void Work() {
        std::unique_lock guard(lock_);
        while (true) {
            ++idle_;
            wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (stopping_) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            guard.unlock();
            std::exchange(job, nullptr)();
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::jthread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

std::mutex countLock;
std::shared_ptr<detail::Outstanding> engineCount;

/// The count of the running engine, or of the process until one starts.
std::shared_ptr<detail::Outstanding> Unfinished() {
    const std::scoped_lock guard(countLock);
    if (!engineCount) engineCount = std::make_shared<detail::Outstanding>();
    return engineCount;
}

/// An action for the main thread, and the work that it answers: 0 for none, which goes first.
struct Posted {
    uint64_t order = 0;
    std::function<void()> action;
};

std::mutex postedLock;
std::vector<Posted> posted;
// The work of the worker job that this thread runs, if any.
thread_local const BackgroundWork* postingFor = nullptr;

WorkerPool& Pool() {
    static WorkerPool pool;
    return pool;
}

std::vector<Posted> TakePosted() {
    const std::scoped_lock guard(postedLock);
    return std::exchange(posted, {});
}

void Enqueue(uint64_t order, std::function<void()> action) {
    const std::scoped_lock guard(postedLock);
    posted.push_back({order, std::move(action)});
}

}  // namespace

void PostToMainThread(std::function<void()> action) {
    if (postingFor) return postingFor->Post(std::move(action));
    Enqueue(0, std::move(action));
}

BackgroundWork::BackgroundWork() : count_(Unfinished()) {
    const std::scoped_lock guard(count_->lock);
    ++count_->count;
    order_ = ++count_->begun;
}

void BackgroundWork::Post(std::function<void()> action) const {
    Enqueue(order_, [count = count_, action = std::move(action)] {
        if (count == Unfinished()) action();
    });
}

BackgroundWork::~BackgroundWork() {
    const std::scoped_lock guard(count_->lock);
    if (--count_->count == 0) count_->ended.notify_all();
}

bool AwaitBackgroundWork(std::chrono::milliseconds timeout) {
    const std::shared_ptr<detail::Outstanding> outstanding = Unfinished();
    std::unique_lock guard(outstanding->lock);
    return outstanding->ended.wait_for(guard, timeout, [&] { return outstanding->count == 0; });
}

void detail::CountWorkAnew() {
    const std::scoped_lock guard(countLock);
    engineCount = std::make_shared<Outstanding>();
}

void detail::SubmitToWorker(std::function<void()> job) {
    // The count ends with the job, run or dropped, and so after anything that the job posted.
    auto work = std::make_shared<BackgroundWork>();
    Pool().Submit([job = std::move(job), work = std::move(work)] {
        const ScopedValue posting(postingFor, work.get());
        job();
    });
}

void detail::RunPostedActions() {
    // Every answer of the work that has ended is here on a stepped clock, so in this order a run repeats exactly.
    std::vector<Posted> actions = TakePosted();
    std::ranges::stable_sort(actions, {}, &Posted::order);
    for (const Posted& posted : actions) Guarded(posted.action);
}

void detail::StopWorkers() {
    Pool().Stop();
    TakePosted();
}

}  // namespace platform
