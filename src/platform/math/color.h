#pragma once

#include <cstdint>

#include "platform/math/vec.h"

namespace platform {

/// A colour with straight alpha, nominally 0 to 1 per channel. Colours in the engine's interfaces are what a colour
/// picker shows, that is sRGB-encoded, unless they say otherwise; the renderer makes them linear.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    /// Hue, saturation and value, each 0 to 1.
    static Color FromHsv(Vec3 hsv);

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Vec3 RGB() const { return {r, g, b}; }
    constexpr Vec4 RGBA() const { return {r, g, b, a}; }
    Vec3 ToHsv() const;

    /// Decodes and encodes the sRGB curve. Alpha stays as it is.
    Color ToLinear() const;
    Color ToSrgb() const;

    bool operator==(const Color&) const = default;
};

/// A colour as an 8-bit picture stores it.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Color32&) const = default;
};

inline constexpr Color kWhite{1, 1, 1}, kBlack{0, 0, 0}, kGray{0.5f, 0.5f, 0.5f}, kClear{0, 0, 0, 0};
inline constexpr Color kRed{1, 0, 0}, kGreen{0, 1, 0}, kBlue{0, 0, 1};

constexpr Color ToColor(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
constexpr Color ToColor(Color32 c) { return Color::FromBytes(c.r, c.g, c.b, c.a); }

/// Truncates and saturates. Every byte survives the trip through `ToColor` and back.
constexpr Color32 ToColor32(Color c) {
    return {ToInt<uint8_t>(c.r * 255), ToInt<uint8_t>(c.g * 255), ToInt<uint8_t>(c.b * 255), ToInt<uint8_t>(c.a * 255)};
}

// Arithmetic treats alpha like the other channels.
constexpr Color operator+(Color a, Color b) { return ToColor(a.RGBA() + b.RGBA()); }
constexpr Color operator*(Color a, Color b) { return ToColor(a.RGBA() * b.RGBA()); }
constexpr Color operator*(Color c, float s) { return ToColor(c.RGBA() * s); }
constexpr Color Lerp(Color a, Color b, float t) { return ToColor(Lerp(a.RGBA(), b.RGBA(), t)); }

float SrgbToLinear(float encoded);
float LinearToSrgb(float linear);

}  // namespace platform
