/*
 * Checks and stores the pixels of pictures and cube maps held in memory, and reads pictures back
 * pixel by pixel. A `Texture2D` keeps its content either in `levels_` as bytes or in `floats_` as
 * high-range values; the format fixed at construction says which, and the methods branch or throw
 * on it. New content goes through `SizeOf` before it is stored, so that size and pixel count
 * agree. The methods that change pixels finish with `MarkChanged`.
 */
#include "platform/graphics/texture.h"

namespace platform {
namespace {

template <class Pixel>
Vec2Int SizeOf(const PixelGrid<Pixel>& image) {
    if (image.width < 1 || image.height < 1) {
        throw Error("A texture cannot be {} by {} pixels", image.width, image.height);
    }
    // The product is taken in `size_t`, as 65536 by 65536 would overflow an `int`. Both factors
    // are positive by now.
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        throw Error("{} pixels do not make a texture of {} by {}", image.pixels.size(), image.width, image.height);
    }
    return {image.width, image.height};
}

Vec2Int SizeOf(const Cubemap::Faces& faces) {
    // The width serves for both sides, so a first face that is not square fails its own comparison
    // in the loop.
    const Vec2Int square{faces[0].width, faces[0].width};
    for (const FloatImage& face : faces) {
        if (SizeOf(face) != square) throw Error("The faces of a cube map must be squares of one size");
    }
    return square;
}

// Replaces a given level or appends the next one, so no gap can arise. An 8 by 2 texture takes 4
// by 1, 2 by 1 and 1 by 1, then refuses level 4 because 8 >> 4 is 0. A high-range `Texture2D` has
// no `levels`, so it refuses every index.
template <class Level>
void StoreLevel(Texture& texture, std::vector<Level>& levels, int index, Level level) {
    if (index < 1 || index > std::ssize(levels) || std::max(texture.Width(), texture.Height()) >> index == 0) {
        throw Error("Texture \"{}\" cannot take mip level {}", texture.name, index);
    }
    const Vec2Int size{std::max(1, texture.Width() >> index), std::max(1, texture.Height() >> index)};
    if (SizeOf(level) != size) {
        throw Error("Mip level {} of texture \"{}\" must be {} by {} pixels", index, texture.name, size.x, size.y);
    }
    if (index == std::ssize(levels)) levels.emplace_back();
    levels[index] = std::move(level);
    texture.MarkChanged();
}

}  // namespace

Texture2D::Texture2D(Image image, PixelFormat format, MipMaps mipMaps)
    : Texture(Kind::Picture, SizeOf(image), format), mipMaps_(mipMaps) {
    if (format != PixelFormat::Srgb8 && format != PixelFormat::Linear8) {
        throw Error("A texture made of bytes needs an 8-bit format");
    }
    levels_.push_back(std::move(image));
}

// The base class is initialised before the members, so `SizeOf` reads the image before it is moved
// from. `levels_` stays empty.
Texture2D::Texture2D(FloatImage image, MipMaps mipMaps)
    : Texture(Kind::Picture, SizeOf(image), PixelFormat::Half), floats_(std::move(image)), mipMaps_(mipMaps) {}

const Image& Texture2D::Pixels(int mipLevel) const {
    if (IsHighRange()) throw Error("Texture \"{}\" holds high-range values, not bytes", name);
    return At(levels_, mipLevel);
}

const FloatImage& Texture2D::FloatPixels() const {
    if (!IsHighRange()) throw Error("Texture \"{}\" holds bytes, not high-range values", name);
    return floats_;
}

void Texture2D::SetPixels(Image image) {
    if (IsHighRange()) throw Error("Texture \"{}\" holds high-range values, not bytes", name);
    // This throws for a bad image before anything has changed.
    size_ = SizeOf(image);
    levels_.resize(1);
    levels_[0] = std::move(image);
    MarkChanged();
}

