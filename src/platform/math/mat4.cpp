/*
 * Hands projection, inversion and transposition to glm by reinterpreting the matrix bits, as both
 * types hold sixteen floats column by column, and takes a matrix apart into position, rotation and
 * scale.
 */
#include "platform/math/mat4.h"

#include <bit>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace platform {
namespace {

glm::mat4 ToGlm(const Mat4& m) { return std::bit_cast<glm::mat4>(m); }
Mat4 FromGlm(const glm::mat4& m) { return std::bit_cast<Mat4>(m); }

}  // namespace

Mat4 Mat4::Perspective(float verticalFieldOfView, float aspect, float nearPlane, float farPlane) {
    // Half the height of the view at the near plane: 90 degrees and a near plane of 0.5 give 0.5.
    const float top = nearPlane * std::tan(ToRadians(verticalFieldOfView) / 2);
    return FromGlm(glm::frustumLH_NO(-top * aspect, top * aspect, -top, top, nearPlane, farPlane));
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    return FromGlm(glm::orthoLH_NO(left, right, bottom, top, nearPlane, farPlane));
}

Placement Mat4::Decompose() const {
    const Vec3 x = columns[0].XYZ(), y = columns[1].XYZ(), z = columns[2].XYZ();
    // Lengths carry no sign, so a mirror is recorded on x; the rotation is built from z and y
    // alone where neither has zero scale.
    const Vec3 scale{Mirrors() ? -Length(x) : Length(x), Length(y), Length(z)};
    // An axis of zero scale has lost its direction, but the other two still tell it.
    const Vec3 forward = scale.z > 0 ? z : Cross(x, y);
    const Vec3 up = scale.y > 0 ? y : Cross(z, x);
    return {Translation(), Quat::Look(forward, up), scale};
}

Mat4 Inverse(const Mat4& m) {
    const Mat4 inverse = FromGlm(glm::inverse(ToGlm(m)));
    // A zero determinant makes glm divide by zero, which leaves infinities or NaN in the columns.
    const bool exists = std::ranges::all_of(inverse.columns, [](Vec4 column) { return IsFinite(column); });
    return exists ? inverse : FromGlm(glm::mat4(0));
}

Mat4 Transpose(const Mat4& m) { return FromGlm(glm::transpose(ToGlm(m))); }

}  // namespace platform
