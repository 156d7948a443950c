#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/base/bytes.h"
#include "platform/image/image.h"

namespace Kuvo3 {

/// A decoded texture file: its size and one colour per pixel, row by row from the bottom row, left to right.
class TextureImage {
public:
    TextureImage() = default;
    TextureImage(int width, int height, std::vector<Color32> pixels);
    explicit TextureImage(Image image) : image_(std::move(image)) {}

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    std::span<const Color32> Pixels() const { return image_.pixels; }
    const Image& AsImage() const& { return image_; }
    /// The pixels themselves, from a picture that is done with: a large one is not copied on its way to a texture.
    Image AsImage() && { return std::move(image_); }

    bool operator==(const TextureImage&) const = default;

private:
    Image image_;
};

/// Bit and colour helpers of the texture readers.
struct Utilities {
    /// The `count` bits of `b` that start at bit `offset`.
    static int GetBits(uint8_t b, int offset, int count) { return (b >> offset) & ((1 << count) - 1); }
    /// The 32 bits of `n`, most significant first, as the characters 0 and 1.
    static std::string GetIntBinaryString(int32_t n);
    /// The low 16 bits of `n` in the same way.
    static std::string GetInt16BinaryString(int32_t n);
    /// A 16-bit A1R5G5B5 value, `one` its high byte and `two` its low byte. The 5-bit channels are scaled by 8
    /// without filling their low bits, so the brightest is 248.
    static Color32 GetColorFrom2Bytes(uint8_t one, uint8_t two);
};

/// Conversions of the model builder between the arrays of model files and the engine's types.
struct Utils {
    /// dst[i] = (f[3i], f[3i + 1], f[3i + 2]) for every whole triple of `f`.
    static void UpdateFloatsToVector3(std::span<const float> f, std::span<Vec3> dst);
    /// dst[i] = (f[2i], 1 - f[2i + 1]) for every whole pair of `f`: the files count v from the top.
    static void MmdUvToVexaUv(std::span<const float> f, std::span<Vec2> dst);
    static Color FloatRgbaToColor(std::span<const float, 4> rgba) { return {rgba[0], rgba[1], rgba[2], rgba[3]}; }
    /// One colour per whole group of four bytes blue, green, red, alpha.
    static std::vector<Color32> Bgra32ToColors(ByteView bytes);
    /// Runs a release step and logs its failure instead of passing it on.
    static void DisposeIgnoreException(const std::function<void()>& dispose);
};

}  // namespace Kuvo3
