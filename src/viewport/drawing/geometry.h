#pragma once

#include "core/prelude.h"
#include "platform/math/shapes.h"

namespace platform {
class Mesh;
}

namespace Kuvo3 {

/// The nearest points of two lines: `first` on the first line, `second` on the second.
struct IntersectPoints {
    Vec3 first, second;

    IntersectPoints() = default;
    IntersectPoints(Vec3 first, Vec3 second) : first(first), second(second) {}
};

/// Line, plane and bounds helpers of the gizmos. The zero vector stands for "no intersection".
class Geometry {
public:
    Geometry() = delete;

    /// The parameter along `lineVec` at which the line meets the plane; 0 for a line parallel to it.
    static float LinePlaneDistance(Vec3 linePoint, Vec3 lineVec, Vec3 planePoint, Vec3 planeNormal);
    /// Where the line meets the plane. Zero for a line parallel to it, and also for one whose point lies on it.
    static Vec3 LinePlaneIntersect(Vec3 linePoint, Vec3 lineVec, Vec3 planePoint, Vec3 planeNormal);
    /// Neither direction needs to be a unit vector. Parallel lines give `point1` and its foot on the second line.
    static IntersectPoints ClosestPointsOnTwoLines(Vec3 point1, Vec3 point1Direction, Vec3 point2,
                                                   Vec3 point2Direction);
    /// `first` lies on the segment; `second` is the nearest point of the line to the segment's unbounded line.
    static IntersectPoints ClosestPointsOnSegmentToLine(Vec3 segment0, Vec3 segment1, Vec3 linePoint,
                                                        Vec3 lineDirection);
    /// An end of the segment for a point beyond it; otherwise the point itself, which should lie on its line.
    static Vec3 ClampToSegment(Vec3 point, Vec3 linePoint1, Vec3 linePoint2);
    /// A new mesh with the positions, triangles and normals of `simple`.
    static Shared<Mesh> CopyMesh(const Mesh& simple);
    /// The distance of `pos` from the line through the origin along `dir`.
    static float GetLineDistanceByPos(Vec3 dir, Vec3 pos);
    /// The smallest signed distance to the ray from the origin along `dir` of the box's planes that it meets, with
    /// the meeting point in `linePos`; 0 when the box holds both the origin and `dir`, the largest float when no
    /// plane is met.
    static float DistanceLineToBounds(Vec3 dir, const Bounds& bounds, Vec3& linePos);
    /// The world box around the active renderers of the object and its descendants; without any, a box at the
    /// object's position a tenth of its world scale in size.
    static Bounds GetKuvoTranBounds(const Transform& tTran);
};

}  // namespace Kuvo3
