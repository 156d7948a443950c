#pragma once

#include "platform/math/vec.h"

namespace platform {

/// A rotation; the default is none. `a * b` turns by `b` first and then by `a`. A positive turn about up takes
/// forward towards right.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    /// Turns about z, then x, then y, by degrees.
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler({x, y, z}); }

    /// The axis need not be a unit vector; a zero axis gives no rotation.
    static Quat AngleAxis(float degrees, Vec3 axis);

    /// The shortest rotation from one direction to another: a half turn for opposite ones, none if either is zero.
    static Quat FromTo(Vec3 from, Vec3 to);

    /// Takes +z to `forward` and +y as near to `up` as it can. Gives no rotation for a zero `forward`, and the
    /// shortest one when `up` is no help.
    static Quat Look(Vec3 forward, Vec3 up = kUp);

    /// Takes the x, y and z axes to three orthonormal vectors.
    static Quat FromAxes(Vec3 right, Vec3 up, Vec3 forward);

    /// The angles that `Euler` takes, each in [0, 360). Where x is a quarter turn, z reads 0 and y holds the rest.
    Vec3 EulerAngles() const;

    constexpr Vec3 XYZ() const { return {x, y, z}; }
    constexpr Vec4 XYZW() const { return {x, y, z, w}; }
    bool operator==(const Quat&) const = default;
};

constexpr Quat ToQuat(Vec4 v) { return {v.x, v.y, v.z, v.w}; }

constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Quat& operator*=(Quat& a, Quat b) { return a = a * b; }

constexpr Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 twice = Cross(q.XYZ(), v) * 2;
    return v + twice * q.w + Cross(q.XYZ(), twice);
}

constexpr float Dot(Quat a, Quat b) { return Dot(a.XYZW(), b.XYZW()); }
constexpr Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
inline bool IsFinite(Quat q) { return IsFinite(q.XYZW()); }

/// A zero quaternion becomes no rotation.
inline Quat Normalize(Quat q) {
    const float length = Length(q.XYZW());
    return length > 1e-10f ? ToQuat(q.XYZW() / length) : Quat{};
}

/// The angle of the turn from one rotation to the other, 0 to 180 degrees, accurate for tiny angles too.
float Angle(Quat a, Quat b);

/// Normalised linear interpolation along the shorter way: cheap, but not at constant speed.
Quat Lerp(Quat a, Quat b, float t);

/// Spherical interpolation along the shorter way.
Quat SlerpUnclamped(Quat a, Quat b, float t);
inline Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

/// Turns the direction evenly and blends the length.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

Quat RotateTowards(Quat from, Quat to, float maxDegrees);

struct AngleAndAxis {
    float degrees = 0;  ///< 0 to 180.
    Vec3 axis = kRight;
};
AngleAndAxis ToAngleAxis(Quat q);

/// A rotation as `swing * twist`: first a twist about an axis, then the swing that moves the axis.
struct SwingTwist {
    Quat swing, twist;
};
SwingTwist SplitSwingTwist(Quat q, Vec3 unitAxis);

}  // namespace platform
