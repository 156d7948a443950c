#pragma once

#include <array>

#include "platform/base/resource.h"
#include "platform/image/image.h"

namespace platform {

enum class PixelFormat {
    Srgb8,    ///< Display-encoded bytes: shaders read and write linear values, converted on the way.
    Linear8,  ///< Bytes that shaders see as they are.
    Half,     ///< Linear, high range.
    Float,    ///< Four 32-bit floats.
};

enum class Filter { Point, Bilinear };
enum class Wrap { Repeat, Clamp };

/// Anything that a shader can sample. (0, 0) is its bottom-left corner.
class Texture : public Resource {
public:
    Filter filter = Filter::Bilinear;
    Wrap wrap = Wrap::Repeat;

    int Width() const { return size_.x; }
    int Height() const { return size_.y; }
    Vec2Int Size() const { return size_; }
    PixelFormat Format() const { return format_; }

protected:
    Vec2Int size_;
    PixelFormat format_ = PixelFormat::Srgb8;
};

enum class MipMaps { None, Generate };

/// A picture that lives in memory, where it stays readable, and is sent to the device when it is drawn.
class Texture2D final : public Texture {
public:
    explicit Texture2D(Image image, PixelFormat format = PixelFormat::Srgb8, MipMaps mipMaps = MipMaps::None);
    explicit Texture2D(FloatImage image, MipMaps mipMaps = MipMaps::None);

    /// The bytes of an 8-bit texture; throws for a high-range one.
    const Image& Pixels() const;
    /// Replaces the content, and the size with it.
    void SetPixels(Image image);
};

/// Six square faces in the order +x, -x, +y, -y, +z, -z.
class Cubemap final : public Texture {
public:
    explicit Cubemap(std::array<FloatImage, 6> faces);
};

}  // namespace platform
