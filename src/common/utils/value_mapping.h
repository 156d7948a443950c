#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/math/color.h"

/// The small operations that all areas share, with one header for each family. This one maps sliders, which run from 0
/// to 100, to the engine's own ranges and back, and holds the other operations on plain values.
namespace Kuvo3::KuvoUtils {

/// The value of a slider position. A range whose `min` is the greater runs downward.
constexpr float ToLerp(float value, float min, float max) { return Lerp(min, max, Clamp(value, 0, 100) * 0.01f); }
constexpr float ToLerp(int value, float min, float max) { return ToLerp(static_cast<float>(value), min, max); }

/// The slider position of a value; 0 when the range is a single value.
constexpr float ToOneHundred(float value, float min, float max) {
    return 100 * InverseLerp(min, max, Clamp(value, min, max));
}
/// Rounded, so that it undoes `ToLerp`.
inline int ToOneHundredInt(float value, float min, float max) { return RoundToInt(ToOneHundred(value, min, max)); }
/// Truncates both the clamped value and the position.
inline int ToOneHundred(int value, float min, float max) {
    return ToInt(100 * InverseLerp(min, max, std::trunc(Clamp(static_cast<float>(value), min, max))));
}

/// Whether bit number `cur`, taken modulo 32, is set.
constexpr bool IsComBit(int state, int cur) { return (state >> (cur & 31) & 1) != 0; }

inline float To360(float angle) { return Repeat(angle, 360); }

/// By the distance over all four channels.
inline bool AreColorsApproximatelyEqual(Color a, Color b, float tolerance) {
    return Near(a.RGBA(), b.RGBA(), tolerance);
}

/// Whole milliseconds since 1970.
int64_t GetCurTimerStr();
/// "head:milliseconds:index".
std::string GenerateUniqueString(std::string_view head, int index);

constexpr bool IsUppercase(char32_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLowercase(char32_t c) { return c >= 'a' && c <= 'z'; }

inline std::vector<std::string> ListToArray(std::span<const std::string> list) { return {list.begin(), list.end()}; }

/// Reports the progress or the result of long work.
void CommandAndLog(const auto& message) { Log("{}", message); }

}  // namespace Kuvo3::KuvoUtils
