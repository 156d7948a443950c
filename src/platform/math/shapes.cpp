/*
 * Answers box, plane and segment queries directly from coordinates. Both raycasts measure distance
 * in lengths of the ray's direction and drop hits behind its origin.
 */
#include "platform/math/shapes.h"

namespace platform {

Bounds Bounds::Around(std::span<const Vec3> points) {
    if (points.empty()) return {};
    // Starting from the first point, not from a default box, keeps the origin out of the result.
    Bounds bounds{points[0], points[0]};
    for (const Vec3 point : points) bounds.Encapsulate(point);
    return bounds;
}

std::array<Vec3, 8> Bounds::Corners() const {
    return {{{min.x, min.y, min.z},
             {max.x, min.y, min.z},
             {max.x, max.y, min.z},
             {min.x, max.y, min.z},
             {min.x, min.y, max.z},
             {max.x, min.y, max.z},
             {max.x, max.y, max.z},
             {min.x, max.y, max.z}}};
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
    const Vec3 size = Size();
    // Absolute values add up the reach of the three edges whatever their signs: a cube of side 2
    // turned 45 degrees about y becomes 2.83 wide.
    const Vec4 spread = Abs(matrix[0]) * size.x + Abs(matrix[1]) * size.y + Abs(matrix[2]) * size.z;
    return FromCenter(matrix.TransformPoint(Center()), spread.XYZ());
}

std::optional<float> Bounds::Raycast(const Ray& ray) const {
    // Starting `enter` at 0 gives 0 from inside and makes a box behind the origin fail the last
    // test, as its `leave` is negative.
    float enter = 0, leave = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float low = min[axis] - ray.origin[axis], high = max[axis] - ray.origin[axis];
        const float speed = ray.direction[axis];
        // A ray parallel to these faces hits only if it starts between them; dividing would give
        // NaN for an origin on a face.
        if (speed == 0) {
            if (low > 0 || high < 0) return std::nullopt;
        } else {
            enter = std::max(enter, std::min(low / speed, high / speed));
            leave = std::min(leave, std::max(low / speed, high / speed));
        }
    }
    return enter <= leave ? std::optional(enter) : std::nullopt;
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    const float approach = Dot(normal, ray.direction);
    if (std::abs(approach) < 1e-7f) return std::nullopt;
    const float distance = -SignedDistance(ray.origin) / approach;
    return distance >= 0 ? std::optional(distance) : std::nullopt;
}

Vec3 ClosestPointOnSegment(Vec3 point, Vec3 from, Vec3 to) {
    // `Lerp` clamps the fraction to the segment's ends, and a segment without length gets fraction
    // 0, hence `from`.
    return Lerp(from, to, Dot(point - from, to - from) * SafeReciprocal(LengthSquared(to - from)));
}

}  // namespace platform
