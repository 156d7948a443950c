#pragma once

#include <filesystem>
#include <memory>

#include "core/prelude.h"
#include "platform/image/image.h"

namespace platform {
class TimedVideo;
}

namespace KuvoLab {

enum class ImageSourceType { WebCamera, Image, Video };

/// Where the tracker's pictures come from, on the capture object.
class ImageSource : public Component {
public:
    /// Gives the size of the pictures; nothing when there are none to be had.
    virtual std::optional<Vec2Int> Play() = 0;
    virtual void Stop() {}
    /// The present picture, while it plays.
    virtual Image Read() = 0;
    /// True for pictures of the user as they are now, which capture shows as a reflection.
    virtual bool IsLive() const { return false; }
    /// True for one picture that shows for ever, which the tracker takes as a still of its own.
    virtual bool IsStill() const { return false; }
};

/// One of the device's cameras.
class WebCamSource final : public ImageSource {
public:
    int selected = 0;  ///< Among `CandidateNames`.

    static std::vector<std::string> CandidateNames();

    std::optional<Vec2Int> Play() override;
    void Stop() override;
    Image Read() override;
    bool IsLive() const override;
    bool IsStill() const override;
};

class StaticImageSource final : public ImageSource {
public:
    Image picture;

    std::optional<Vec2Int> Play() override;
    Image Read() override { return picture; }
    bool IsStill() const override { return true; }
};

/// Plays a video file at its own rate from the time it starts playing, over and over.
class VideoSource final : public ImageSource {
public:
    std::filesystem::path path;

    /// Makes that file the video. Throws, naming it, when it cannot be decoded; `path` then stays as it was.
    void Load(const std::filesystem::path& file);

    std::optional<Vec2Int> Play() override;
    void Stop() override { video_ = nullptr; }
    Image Read() override;

private:
    Shared<TimedVideo> video_;
    double startedAt_ = 0;
};

}  // namespace KuvoLab
