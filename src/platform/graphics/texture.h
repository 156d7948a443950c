#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/base/resource.h"
#include "platform/image/image.h"

namespace platform {

enum class PixelFormat {
    Srgb8,    ///< Display-encoded bytes: shaders read and write linear values, converted on the way.
    Linear8,  ///< Bytes that shaders see as they are.
    Half,     ///< Linear, high range.
    Float,    ///< Four 32-bit floats.
    Depth,    ///< Window depths and no colour, as in a shadow map. For render targets only.
};

enum class Filter { Point, Bilinear };
/// How a coordinate outside 0 to 1 reads: the picture again, its edge, or the picture again mirrored at each whole
/// step, so that every other tile is turned over.
enum class Wrap { Repeat, Clamp, Mirror };

/// Anything that a shader can sample. (0, 0) is its bottom-left corner.
class Texture : public Resource {
public:
    enum class Kind { Picture, Cube, Target, TargetDepth };

    Filter filter = Filter::Bilinear;
    /// Across, and up as well unless `wrapUp` says otherwise.
    Wrap wrap = Wrap::Repeat;
    /// Up, for a picture that wraps each way differently, as a model's may.
    std::optional<Wrap> wrapUp;

    Wrap WrapUp() const { return wrapUp.value_or(wrap); }

    int Width() const { return size_.x; }
    int Height() const { return size_.y; }
    Vec2Int Size() const { return size_; }
    PixelFormat Format() const { return format_; }
    Kind GetKind() const { return kind_; }

protected:
    Texture(Kind kind, Vec2Int size, PixelFormat format) : size_(size), format_(format), kind_(kind) {}

    Vec2Int size_;
    PixelFormat format_;

private:
    Kind kind_;
};

enum class MipMaps { None, Generate };

/// A picture that lives in memory, where it stays readable, and is sent to the device when it is drawn. Drawing one
/// that is larger than `Gpu::MaxTextureSize` throws.
class Texture2D final : public Texture {
public:
    /// `format` is `Srgb8` or `Linear8`.
    explicit Texture2D(Image image, PixelFormat format = PixelFormat::Srgb8, MipMaps mipMaps = MipMaps::None);
    explicit Texture2D(FloatImage image, MipMaps mipMaps = MipMaps::None);

    bool IsHighRange() const { return format_ == PixelFormat::Half; }

    /// The bytes of an 8-bit texture; throws for a high-range one.
    const Image& Pixels(int mipLevel = 0) const;
    /// The values of a high-range texture; throws for an 8-bit one.
    const FloatImage& FloatPixels() const;

    /// Replaces the content of an 8-bit texture, and the size with it. Mip levels that were given are dropped.
    void SetPixels(Image image);
    /// Gives a mip level, from 1 up and in order, each half as large as the one before. Given levels are used in
    /// place of generated ones.
    void SetMipLevel(int mipLevel, Image image);
    /// The levels that `Pixels` can give, the full-size one included.
    int GivenLevelCount() const { return IsHighRange() ? 1 : static_cast<int>(levels_.size()); }
    MipMaps GetMipMaps() const { return mipMaps_; }

    /// Changes the size and leaves the content transparent black. Whoever holds the texture sees the change.
    void Resize(Vec2Int size);

    /// A pixel as it is stored. Coordinates outside the picture follow `wrap`.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    /// The stored values of the four pixels around `uv`, blended.
    Color GetPixelBilinear(Vec2 uv) const;

private:
    Vec2Int Wrapped(int x, int y) const;

    std::vector<Image> levels_;
    FloatImage floats_;
    MipMaps mipMaps_;
};

/// Six square high-range faces in the order +x, -x, +y, -y, +z, -z. Each is the picture that a camera in the middle
/// takes: upright for the sides, and after tilting up or down from +z for the other two.
class Cubemap final : public Texture {
public:
    using Faces = std::array<FloatImage, 6>;

    /// Throws unless the faces are squares of one size.
    explicit Cubemap(Faces faces, MipMaps mipMaps = MipMaps::None);

    /// The direction, not normalised, in which the point `uv` of a face lies.
    static Vec3 Direction(int face, Vec2 uv);

    const Faces& Pixels(int mipLevel = 0) const { return At(levels_, mipLevel); }
    /// As for a `Texture2D`.
    void SetMipLevel(int mipLevel, Faces faces);
    int GivenLevelCount() const { return static_cast<int>(levels_.size()); }
    MipMaps GetMipMaps() const { return mipMaps_; }

private:
    std::vector<Faces> levels_;
    MipMaps mipMaps_;
};

}  // namespace platform
