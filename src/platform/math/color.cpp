/*
 * Converts colors between RGB and HSV, with hue as a fraction of a turn, and between sRGB and
 * linear light, leaving alpha as it is.
 */
#include "platform/math/color.h"

namespace platform {

Color Color::FromHsv(Vec3 hsv) {
    const auto channel = [hsv](float offset) {
        const float sector = Repeat(hsv.x * 6 + offset, 6);
        return hsv.z * (1 - hsv.y * Clamp01(std::min(sector, 4 - sector)));
    };
    // For hue 0 the sectors are 5, 3 and 1, giving z, z * (1 - y) and z * (1 - y): red.
    return {channel(5), channel(3), channel(1)};
}

Vec3 Color::ToHsv() const {
    const float value = std::max({r, g, b}), chroma = value - std::min({r, g, b});
    // Grey and black have no hue, and would divide by zero below.
    if (chroma <= 0 || value <= 0) return {0, 0, value};
    const float sector = value == r ? (g - b) / chroma : value == g ? 2 + (b - r) / chroma : 4 + (r - g) / chroma;
    return {Repeat(sector / 6, 1), chroma / value, value};
}

Color Color::ToLinear() const { return ToColor(ToVec4(PerAxis(SrgbToLinear, RGB()), a)); }

Color Color::ToSrgb() const { return ToColor(ToVec4(PerAxis(LinearToSrgb, RGB()), a)); }

float SrgbToLinear(float encoded) {
    // Keeps full intensity exact, whatever pow rounds to.
    if (encoded == 1) return 1;
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float linear) {
    if (linear == 1) return 1;
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}

}  // namespace platform
