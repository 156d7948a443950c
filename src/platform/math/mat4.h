#pragma once

#include <array>

#include "platform/math/quat.h"

namespace platform {

/// A position and a rotation: a placement without scale.
struct Pose {
    Vec3 position;
    Quat rotation;

    bool operator==(const Pose&) const = default;
};

constexpr Vec3 operator*(const Pose& pose, Vec3 point) { return pose.position + pose.rotation * point; }
constexpr Pose operator*(const Pose& outer, const Pose& inner) {
    return {outer * inner.position, outer.rotation * inner.rotation};
}
constexpr Pose Inverse(const Pose& pose) { return {Inverse(pose.rotation) * -pose.position, Inverse(pose.rotation)}; }

/// Scales, then rotates, then moves.
struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 scale = kOne;

    bool operator==(const Placement&) const = default;
};

/// A matrix that acts on column vectors and is stored column by column; the default is the identity.
struct Mat4 {
    std::array<Vec4, 4> columns{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static constexpr Mat4 Trs(Vec3 position, Quat q, Vec3 scale = kOne) {
        const float x = 2 * q.x, y = 2 * q.y, z = 2 * q.z;
        return {
            {{Vec4{1 - y * q.y - z * q.z, x * q.y + z * q.w, x * q.z - y * q.w, 0} * scale.x,
              Vec4{x * q.y - z * q.w, 1 - x * q.x - z * q.z, y * q.z + x * q.w, 0} * scale.y,
              Vec4{x * q.z + y * q.w, y * q.z - x * q.w, 1 - x * q.x - y * q.y, 0} * scale.z, ToVec4(position, 1)}}};
    }
    static constexpr Mat4 Trs(const Placement& p) { return Trs(p.position, p.rotation, p.scale); }
    static constexpr Mat4 Translate(Vec3 offset) { return Trs(offset, {}); }
    static constexpr Mat4 Rotate(Quat rotation) { return Trs({}, rotation); }
    static constexpr Mat4 Scale(Vec3 scale) { return Trs({}, {}, scale); }

    /// Projections look along +z and map the near and far planes to depths -1 and 1.
    static Mat4 Perspective(float verticalFieldOfView, float aspect, float nearPlane, float farPlane);
    static Mat4 Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    constexpr Vec4& operator[](int column) { return columns[column]; }
    constexpr const Vec4& operator[](int column) const { return columns[column]; }

    constexpr Vec3 TransformVector(Vec3 v) const {
        return (columns[0] * v.x + columns[1] * v.y + columns[2] * v.z).XYZ();
    }
    constexpr Vec3 TransformPoint(Vec3 point) const { return TransformVector(point) + Translation(); }

    constexpr Vec3 Translation() const { return columns[3].XYZ(); }

    /// Whether it turns a shape into its mirror image.
    constexpr bool Mirrors() const { return Dot(Cross(columns[0].XYZ(), columns[1].XYZ()), columns[2].XYZ()) < 0; }

    /// The placement that gives this matrix, apart from shear. A mirror comes out as a negative x scale.
    Placement Decompose() const;

    bool operator==(const Mat4&) const = default;
};

constexpr Vec4 operator*(const Mat4& m, Vec4 v) { return m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3] * v.w; }
constexpr Mat4 operator*(const Mat4& a, const Mat4& b) { return {{{a * b[0], a * b[1], a * b[2], a * b[3]}}}; }

/// All zeros for a matrix that has no inverse, never infinities.
Mat4 Inverse(const Mat4& m);
Mat4 Transpose(const Mat4& m);

}  // namespace platform
