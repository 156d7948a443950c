#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <limits>
#include <numbers>

#include "platform/base/error.h"

namespace platform {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

constexpr float ToRadians(float degrees) { return degrees * (kPi / 180); }
constexpr float ToDegrees(float radians) { return radians * (180 / kPi); }

/// Unlike `std::clamp`, defined for an empty range too: `low` is tested first.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> low, std::type_identity_t<T> high) {
    return value < low ? low : value > high ? high : value;
}
constexpr float Clamp01(float value) { return Clamp(value, 0, 1); }

constexpr float Square(float value) { return value * value; }

/// 1 for zero and above, otherwise -1.
constexpr float Sign(float value) { return value >= 0 ? 1 : -1; }

inline bool IsFinite(float value) { return std::isfinite(value); }
inline bool Near(float a, float b, float tolerance = 1e-5f) { return std::abs(a - b) <= tolerance; }

/// 1 / value, and 0 for a value too small to have one.
inline float SafeReciprocal(float value) { return std::abs(value) > 1e-20f ? 1 / value : 0; }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

/// Where `value` lies between `a` and `b`, from 0 to 1; 0 when they are equal.
constexpr float InverseLerp(float a, float b, float value) { return a == b ? 0 : Clamp01((value - a) / (b - a)); }

/// From 0 to 1 along an S-curve that starts and ends at rest.
constexpr float SmoothStep(float t) { return Square(Clamp01(t)) * (3 - 2 * Clamp01(t)); }

/// `value` wrapped into [0, length).
inline float Repeat(float value, float length) {
    const float rest = std::fmod(value, length);
    const float wrapped = rest < 0 ? rest + length : rest;
    return wrapped < length ? wrapped + 0.0f : 0;  // Adding zero turns -0 into 0.
}

/// The shortest turn from one angle to another, in (-180, 180] degrees.
inline float DeltaAngle(float from, float to) {
    const float turn = Repeat(to - from, 360);
    return turn > 180 ? turn - 360 : turn;
}

inline float MoveTowards(float from, float to, float maxStep) {
    return std::abs(to - from) <= maxStep ? to : from + Sign(to - from) * maxStep;
}

/// The one conversion from floating point to integer: truncates, saturates, and gives 0 for NaN.
template <std::integral Int = int>
constexpr Int ToInt(double value) {
    using Limits = std::numeric_limits<Int>;
    if (value != value) return 0;
    if (value <= static_cast<double>(Limits::min())) return Limits::min();
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    return static_cast<Int>(value);
}

/// Halves go to the even neighbour.
inline float Round(float value) { return std::nearbyint(value); }
inline int RoundToInt(double value) { return ToInt(std::nearbyint(value)); }
inline int FloorToInt(double value) { return ToInt(std::floor(value)); }
inline int CeilToInt(double value) { return ToInt(std::ceil(value)); }

/// Integer division that throws where the processor would trap.
inline int Divide(int dividend, int divisor) {
    if (divisor == 0) throw Error("{} was divided by zero", dividend);
    return ToInt(static_cast<double>(dividend) / divisor);
}

}  // namespace platform
