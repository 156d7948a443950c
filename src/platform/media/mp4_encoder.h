#pragma once

#include <filesystem>
#include <memory>

#include "platform/image/image.h"
#include "platform/runtime/worker.h"

namespace platform {

struct VideoSettings {
    /// In pixels. An odd number is raised by one, since players need even ones.
    int width = 256, height = 256;
    double frameRate = 24;
    int bitRate = 10'000'000;
    double secondsBetweenKeyFrames = 2;
};

/// Writes pictures into a silent H.264 video, on a thread of its own. The file appears under its name only once it is
/// whole: an encoder that fails, or is destroyed without `Finish`, leaves what was there.
class Mp4Encoder {
public:
    /// Throws when the settings make no video or the path cannot be written.
    Mp4Encoder(const std::filesystem::path& path, const VideoSettings& settings);
    ~Mp4Encoder();

    /// Queues a picture, which is scaled to fit and centred on black; its alpha is ignored. The video starts at the
    /// first time stamp, and a picture shows until the next one. Throws for an empty picture and for a stamp that is
    /// not later than the last. Blocks while the encoder is several pictures behind.
    void AddFrame(Image picture, int64_t nanoseconds);

    /// Completes the file in the background, also when the encoder is destroyed meanwhile. The task gives its path, or
    /// throws what went wrong with any picture. Nothing may be added afterwards.
    Task<std::filesystem::path> Finish();

private:
    class Queue;
    Queue& OpenQueue();

    std::shared_ptr<Queue> queue_;
};

}  // namespace platform
