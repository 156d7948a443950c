/*
 * Answers nearest-point, intersection and extent questions about lines, planes, boxes and object
 * trees. LinePlaneIntersect() builds on LinePlaneDistance(), and ClosestPointsOnSegmentToLine()
 * takes the two-line solution and clamps its first point. Divisors that vanish for parallel or
 * zero-length input are tested before the division, and a fallback value is returned instead.
 */
#include "viewport/drawing/geometry.h"

#include <limits>

#include "platform/geometry/mesh.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {

float Geometry::LinePlaneDistance(Vec3 linePoint, Vec3 lineVec, Vec3 planePoint, Vec3 planeNormal) {
    const float denominator = Dot(lineVec, planeNormal);
    // The result counts lengths of lineVec, and the normal's length cancels out. From the origin
    // along (0, 0, 2) to a plane at z = 6 it is 6 / 2 = 3. A negative value means the plane lies
    // behind linePoint.
    return denominator == 0 ? 0 : Dot(planePoint - linePoint, planeNormal) / denominator;
}

Vec3 Geometry::LinePlaneIntersect(Vec3 linePoint, Vec3 lineVec, Vec3 planePoint, Vec3 planeNormal) {
    const float t = LinePlaneDistance(linePoint, lineVec, planePoint, planeNormal);
    return t == 0 ? kZero : linePoint + lineVec * t;
}

IntersectPoints Geometry::ClosestPointsOnTwoLines(Vec3 point1, Vec3 d1, Vec3 point2, Vec3 d2) {
    const float a = Dot(d1, d1), b = Dot(d1, d2), e = Dot(d2, d2);
    const float den = a * e - b * b;
    const Vec3 r = point1 - point2;
    const float c = Dot(d1, r), f = Dot(d2, r);
    if (den != 0) {
        // Both parameters follow from the joining line being at right angles to d1 and d2. For the
        // x axis and a line along y through (2, 5, 1), s is 2 and t is -5, which gives (2, 0, 0)
        // and (2, 0, 1).
        const float s = (b * f - c * e) / den, t = (a * f - c * b) / den;
        return {point1 + d1 * s, point2 + d2 * t};
    }
    // Guards the division by e below when the second direction has no length.
    if (e < std::numeric_limits<float>::min()) return {point1, point2};
    return {point1, point2 + d2 * (f / e)};
}

IntersectPoints Geometry::ClosestPointsOnSegmentToLine(Vec3 segment0, Vec3 segment1, Vec3 linePoint,
                                                       Vec3 lineDirection) {
    const IntersectPoints points = ClosestPointsOnTwoLines(segment0, segment1 - segment0, linePoint, lineDirection);
    return {ClampToSegment(points.first, segment0, segment1), points.second};
}

Vec3 Geometry::ClampToSegment(Vec3 point, Vec3 linePoint1, Vec3 linePoint2) {
    const Vec3 direction = linePoint2 - linePoint1;
    // Only the sign of each dot product counts, so the direction needs no unit length. Equal ends
    // give a zero product here and return linePoint1.
    if (Dot(point - linePoint1, direction) <= 0) return linePoint1;
    if (Dot(point - linePoint2, direction) > 0) return linePoint2;
    return point;
}

Shared<Mesh> Geometry::CopyMesh(const Mesh& simple) {
    auto copy = MakeShared<Mesh>();
    copy->positions = simple.positions;
    copy->normals = simple.normals;
    for (const SubMesh& subMesh : simple.subMeshes) {
        // Indices stay valid because positions are copied whole and in order. Sub-meshes of other
        // topologies are dropped, so later ones move up: with triangles, lines, triangles, number
        // 2 becomes number 1.
        if (subMesh.topology == Topology::Triangles) copy->subMeshes.push_back({subMesh.indices, Topology::Triangles});
    }
    return copy;
}

float Geometry::GetLineDistanceByPos(Vec3 dir, Vec3 pos) {
    const float lengthSquared = Dot(dir, dir);
    // Dividing by the squared length lets dir have any length: for dir (0, 0, 2) and pos (3, 4, 5)
    // the foot is (0, 0, 5) and the distance 5. A direction of almost no length gives the distance
    // from the origin.
    const Vec3 foot = lengthSquared < std::numeric_limits<float>::min() ? kZero : dir * (Dot(pos, dir) / lengthSquared);
    return Length(pos - foot);
}

float Geometry::DistanceLineToBounds(Vec3 dir, const Bounds& bounds, Vec3& linePos) {
    // Set before any return, so the caller reads the origin after the early exit and also when no
    // plane is met.
    linePos = kZero;
    if (bounds.Contains(kZero) && bounds.Contains(dir)) return 0;
    const Vec3 c = bounds.Center(), e = bounds.Extents();
    const auto corner = [&](float x, float y, float z) { return c + Vec3{x * e.x, y * e.y, z * e.z}; };
    // Each plane takes its first corner as its normal and passes through the second.
    const std::pair<Vec3, Vec3> kPairs[] = {
        {corner(1, 1, 1), corner(1, -1, 1)},     {corner(1, -1, 1), corner(1, -1, -1)},
        {corner(1, -1, -1), corner(1, 1, -1)},   {corner(1, 1, -1), corner(-1, 1, -1)},
        {corner(-1, 1, -1), corner(-1, -1, -1)}, {corner(-1, -1, -1), corner(-1, -1, 1)},
        {corner(-1, -1, 1), corner(-1, 1, 1)},
    };
    float result = std::numeric_limits<float>::max();
    const Ray ray{kZero, Normalize(dir)};
    for (const auto& [normal, point] : kPairs) {
        const Plane plane = Plane::Through(point, normal);
        const std::optional<float> distance = plane.Raycast(ray);
        if (!distance || *distance <= 0) continue;
        const Vec3 hit = dir * *distance;
        const float delta = plane.SignedDistance(hit);
        if (delta < result) {
            result = delta;
            linePos = hit;
        }
    }
    return result;
}

Bounds Geometry::GetKuvoTranBounds(const Transform& tTran) {
    std::optional<Bounds> bounds;
    for (const Ref<Renderer>& renderer : tTran.GetComponentsInChildren<Renderer>()) {
        const Bounds rendererBounds = renderer->WorldBounds();
        if (bounds) {
            bounds->Encapsulate(rendererBounds);
        } else {
            // The first renderer's box replaces the empty state. Growing a default box instead
            // could pull a point into the result that belongs to no renderer.
            bounds = rendererBounds;
        }
    }
    return bounds ? *bounds : Bounds::FromCenter(tTran.Position(), tTran.WorldScale() * 0.1f);
}

}  // namespace Kuvo3
