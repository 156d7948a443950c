#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/engine_local.h"
#include "platform/device/landmark_tracker.h"
#include "platform/math/vec.h"

namespace platform {

/// The cameras of the device, one of which is open at a time. Main thread only.
class VideoCameras {
public:
    virtual ~VideoCameras() = default;

    virtual std::vector<std::string> Names() const = 0;
    /// Gives the size of that camera's pictures; nothing when it cannot be opened.
    virtual std::optional<Vec2Int> Open(int index) = 0;
    virtual void Close() = 0;
    /// The latest picture. Throws while no camera is open.
    virtual Image Read() = 0;
};

/// Cameras that each show one picture for ever.
class StillCameras final : public VideoCameras {
public:
    explicit StillCameras(std::vector<Image> pictures) : pictures_(std::move(pictures)) {}

    std::vector<std::string> Names() const override;
    std::optional<Vec2Int> Open(int index) override;
    void Close() override { open_ = -1; }
    Image Read() override { return At(pictures_, open_); }

private:
    std::vector<Image> pictures_;
    int open_ = -1;
};

/// What pose capture needs of the machine. A host puts in its own. Main thread only.
struct CaptureDevices {
    static CaptureDevices& Get() { return EngineLocal<CaptureDevices>(); }

    /// Never null. To begin with, one camera that shows grey.
    std::shared_ptr<VideoCameras> cameras =
        std::make_shared<StillCameras>(std::vector{Image(64, 48, {128, 128, 128, 255})});
    std::shared_ptr<LandmarkTracker> tracker;

    /// The host's tracker; without one, a replay of "landmarks.json" when that folder holds such a recording, or else
    /// the tracker that runs the networks in that folder, whose start fails when they are missing.
    std::shared_ptr<LandmarkTracker> OpenTracker(const std::filesystem::path& modelFolder) const;
};

}  // namespace platform
