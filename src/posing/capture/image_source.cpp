#include "posing/capture/image_source.h"

#include "platform/device/capture_devices.h"
#include "platform/media/video_reader.h"

namespace KuvoLab {

std::vector<std::string> WebCamSource::CandidateNames() { return CaptureDevices::Get().cameras->Names(); }
std::optional<Vec2Int> WebCamSource::Play() { return CaptureDevices::Get().cameras->Open(selected); }
void WebCamSource::Stop() { CaptureDevices::Get().cameras->Close(); }
Image WebCamSource::Read() { return CaptureDevices::Get().cameras->Read(); }

std::optional<Vec2Int> StaticImageSource::Play() {
    if (picture.pixels.empty()) return std::nullopt;
    return Vec2Int{picture.width, picture.height};
}

std::optional<Vec2Int> VideoSource::Play() {
    if (!Guarded([this] { reader_ = MakeShared<VideoReader>(path); })) return std::nullopt;
    return reader_->Size();
}

Image VideoSource::Read() {
    std::optional<VideoFrame> frame = reader_->NextFrame();
    if (!frame) {
        reader_->Seek(0);
        frame = reader_->NextFrame();
    }
    if (!frame) throw Error("{} has no frames", path.string());
    return std::move(frame->image);
}

}  // namespace KuvoLab
