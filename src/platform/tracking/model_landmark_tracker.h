#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/device/landmark_tracker.h"

namespace platform::tracking {

class LandmarkPipeline;

/// Finds a person with trained networks on the processor. Each start reads the networks again, with the options of
/// that run; pictures after the first follow the person from where they were.
class ModelLandmarkTracker final : public LandmarkTracker {
public:
    /// Reads nothing yet: the networks are read at each start, from this folder.
    explicit ModelLandmarkTracker(std::filesystem::path modelFolder);
    ~ModelLandmarkTracker() override;

    /// Where the build and an installation keep the networks: `models/tracking` beside the starter library.
    static std::filesystem::path InstalledModels();

    /// Throws when a network is missing or damaged, naming the file, or when the options ask what it cannot do.
    void Start(const Options& options, Report report) override;
    void Stop() override;
    bool Submit(Image picture) override;
    bool IsBusy() const override;
    bool WaitUntilIdle(std::chrono::milliseconds timeout) override;

    /// How many of the processor's cores a run uses.
    static int Threads();

private:
    void Run(std::stop_token stop, LandmarkPipeline& pipeline, const Report& report);

    const std::filesystem::path modelFolder_;
    mutable std::mutex lock_;
    std::condition_variable_any changed_;
    bool busy_ = false;
    Image picture_;
    double seconds_ = 0;
    std::jthread thread_;
};

}  // namespace platform::tracking
