#pragma once

#include <fmt/format.h>

#include "platform/math/scalar.h"

// Space is left-handed: +x right, +y up, +z forward, in metres. Angles are in degrees. Products and quotients of two
// vectors work component by component, and `==` is exact: `Near` allows for rounding.
//
// A vector is built either as zero or from every one of its components: `Vec3{s}` or `Vec3{x, y}` does not compile,
// so a component cannot be left zero by a slip. `ToVec3(v, z)` and `ToVec4(v, w)` widen a vector.

namespace platform {

struct Vec2 {
    float x = 0, y = 0;

    Vec2() = default;
    constexpr Vec2(float x, float y) : x(x), y(y) {}

    constexpr float& operator[](int axis) { return axis == 0 ? x : y; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : y; }
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3() = default;
    constexpr Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr Vec2 XY() const { return {x, y}; }
    bool operator==(const Vec3&) const = default;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    Vec4() = default;
    constexpr Vec4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : axis == 2 ? z : w; }
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : axis == 2 ? z : w; }
    constexpr Vec3 XYZ() const { return {x, y, z}; }
    bool operator==(const Vec4&) const = default;
};

/// A size or a position in whole pixels.
struct Vec2Int {
    int x = 0, y = 0;

    bool operator==(const Vec2Int&) const = default;
};

inline constexpr Vec3 kZero{0, 0, 0}, kOne{1, 1, 1};
inline constexpr Vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};
inline constexpr Vec3 kLeft{-1, 0, 0}, kDown{0, -1, 0}, kBack{0, 0, -1};

constexpr Vec2 ToVec2(Vec2Int v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
constexpr Vec3 ToVec3(Vec2 v, float z = 0) { return {v.x, v.y, z}; }
constexpr Vec4 ToVec4(Vec3 v, float w = 0) { return {v.x, v.y, v.z, w}; }

template <class V>
concept Vector = std::same_as<V, Vec2> || std::same_as<V, Vec3> || std::same_as<V, Vec4>;

/// The vector of `f` applied to each component, or to each pair of components, of its arguments.
template <class F, Vector V, std::same_as<V>... More>
constexpr V PerAxis(F f, V v, More... more) {
    if constexpr (std::same_as<V, Vec2>) {
        return {f(v.x, more.x...), f(v.y, more.y...)};
    } else if constexpr (std::same_as<V, Vec3>) {
        return {f(v.x, more.x...), f(v.y, more.y...), f(v.z, more.z...)};
    } else {
        return {f(v.x, more.x...), f(v.y, more.y...), f(v.z, more.z...), f(v.w, more.w...)};
    }
}

// clang-format off
constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec4 operator*(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
constexpr Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
constexpr Vec3 operator*(Vec3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec4 operator*(Vec4 v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr float Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

template <Vector V> constexpr V operator-(V v) { return v * -1; }
template <Vector V> constexpr V operator*(float s, V v) { return v * s; }
template <Vector V> constexpr V operator/(V v, float s) { return PerAxis([s](float c) { return c / s; }, v); }
template <Vector V> constexpr V operator/(V a, V b) { return PerAxis([](float p, float q) { return p / q; }, a, b); }
template <Vector V> constexpr V& operator+=(V& a, std::type_identity_t<V> b) { return a = a + b; }
template <Vector V> constexpr V& operator-=(V& a, std::type_identity_t<V> b) { return a = a - b; }
template <Vector V> constexpr V& operator*=(V& a, V b) { return a = a * b; }
template <Vector V> constexpr V& operator*=(V& v, float s) { return v = v * s; }
template <Vector V> constexpr V& operator/=(V& v, float s) { return v = v / s; }

template <Vector V> constexpr V Min(V a, V b) { return PerAxis([](float p, float q) { return std::min(p, q); }, a, b); }
template <Vector V> constexpr V Max(V a, V b) { return PerAxis([](float p, float q) { return std::max(p, q); }, a, b); }
template <Vector V> constexpr V Abs(V v) { return Max(v, -v); }
template <Vector V> V SafeReciprocal(V v) { return PerAxis([](float c) { return SafeReciprocal(c); }, v); }

template <Vector V> constexpr float LengthSquared(V v) { return Dot(v, v); }
template <Vector V> float Length(V v) { return std::sqrt(Dot(v, v)); }
template <Vector V> float Distance(V a, std::type_identity_t<V> b) { return Length(b - a); }
template <Vector V> bool Near(V a, std::type_identity_t<V> b, float gap = 1e-5f) { return Distance(a, b) <= gap; }
template <Vector V> bool IsFinite(V v) { return Dot(v, V{}) == 0; }

template <Vector V> constexpr V LerpUnclamped(V a, V b, float t) { return a + (b - a) * t; }
template <Vector V> constexpr V Lerp(V a, V b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// clang-format on

/// The unit vector along `v`; zero for a vector shorter than 0.00001.
template <Vector V>
V Normalize(V v) {
    const float length = Length(v);
    return length > 1e-5f ? v / length : V{};
}

template <Vector V>
V ClampLength(V v, float maxLength) {
    const float length = Length(v);
    return length > maxLength && length > 0 ? v * (maxLength / length) : v;
}

template <Vector V>
V MoveTowards(V from, V to, float maxStep) {
    return Distance(from, to) <= maxStep ? to : from + ClampLength(to - from, maxStep);
}

constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

/// The z of the cross product: positive when `b` lies anticlockwise of `a`.
constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// The part of `v` along `direction`, which need not be a unit vector; zero for a zero direction.
inline Vec3 Project(Vec3 v, Vec3 direction) {
    return direction * (Dot(v, direction) * SafeReciprocal(LengthSquared(direction)));
}
inline Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) { return v - Project(v, normal); }

/// Some unit vector at right angles to `v`.
inline Vec3 AnyPerpendicular(Vec3 v) {
    const Vec3 unit = Normalize(v);
    return unit == kZero ? kRight : Normalize(Cross(std::abs(unit.y) < 0.9f ? kUp : kForward, unit));
}

/// From 0 to 180 degrees; 0 when either vector is zero.
inline float Angle(Vec3 a, Vec3 b) { return ToDegrees(std::atan2(Length(Cross(a, b)), Dot(a, b) + 0.0f)); }
inline float Angle(Vec2 a, Vec2 b) { return Angle(ToVec3(a), ToVec3(b)); }

/// `Angle`, negative when the turn from `a` to `b` runs against a positive turn about `axis`.
inline float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) { return Angle(a, b) * Sign(Dot(Cross(a, b), axis)); }
inline float SignedAngle(Vec2 a, Vec2 b) { return Angle(a, b) * Sign(Cross(a, b)); }

}  // namespace platform

/// Prints "(1, 2, 3)"; a format such as "{:.2f}" applies to each component.
template <platform::Vector V>
struct fmt::formatter<V> : fmt::formatter<float> {
    auto format(const V& v, format_context& context) const {
        for (int axis = 0; axis < static_cast<int>(sizeof v / sizeof v.x); ++axis) {
            context.advance_to(fmt::format_to(context.out(), "{}", axis == 0 ? "(" : ", "));
            context.advance_to(formatter<float>::format(v[axis], context));
        }
        return fmt::format_to(context.out(), ")");
    }
};
