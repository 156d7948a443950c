#pragma once

#include <memory>
#include <string>

#include "platform/graphics/texture.h"

namespace platform {

namespace gl {
class Surface;
}

struct TargetDescription {
    Vec2Int size;
    PixelFormat format = PixelFormat::Srgb8;
    bool depth = false;        ///< Implied by `PixelFormat::Depth`.
    bool randomWrite = false;  ///< Compute kernels may write to it.
    int samples = 1;           ///< Above 1 it is multisampled, as far as the device goes, and resolved when it is read.

    bool operator==(const TargetDescription&) const = default;
};

/// A texture that is drawn into. It starts transparent black, at the far depth, and keeps its content until it is
/// drawn into again, which changes its `Version`. Its edges clamp.
class RenderTarget final : public Texture, public std::enable_shared_from_this<RenderTarget> {
public:
    /// A target from the pool, to which it returns with its last reference. Throws when the device cannot provide it.
    static Shared<RenderTarget> Take(const TargetDescription& description, std::string name = {});
    /// The same, for a target that may never be used: the device's storage is made when it is first drawn into or
    /// read, and that first use throws when the device cannot provide it. Until then it costs nothing.
    static Shared<RenderTarget> TakeOnFirstUse(const TargetDescription& description, std::string name = {});

    RenderTarget(const RenderTarget&) = delete;
    ~RenderTarget() override;

    const TargetDescription& Description() const { return description_; }

    /// The depth buffer as a texture of window depths, 0 at the near plane and 1 at the far one; empty without one.
    /// It keeps the target alive.
    Shared<Texture> DepthTexture() const;

    /// Waits for the device and gives the content. `Half` content is display-encoded on the way; bytes stay as they
    /// are, and `Float` values are rounded to bytes.
    Image Read() const;
    /// The content as shaders see it.
    FloatImage ReadFloats() const;

    /// For the device: the storage behind a target or behind its depth texture.
    static gl::Surface& SurfaceOf(const Texture& texture);
    /// For the device: announces that it has been drawn into.
    void MarkDrawn();

private:
    struct DepthView final : Texture {
        explicit DepthView(const RenderTarget& owner)
            : Texture(Kind::TargetDepth, owner.Size(), PixelFormat::Depth), owner(owner) {}
        const RenderTarget& owner;
    };

    explicit RenderTarget(const TargetDescription& description);
    Shared<RenderTarget> ConvertedTo(PixelFormat format) const;

    TargetDescription description_;
    mutable std::unique_ptr<gl::Surface> surface_;  // Absent until the first use, and while drawing is off.
    mutable DepthView depth_{*this};
};

}  // namespace platform
