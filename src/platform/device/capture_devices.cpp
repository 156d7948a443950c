#include "platform/device/capture_devices.h"

#include "platform/tracking/model_landmark_tracker.h"

namespace platform {

std::vector<std::string> StillCameras::Names() const {
    std::vector<std::string> names;
    for (size_t i = 0; i < pictures_.size(); ++i) names.push_back(fmt::format("Still camera {}", i + 1));
    return names;
}

std::optional<Vec2Int> StillCameras::Open(int index) {
    if (index < 0 || index >= std::ssize(pictures_)) return std::nullopt;
    open_ = index;
    return Vec2Int{pictures_[index].width, pictures_[index].height};
}

std::shared_ptr<LandmarkTracker> CaptureDevices::OpenTracker(const std::filesystem::path& modelFolder) const {
    if (tracker) return tracker;
    if (const std::filesystem::path recording = modelFolder / "landmarks.json"; std::filesystem::exists(recording))
        return std::make_shared<ReplayLandmarkTracker>(ReplayLandmarkTracker::ReadRecording(recording));
    return std::make_shared<tracking::ModelLandmarkTracker>(modelFolder);
}

}  // namespace platform
