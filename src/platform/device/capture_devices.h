#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/engine_local.h"
#include "platform/device/landmark_tracker.h"
#include "platform/math/vec.h"

namespace platform {

class TimedVideo;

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
    /// False for a camera that shows recorded pictures rather than the user as they are now.
    virtual bool IsLive() const { return true; }
    /// True while the open camera shows one picture that does not change, such as a photo.
    virtual bool IsStill() const { return false; }
};

/// Cameras that each show one picture for ever.
class StillCameras final : public VideoCameras {
public:
    explicit StillCameras(std::vector<Image> pictures) : pictures_(std::move(pictures)) {}

    std::vector<std::string> Names() const override;
    std::optional<Vec2Int> Open(int index) override;
    void Close() override { open_ = -1; }
    Image Read() override { return At(pictures_, open_); }
    bool IsStill() const override { return true; }

private:
    std::vector<Image> pictures_;
    int open_ = -1;
};

/// The camera of a desktop: a picture or a video file that the user has chosen. A picture shows for ever, and a video
/// plays at its own rate and starts over after its end, from the time the camera opens. Grey until a file is shown.
class FileCamera final : public VideoCameras {
public:
    /// The files that the file picker offers for it.
    static const std::vector<std::string>& FileTypes();

    FileCamera();
    ~FileCamera() override;

    std::vector<std::string> Names() const override { return {"Picture or video file"}; }
    std::optional<Vec2Int> Open(int index) override;
    void Close() override { isOpen_ = false; }
    Image Read() override;
    bool IsLive() const override { return false; }
    /// True unless it shows a video.
    bool IsStill() const override { return !video_; }

    /// Shows that file from now on, in place of any earlier one. Throws, naming it, when it is neither a picture nor a
    /// video that can be decoded; the camera then goes on showing what it showed.
    void Show(const std::filesystem::path& file);
    /// The file shown; empty while it shows grey.
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    Image still_;
    std::unique_ptr<TimedVideo> video_;
    double openedAt_ = 0;
    bool isOpen_ = false;
};

/// What pose capture needs of the machine. A host puts in its own. Main thread only.
struct CaptureDevices {
    static CaptureDevices& Get() { return EngineLocal<CaptureDevices>(); }

    /// Never null. To begin with, the desktop's camera, which shows a chosen file.
    std::shared_ptr<VideoCameras> cameras = std::make_shared<FileCamera>();
    std::shared_ptr<LandmarkTracker> tracker;

    /// The host's tracker; without one, a replay of "landmarks.json" when that folder holds such a recording, or else
    /// the tracker that runs the networks in that folder, whose start fails when they are missing.
    std::shared_ptr<LandmarkTracker> OpenTracker(const std::filesystem::path& modelFolder) const;
};

}  // namespace platform
