#pragma once

#include "common/vocabulary/axis.h"
#include "core/prelude.h"

namespace Kuvo3 {

/// The four corners of a square. Indexing walks round it, so that corners i and i + 1 are neighbours for i = 0 to 3:
/// 0 `bottomLeft`, 1 `topLeft`, 2 `topRight`, 3 `bottomRight`, 4 `bottomLeft` again. Any other index is zero.
struct Square {
    Vec3 bottomLeft, bottomRight, topLeft, topRight;

    Vec3 operator[](int index) const;
};

/// Vector helpers of the gizmos. Directions need not be unit vectors unless a function says so.
class ExtVector3 {
public:
    ExtVector3() = delete;

    /// The length of `vector` along `direction`, which is made a unit vector first when `normalizeParameters`.
    static float MagnitudeInDirection(Vec3 vector, Vec3 direction, bool normalizeParameters = true);
    static Vec3 Abs(Vec3 vector) { return platform::Abs(vector); }
    /// Whether the squared length of the cross product is below `precision`.
    static bool IsParallel(Vec3 direction, Vec3 otherDirection, float precision = 0.0001f);
    /// Each component that is not above `min` becomes `min`.
    static Vec3 ClampScale(Vec3 scale, float min = 0.05f);
    static bool IsInDirection(Vec3 direction, Vec3 otherDirection) { return Dot(direction, otherDirection) > 0; }
    /// Whether the two lines lie closer to parallel than the angle whose cosine is `offset`.
    static bool IsVertical(Vec3 dir1, Vec3 dir2, float offset = 0);
    /// `v1` with the component of `axis` taken from `v2`; `v1` itself for any other axis.
    static Vec3 SetAxisValue(Vec3 v1, Vec3 v2, Axis axis);
    /// A level unit vector at right angles to the level part of `_dir`.
    static Vec3 GetVerticalDir(Vec3 _dir);
    /// The unit normal of the plane through the three points, turning from p2 towards p3 about p1.
    static Vec3 GetPlaneNormal(Vec3 p1, Vec3 p2, Vec3 p3);
    /// Two unit vectors at right angles to the line and to each other.
    static void GetAsixDir(Vec3 start, Vec3 end, Vec3& otherDir1, Vec3& otherDir2);
    /// For unit directions at right angles, the square of side 2 × `size` centred on `pos`.
    static Square GetBaseSquare(Vec3 pos, Vec3 dir1, Vec3 dir2, float size);
    /// Appends a box along the object's right axis, `width` to each side of it, as an indexed mesh.
    static void AddCubeVertices(const Transform& tran, float width, std::vector<Vec3>& vertices,
                                std::vector<int>& triangles);
    /// Appends a square bar from `startPos` to `endPos`, 2 × `width` across, as an indexed mesh: the start cap, the
    /// four sides and the end cap.
    static void AddCubeVertices(Vec3 startPos, Vec3 endPos, float width, std::vector<Vec3>& vertices,
                                std::vector<int>& triangles);

    /// A unit vector at right angles to `direction` that depends on it alone; zero for a zero direction.
    static Vec3 Perpendicular(Vec3 direction);
};

}  // namespace Kuvo3
