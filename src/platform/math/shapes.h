#pragma once

#include <array>
#include <optional>
#include <span>

#include "platform/math/mat4.h"

namespace platform {

/// A rectangle given by its bottom-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    /// The rectangle between two opposite corners, given in any order.
    static constexpr Rect Between(Vec2 a, Vec2 b) {
        const Vec2 corner = platform::Min(a, b), size = Abs(b - a);
        return {corner.x, corner.y, size.x, size.y};
    }

    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + width, y + height}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return Min() + Size() / 2; }

    /// The left and bottom edges belong to it, the right and top ones do not.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }

    /// What both cover; without area when they do not overlap.
    constexpr Rect Intersection(const Rect& other) const {
        const Vec2 corner = platform::Max(Min(), other.Min());
        return Between(corner, platform::Max(corner, platform::Min(Max(), other.Max())));
    }

    bool operator==(const Rect&) const = default;
};

struct Ray {
    Vec3 origin;
    Vec3 direction = kForward;  ///< A unit vector.

    static Ray Through(Vec3 origin, Vec3 point) { return {origin, Normalize(point - origin)}; }
    constexpr Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

/// A box along the axes.
struct Bounds {
    Vec3 min, max;

    static constexpr Bounds FromCenter(Vec3 center, Vec3 size) { return {center - size / 2, center + size / 2}; }
    /// The smallest box around the points; a point at the origin when there are none.
    static Bounds Around(std::span<const Vec3> points);

    constexpr Vec3 Center() const { return (min + max) / 2; }
    constexpr Vec3 Size() const { return max - min; }
    constexpr Vec3 Extents() const { return Size() / 2; }

    constexpr void Encapsulate(const Bounds& other) { *this = {Min(min, other.min), Max(max, other.max)}; }
    constexpr void Encapsulate(Vec3 point) { Encapsulate(Bounds{point, point}); }

    constexpr Vec3 ClosestPoint(Vec3 point) const { return Min(Max(point, min), max); }
    constexpr bool Contains(Vec3 point) const { return ClosestPoint(point) == point; }
    constexpr bool Intersects(const Bounds& other) const { return other.Contains(ClosestPoint(other.Center())); }

    /// The face at `min.z`, anticlockwise from `min`, and then the face at `max.z` in the same order.
    std::array<Vec3, 8> Corners() const;

    /// The box along the axes that holds this one after `matrix` has moved it.
    Bounds Transformed(const Mat4& matrix) const;

    /// How far along the ray the box begins: 0 from inside, nothing for a miss.
    std::optional<float> Raycast(const Ray& ray) const;

    bool operator==(const Bounds&) const = default;
};

/// The points p for which `Dot(normal, p) + offset` is zero.
struct Plane {
    Vec3 normal = kUp;
    float offset = 0;

    static Plane Through(Vec3 point, Vec3 normal) { return {Normalize(normal), -Dot(Normalize(normal), point)}; }

    /// Positive on the side to which the normal points.
    constexpr float SignedDistance(Vec3 point) const { return Dot(normal, point) + offset; }
    constexpr Vec3 ClosestPoint(Vec3 point) const { return point - normal * SignedDistance(point); }

    /// How far along the ray it meets the plane; nothing when it runs parallel or away.
    std::optional<float> Raycast(const Ray& ray) const;
};

Vec3 ClosestPointOnSegment(Vec3 point, Vec3 from, Vec3 to);

}  // namespace platform
