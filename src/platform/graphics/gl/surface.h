#pragma once

#include <memory>

#include "platform/graphics/render_target.h"

namespace platform::gl {

/// The device's storage behind a render target. Surfaces are pooled, since making one costs far more than a frame can
/// spare.
class Surface {
public:
    /// An idle surface of that description, or a new one. Throws when the device cannot provide it.
    static std::unique_ptr<Surface> Take(const TargetDescription& description);
    /// Safe on any thread, and after the runtime has ended.
    static void GiveBack(std::unique_ptr<Surface> surface);
    /// Counts a frame, and releases the surfaces that nobody has taken for a while.
    static void AgePool();
    static size_t IdleBytes();

    ~Surface();

    /// Says that the next drawing replaces all of the colour or the depth, which then need not be blanked first.
    void WillOverwrite(bool color, bool depth);
    /// Makes it the framebuffer that is drawn into.
    void BindForDrawing();

    /// The textures, brought up to date. That may change the bound framebuffer and the render state.
    unsigned ColorTexture();
    unsigned DepthTexture();

    /// Takes the colour of a surface of the same size and format. This one must not be multisampled.
    void CopyColorFrom(Surface& source);

    /// Copies out all pixels: floats for `PixelFormat::Float`, otherwise bytes.
    void Read(void* pixels);

private:
    struct Objects;

    explicit Surface(const TargetDescription& description);
    size_t Bytes() const;
    void Refresh(unsigned buffers);
    void Blank(unsigned buffers);

    TargetDescription description_;
    std::unique_ptr<Objects> objects_;
    unsigned stale_ = 0;       // The buffers that still hold what an earlier owner drew.
    unsigned unresolved_ = 0;  // The buffers whose samples are newer than their texture.
    int idleFrames_ = 0;
};

}  // namespace platform::gl
