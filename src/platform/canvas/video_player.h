#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/render_target.h"
#include "platform/media/video_reader.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Plays the pictures of a local video, without sound, stretched over a target that a `RawImage` can show.
class VideoPlayer final : public Component {
public:
    /// A path, or a "file://" address.
    std::string url;
    Shared<RenderTarget> target;
    bool looping = true;

    /// Starts `url` from its beginning. Throws, naming the file, when it holds no video.
    void Play();
    /// Closes the file. The target keeps the last picture.
    void Stop();
    bool IsPlaying() const { return reader_ != nullptr; }

    void Describe(Fields& fields) override;

private:
    void Update() override;
    void Advance(double seconds);
    void Show(Image image);

    std::unique_ptr<VideoReader> reader_;
    std::optional<VideoFrame> next_;
    double time_ = 0;
    Shared<Texture2D> picture_;
};

}  // namespace platform
