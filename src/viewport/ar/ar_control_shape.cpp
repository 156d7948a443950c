/*
 * Builds flat triangle lists: Basis spans the plane, OnCircle places rim points on it, and AddDisc
 * and AddRing append 48 segments to the caller's vector.
 */
#include "viewport/ar/ar_control_shape.h"

#include <cmath>
#include <numbers>

#include "platform/math/quat.h"

namespace Kuvo3 {
namespace {

constexpr int kSegments = 48;

/// Two unit vectors that span the plane with that normal.
std::pair<Vec3, Vec3> Basis(Vec3 normal) {
    const Vec3 n = Normalize(normal);
    // Near vertical, the normal is almost parallel to kUp and their cross product shrinks towards
    // zero, so kRight takes over from |y| = 0.99.
    const Vec3 helper = std::abs(n.y) < 0.99f ? kUp : kRight;
    const Vec3 u = Normalize(Cross(helper, n));
    return {u, Cross(n, u)};
}

Vec3 OnCircle(Vec3 centre, const std::pair<Vec3, Vec3>& basis, float radius, int step) {
    // Step 12 is a quarter turn; step 48 comes back round to step 0, which closes the outline.
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(step) / kSegments;
    return centre + (basis.first * std::cos(angle) + basis.second * std::sin(angle)) * radius;
}

}  // namespace

void AddDisc(Vec3 centre, Vec3 normal, float radius, std::vector<Vec3>& triangles) {
    const auto basis = Basis(normal);
    for (int step = 0; step < kSegments; ++step) {
        triangles.insert(triangles.end(),
                         {centre, OnCircle(centre, basis, radius, step), OnCircle(centre, basis, radius, step + 1)});
    }
}

void AddRing(Vec3 centre, Vec3 normal, float outer, float inner, std::vector<Vec3>& triangles) {
    const auto basis = Basis(normal);
    for (int step = 0; step < kSegments; ++step) {
        const Vec3 a = OnCircle(centre, basis, inner, step), b = OnCircle(centre, basis, outer, step);
        const Vec3 c = OnCircle(centre, basis, outer, step + 1), d = OnCircle(centre, basis, inner, step + 1);
        // Splits the quad along a-c, wound the same way as the disc.
        triangles.insert(triangles.end(), {a, b, c, a, c, d});
    }
}

}  // namespace Kuvo3
