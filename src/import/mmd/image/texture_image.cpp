/*
 * Turns raw numbers from textures and model files into the engine's colours and vectors, and wraps
 * pixels as a picture once their count fits its size. The helpers keep no state between calls.
 */
#include "import/mmd/image/texture_image.h"

#include <algorithm>

namespace Kuvo3 {

// Negative sides need their own test because the casts would hide them: -1 by -1 wraps to a
// product of 1, which would match a single colour.
TextureImage::TextureImage(int width, int height, std::vector<Color32> pixels) {
    // The colours are taken as they are: a large picture is never held twice.
    if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw Error("A picture of {} by {} pixels cannot hold {} colours", width, height, pixels.size());
    }
    image_.width = width;
    image_.height = height;
    image_.pixels = std::move(pixels);
}

std::string Utilities::GetIntBinaryString(int32_t n) {
    std::string bits(32, '0');
    const auto value = static_cast<uint32_t>(n);
    for (int i = 0; i < 32; ++i) bits[31 - i] = (value >> i) & 1 ? '1' : '0';
    return bits;
}

std::string Utilities::GetInt16BinaryString(int32_t n) { return GetIntBinaryString(n).substr(16); }

Color32 Utilities::GetColorFrom2Bytes(uint8_t one, uint8_t two) {
    const auto red = static_cast<uint8_t>((one << 1) & 0xF8);
    // Green straddles the bytes: the low two bits of `one` become bits 7 and 6, the top three of
    // `two` bits 5 to 3. So 0x83 and 0xE0 give 0xC0 | 0x38 = 248.
    const auto green = static_cast<uint8_t>((((two >> 2) & 0x3F) | one << 6) & 0xF8);
    const auto blue = static_cast<uint8_t>((two & 0x1F) << 3);
    return {red, green, blue, static_cast<uint8_t>(one & 0x80 ? 255 : 0)};
}

void Utils::UpdateFloatsToVector3(std::span<const float> f, std::span<Vec3> dst) {
    for (size_t i = 0; i < f.size() / 3; ++i) At(dst, i) = {f[3 * i], f[3 * i + 1], f[3 * i + 2]};
}

void Utils::MmdUvToVexaUv(std::span<const float> f, std::span<Vec2> dst) {
    for (size_t i = 0; i < f.size() / 2; ++i) At(dst, i) = {f[2 * i], 1 - f[2 * i + 1]};
}

std::vector<Color32> Utils::Bgra32ToColors(ByteView bytes) {
    std::vector<Color32> colors(bytes.size() / 4);
    for (size_t i = 0; i < colors.size(); ++i) {
        const ByteView p = bytes.subspan(4 * i, 4);
        colors[i] = {p[2], p[1], p[0], p[3]};
    }
    return colors;
}

void Utils::DisposeIgnoreException(const std::function<void()>& dispose) {
    // An empty function is skipped, since calling one throws std::bad_function_call.
    if (dispose) Guarded(dispose);
}

}  // namespace Kuvo3
