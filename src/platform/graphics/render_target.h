#pragma once

#include "platform/graphics/texture.h"

namespace platform {

struct TargetDescription {
    Vec2Int size;
    PixelFormat format = PixelFormat::Srgb8;
    bool depth = false;
    bool randomWrite = false;  ///< Compute kernels may write to it.
    int samples = 1;           ///< Above 1 it is multisampled, and resolved whenever it is read.

    bool operator==(const TargetDescription&) const = default;
};

/// A texture that is drawn into. It starts transparent black and keeps its content until it is drawn into again.
class RenderTarget final : public Texture {
public:
    /// A target from the pool, to which it returns with its last reference. Throws when the device cannot provide it.
    static Shared<RenderTarget> Take(const TargetDescription& description, std::string name = {});

    const TargetDescription& Description() const;

    /// The depth buffer as a texture of window depths, 0 at the near plane and 1 at the far one; empty without one.
    Shared<Texture> DepthTexture() const;

    /// Waits for the device and gives the content. `Half` content is display-encoded on the way; bytes stay as they
    /// are.
    Image Read() const;
    /// The content as shaders see it.
    FloatImage ReadFloats() const;
};

}  // namespace platform
