#include "platform/runtime/worker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/error.h"

namespace platform {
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

/// The work that has begun and not ended, on every thread.
struct Outstanding {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};

Outstanding& Unfinished() {
    static Outstanding outstanding;
    return outstanding;
}

std::mutex postedLock;
std::vector<std::function<void()>> posted;

WorkerPool& Pool() {
    static WorkerPool pool;
    return pool;
}

std::vector<std::function<void()>> TakePosted() {
    const std::scoped_lock guard(postedLock);
    return std::exchange(posted, {});
}

}  // namespace

void PostToMainThread(std::function<void()> action) {
    const std::scoped_lock guard(postedLock);
    posted.push_back(std::move(action));
}

BackgroundWork::BackgroundWork() {
    Outstanding& outstanding = Unfinished();
    const std::scoped_lock guard(outstanding.lock);
    ++outstanding.count;
}

BackgroundWork::~BackgroundWork() {
    Outstanding& outstanding = Unfinished();
    const std::scoped_lock guard(outstanding.lock);
    if (--outstanding.count == 0) outstanding.ended.notify_all();
}

bool AwaitBackgroundWork(std::chrono::milliseconds timeout) {
    Outstanding& outstanding = Unfinished();
    std::unique_lock guard(outstanding.lock);
    return outstanding.ended.wait_for(guard, timeout, [&] { return outstanding.count == 0; });
}

void detail::SubmitToWorker(std::function<void()> job) {
    // The count ends with the job, run or dropped, and so after anything that the job posted. It is made before the
    // pool, so that it outlives the jobs that the pool drops at exit.
    auto work = std::make_shared<BackgroundWork>();
    Pool().Submit([job = std::move(job), work = std::move(work)] { job(); });
}

void detail::RunPostedActions() {
    for (const auto& action : TakePosted()) Guarded(action);
}

void detail::StopWorkers() {
    Pool().Stop();
    TakePosted();
}

}  // namespace platform
