/*
 * Tracks pictures on a worker thread, one at a time. Start reads the networks and launches the
 * worker, Submit hands over a picture with its time, and Run tracks it and reports the result.
 * `busy_` holds from the hand-over until the report returns, so a picture offered meanwhile is
 * refused, not queued.
 */
#include "platform/tracking/model_landmark_tracker.h"

#include <chrono>

#include "platform/assets/resources.h"
#include "platform/base/error.h"
#include "platform/runtime/clock.h"
#include "platform/tracking/landmark_pipeline.h"

namespace platform::tracking {

ModelLandmarkTracker::ModelLandmarkTracker(std::filesystem::path modelFolder) : modelFolder_(std::move(modelFolder)) {}

ModelLandmarkTracker::~ModelLandmarkTracker() { Stop(); }

std::filesystem::path ModelLandmarkTracker::InstalledModels() { return Resources::InstallFolder() / "models/tracking"; }

// An unknown core count comes as 0 and gives 1 thread; 4 cores give 4 and 16 give 8.
int ModelLandmarkTracker::Threads() {
    // The networks are small: past eight cores a run gains little, and a host has other work for them.
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
}

void ModelLandmarkTracker::Start(const Options& options, Report report) {
    // If a network cannot be read, the throw reaches the caller and leaves the tracker stopped,
    // since the earlier run has already ended.
    Stop();
    const ModelFiles files = ModelFiles::For(modelFolder_, options);
    files.RequireAll();
    auto pipeline = std::make_shared<LandmarkPipeline>(files, options, Threads());
    thread_ = std::jthread(
        [this, pipeline, report = std::move(report)](std::stop_token stop) { Run(stop, *pipeline, report); });
}

void ModelLandmarkTracker::Stop() {
    // Assigning an empty jthread stops and joins the worker. The lock must stay free meanwhile, as
    // Run needs it to end.
    thread_ = {};
    const std::scoped_lock guard(lock_);
    busy_ = false;
    picture_ = {};
    changed_.notify_all();
}

bool ModelLandmarkTracker::Submit(Image picture) {
    const std::scoped_lock guard(lock_);
    if (!thread_.joinable() || busy_) return false;
    busy_ = true;
    picture_ = std::move(picture);
    // On a stepped clock the smoothing goes by the frames, as all else does, so that a run repeats exactly.
    seconds_ = Clock::IsStepped()
                   ? Clock::UnscaledTime()
                   : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    changed_.notify_all();
    return true;
}

bool ModelLandmarkTracker::IsBusy() const {
    const std::scoped_lock guard(lock_);
    return busy_;
}

bool ModelLandmarkTracker::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [this] { return !busy_; });
}

void ModelLandmarkTracker::Run(std::stop_token stop, LandmarkPipeline& pipeline, const Report& report) {
    std::unique_lock guard(lock_);
    while (changed_.wait(guard, stop, [this] { return busy_; })) {
        Image picture = std::move(picture_);
        const double seconds = seconds_;
        guard.unlock();
        Guarded([&] {
            const TrackedLandmarks found = pipeline.Track(std::move(picture), seconds, stop);
            // A stop can cut Track short, so a result that came under one is dropped.
            if (!stop.stop_requested()) report(found);
        });
        guard.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace platform::tracking