void Texture2D::SetMipLevel(int mipLevel, Image image) { StoreLevel(*this, levels_, mipLevel, std::move(image)); }

void Texture2D::Resize(Vec2Int size) {
    if (!IsHighRange()) return SetPixels(Image(size.x, size.y));
    FloatImage blank(size.x, size.y, kClear);
    size_ = SizeOf(blank);
    floats_ = std::move(blank);
    MarkChanged();
}

Vec2Int Texture2D::Wrapped(int x, int y) const {
    const auto wrapped = [](Wrap how, int value, int length) {
        if (how == Wrap::Clamp) return Clamp(value, 0, length - 1);
        // In C++ the remainder takes the sign of `value`, hence the added length: with length 4,
        // pixel -5 gives -1, then 3.
        if (how == Wrap::Repeat) return (value % length + length) % length;
        // Pixel -1 is pixel 0 seen in a mirror, and pixel 2 length - 1 is pixel 0 again.
        const int within = (value % (2 * length) + 2 * length) % (2 * length);
        // With length 4, pixel 5 lies in the mirrored half and reads pixel 8 - 1 - 5 = 2.
        return within < length ? within : 2 * length - 1 - within;
    };
    return {wrapped(wrap, x, size_.x), wrapped(WrapUp(), y, size_.y)};
}

Color Texture2D::GetPixel(int x, int y) const {
    const Vec2Int at = Wrapped(x, y);
    return IsHighRange() ? floats_.At(at.x, at.y) : ToColor(levels_[0].At(at.x, at.y));
}

void Texture2D::SetPixel(int x, int y, Color color) {
    const Vec2Int at = Wrapped(x, y);
    if (IsHighRange()) {
        floats_.At(at.x, at.y) = color;
    } else {
        levels_[0].At(at.x, at.y) = ToColor32(color);
    }
    MarkChanged();
}

Color Texture2D::GetPixelBilinear(Vec2 uv) const {
    const auto position = [](Wrap how, float coordinate, int length) {
        const float folded = how == Wrap::Clamp    ? Clamp01(coordinate)
                             : how == Wrap::Repeat ? Repeat(coordinate, 1)
                                                   : 1 - std::abs(Repeat(coordinate, 2) - 1);
        // Pixel centres lie at halves. With a width of 4, a coordinate of 0.5 gives 1.5, midway
        // between pixels 1 and 2. A coordinate of 0 gives -0.5, and `GetPixel` then wraps the
        // neighbour at -1.
        return folded * length - 0.5f;
    };
    const float x = position(wrap, uv.x, size_.x), y = position(WrapUp(), uv.y, size_.y);
    const int left = FloorToInt(x), bottom = FloorToInt(y);
    const auto row = [&](int at) { return Lerp(GetPixel(left, at), GetPixel(left + 1, at), x - left); };
    return Lerp(row(bottom), row(bottom + 1), y - bottom);
}

Cubemap::Cubemap(Faces faces, MipMaps mipMaps)
    : Texture(Kind::Cube, SizeOf(faces), PixelFormat::Half), mipMaps_(mipMaps) {
    wrap = Wrap::Clamp;
    levels_.push_back(std::move(faces));
}

Vec3 Cubemap::Direction(int face, Vec2 uv) {
    const float u = 2 * uv.x - 1, v = 2 * uv.y - 1;
    // The middle of a face has u = v = 0 and gives the face's own axis. Neighbouring faces agree
    // along their edge: uv (1, 0.5) on face 0 and (0, 0.5) on face 5 both give (1, 0, -1).
    const Vec3 directions[] = {{1, v, -u}, {-1, v, u}, {u, 1, -v}, {u, -1, v}, {u, v, 1}, {-u, v, -1}};
    return At(directions, face);
}

void Cubemap::SetMipLevel(int mipLevel, Faces faces) { StoreLevel(*this, levels_, mipLevel, std::move(faces)); }

}  // namespace platform
