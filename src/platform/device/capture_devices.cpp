/*
 * Supplies pose capture with pictures and with a landmark tracker. A file camera holds either a
 * still picture or a video; Show swaps them, and Read picks the video whenever there is one. Video
 * time is counted from `openedAt_`, which both Open and Show reset.
 */
#include "platform/device/capture_devices.h"

#include "platform/base/text.h"
#include "platform/image/codecs.h"
#include "platform/media/timed_video.h"
#include "platform/runtime/clock.h"
#include "platform/tracking/model_landmark_tracker.h"

namespace platform {
namespace {

const Image kGrey(64, 48, {128, 128, 128, 255});

// Goes by the extension alone, in any case: "Photo.JPG" counts. Show hands everything else to the
// video decoder, "gif" included.
bool IsPictureFile(const std::filesystem::path& file) {
    const std::string extension = ToLower(Trim(file.extension().native(), "."));
    return extension == "png" || extension == "jpg" || extension == "jpeg";
}

}  // namespace

std::vector<std::string> StillCameras::Names() const {
    std::vector<std::string> names;
    // The names count from 1, while Open takes an index from 0.
    for (size_t i = 0; i < pictures_.size(); ++i) names.push_back(fmt::format("Still camera {}", i + 1));
    return names;
}

std::optional<Vec2Int> StillCameras::Open(int index) {
    if (index < 0 || index >= std::ssize(pictures_)) return std::nullopt;
    open_ = index;
    return Vec2Int{pictures_[index].width, pictures_[index].height};
}

const std::vector<std::string>& FileCamera::FileTypes() {
    static const std::vector<std::string> types = {"png", "jpg", "jpeg", "mp4", "mov", "webm", "mkv", "avi", "gif"};
    return types;
}

// The constructor and destructor are defined here because the header only declares TimedVideo, and
// a unique_ptr needs the whole type to delete it.
FileCamera::FileCamera() : still_(kGrey) {}
FileCamera::~FileCamera() = default;

std::optional<Vec2Int> FileCamera::Open(int index) {
    if (index != 0) return std::nullopt;
    isOpen_ = true;
    openedAt_ = Clock::UnscaledTime();
    return video_ ? video_->Size() : Vec2Int{still_.width, still_.height};
}

Image FileCamera::Read() {
    if (!isOpen_) throw Error("The camera is not open");
    return video_ ? video_->At(Clock::UnscaledTime() - openedAt_) : still_;
}

void FileCamera::Show(const std::filesystem::path& file) {
    if (IsPictureFile(file)) {
        // Loaded into a local and checked first, so that a throw leaves the camera's state
        // untouched.
        Image picture = LoadImage(file);
        if (picture.width < 1 || picture.height < 1) throw Error("{} holds an empty picture", file.string());
        still_ = std::move(picture);
        video_ = nullptr;
    } else {
        video_ = std::make_unique<TimedVideo>(file);
        still_ = kGrey;
    }
    file_ = file;
    openedAt_ = Clock::UnscaledTime();
}

std::shared_ptr<LandmarkTracker> CaptureDevices::OpenTracker(const std::filesystem::path& modelFolder) const {
    // The host's tracker is shared by all callers, whereas the two below are made anew on each
    // call.
    if (tracker) return tracker;
    if (const std::filesystem::path recording = modelFolder / "landmarks.json"; std::filesystem::exists(recording))
        return std::make_shared<ReplayLandmarkTracker>(ReplayLandmarkTracker::ReadRecording(recording));
    return std::make_shared<tracking::ModelLandmarkTracker>(modelFolder);
}

}  // namespace platform
