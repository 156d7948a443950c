#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "platform/image/image.h"

namespace platform {

struct VideoFrame {
    Image image;
    double time = 0;  ///< Seconds from the start of the video.
    bool isKeyFrame = false;
};

/// Decodes the pictures of a local video file (MP4, MOV, WebM, MKV, AVI or GIF) in order. One thread at a time.
class VideoReader {
public:
    /// Throws, naming the file, when it holds no video that can be decoded.
    explicit VideoReader(const std::filesystem::path& path);
    ~VideoReader();

    Vec2Int Size() const;
    /// Frames per second, and seconds; 0 when the file does not say.
    double FrameRate() const;
    double Duration() const;

    /// Nothing after the last frame.
    std::optional<VideoFrame> NextFrame();

    /// Makes the next frame the one that shows at that time: the first or the last for a time outside the video.
    void Seek(double seconds);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
