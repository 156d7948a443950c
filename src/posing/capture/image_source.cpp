/*
 * Supplies pictures from a camera, a fixed image or a video file. The camera source keeps only its
 * selection and passes each call to the device's shared cameras, while the video source owns its
 * decoder and picks pictures by the clock.
 */
#include "posing/capture/image_source.h"

#include "platform/device/capture_devices.h"
#include "platform/media/timed_video.h"
#include "platform/runtime/clock.h"

namespace KuvoLab {

std::vector<std::string> WebCamSource::CandidateNames() { return CaptureDevices::Get().cameras->Names(); }
std::optional<Vec2Int> WebCamSource::Play() { return CaptureDevices::Get().cameras->Open(selected); }
void WebCamSource::Stop() { CaptureDevices::Get().cameras->Close(); }
Image WebCamSource::Read() { return CaptureDevices::Get().cameras->Read(); }
bool WebCamSource::IsLive() const { return CaptureDevices::Get().cameras->IsLive(); }
bool WebCamSource::IsStill() const { return CaptureDevices::Get().cameras->IsStill(); }

std::optional<Vec2Int> StaticImageSource::Play() {
    if (picture.pixels.empty()) return std::nullopt;
    return Vec2Int{picture.width, picture.height};
}

void VideoSource::Load(const std::filesystem::path& file) {
    video_ = MakeShared<TimedVideo>(file);
    path = file;
}

std::optional<Vec2Int> VideoSource::Play() {
    // After `Stop` the decoder is gone, so playing again opens `path` anew; a failure there
    // becomes an empty result.
    if (!video_ && !Guarded([this] { video_ = MakeShared<TimedVideo>(path); })) return std::nullopt;
    startedAt_ = Clock::UnscaledTime();
    return video_->Size();
}

Image VideoSource::Read() {
    if (!video_) throw Error("The video {} is not playing", path.string());
    // Started at 10 s and read at 12.5 s, this asks for the picture at 2.5 s, however often it is
    // read.
    return video_->At(Clock::UnscaledTime() - startedAt_);
}

}  // namespace KuvoLab
