#pragma once

#include <filesystem>
#include <memory>

#include "core/prelude.h"
#include "platform/image/image.h"

namespace platform {
class VideoReader;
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
};

/// One of the device's cameras.
class WebCamSource final : public ImageSource {
public:
    int selected = 0;  ///< Among `CandidateNames`.

    static std::vector<std::string> CandidateNames();

    std::optional<Vec2Int> Play() override;
    void Stop() override;
    Image Read() override;
};

class StaticImageSource final : public ImageSource {
public:
    Image picture;

    std::optional<Vec2Int> Play() override;
    Image Read() override { return picture; }
};

/// Gives the frames of a file one after the other, over and over.
class VideoSource final : public ImageSource {
public:
    std::filesystem::path path;

    std::optional<Vec2Int> Play() override;
    void Stop() override { reader_ = nullptr; }
    Image Read() override;

private:
    Shared<VideoReader> reader_;
};

}  // namespace KuvoLab
