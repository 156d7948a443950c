#pragma once

#include <array>

#include "platform/math/shapes.h"

namespace platform {

/// The part of space that a projection shows.
class Frustum {
public:
    explicit Frustum(const Mat4& worldToClip) {
        const Mat4 rows = Transpose(worldToClip);
        for (int axis = 0; axis < 3; ++axis) {
            planes_[2 * axis] = rows[3] + rows[axis];
            planes_[2 * axis + 1] = rows[3] - rows[axis];
        }
    }

    /// Never false for a box that reaches into it; may be true for one that just misses a corner.
    bool Intersects(const Bounds& box) const {
        const Vec3 center = box.Center(), extents = box.Extents();
        return std::ranges::none_of(planes_, [&](Vec4 plane) {
            return Dot(plane.XYZ(), center) + Dot(Abs(plane.XYZ()), extents) + plane.w < 0;
        });
    }

private:
    std::array<Vec4, 6> planes_;
};

}  // namespace platform
