#pragma once

#include <array>

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace Kuvo3 {

/// A rectangle centred in a view of `screen` pixels, with `half` its half extents; its edges are outside.
struct CentredRect {
    Vec2 screen;
    Vec2 half;

    bool Contains(Vec3 screenPoint) const {
        return std::abs(screenPoint.x - screen.x * 0.5f) < half.x && std::abs(screenPoint.y - screen.y * 0.5f) < half.y;
    }
};

/// The points of a box that tell whether it shows in a rectangle, in the order in which they are tried: the centre,
/// both ends of the long diagonal, and then points on the front, side and back faces.
inline std::array<Vec3, 9> MaskTestPoints(const Bounds& box) {
    const Vec3 a = box.min, b = box.max, c = box.Center();
    return {c,
            a,
            b,
            Vec3{b.x, b.y, a.z},
            Vec3{a.x, a.y, b.z},
            Vec3{c.x, c.y, a.z},
            Vec3{a.x, a.y, c.z},
            Vec3{b.x, b.y, c.z},
            Vec3{c.x, c.y, b.z}};
}

}  // namespace Kuvo3
