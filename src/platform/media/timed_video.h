#pragma once

#include <filesystem>
#include <optional>

#include "platform/media/video_reader.h"

namespace platform {

/// A video file shown at its own rate: the picture for any time since it began, starting over after its last frame.
/// One thread at a time.
class TimedVideo {
public:
    /// Throws, naming the file, when it holds no video that can be decoded or no picture at all.
    explicit TimedVideo(const std::filesystem::path& path);

    Vec2Int Size() const { return reader_.Size(); }
    /// The picture that shows that many seconds after the start. Times are expected to grow; an earlier one starts
    /// the video over from there.
    const Image& At(double seconds);

private:
    void Rewind(double seconds);
    double FrameSeconds() const;

    std::filesystem::path path_;
    VideoReader reader_;
    std::optional<VideoFrame> shown_, next_;
    double roundStart_ = 0;  // The time at which the present round began.
    double lastAsked_ = 0;
};

}  // namespace platform
