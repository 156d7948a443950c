/*
 * Derives directions at right angles to a line and builds squares and box meshes from them.
 * GetAsixDir() turns two points into a pair of cross directions through Perpendicular(),
 * GetBaseSquare() spreads a square over such a pair, and AddCubeVertices() joins two squares into
 * an indexed mesh. The triangle table there relies on the corner order of Square's index operator.
 * The other functions are small stateless tests and edits.
 */
#include "viewport/drawing/ext_vector3.h"

#include "platform/math/quat.h"

namespace Kuvo3 {

Vec3 Square::operator[](int index) const {
    switch (index) {
        case 0:
        case 4: return bottomLeft;
        case 1: return topLeft;
        case 2: return topRight;
        case 3: return bottomRight;
        default: return kZero;
    }
}

float ExtVector3::MagnitudeInDirection(Vec3 vector, Vec3 direction, bool normalizeParameters) {
    return Dot(vector, normalizeParameters ? Normalize(direction) : direction);
}

bool ExtVector3::IsParallel(Vec3 direction, Vec3 otherDirection, float precision) {
    // The cross product grows with both lengths, so precision is an angle limit only for unit
    // vectors: 0.0001 then means a sine below 0.01, about 0.57 degrees.
    return LengthSquared(Cross(direction, otherDirection)) < precision;
}

Vec3 ExtVector3::ClampScale(Vec3 scale, float min) {
    return PerAxis([min](float value) { return value > min ? value : min; }, scale);
}

bool ExtVector3::IsVertical(Vec3 dir1, Vec3 dir2, float offset) {
    return std::abs(Dot(Normalize(dir1), Normalize(dir2))) > offset;
}

Vec3 ExtVector3::SetAxisValue(Vec3 v1, Vec3 v2, Axis axis) {
    switch (axis) {
        case Axis::X: v1.x = v2.x; break;
        case Axis::Y: v1.y = v2.y; break;
        case Axis::Z: v1.z = v2.z; break;
        default: break;
    }
    return v1;
}

Vec3 ExtVector3::GetVerticalDir(Vec3 _dir) {
    if (_dir.z == 0) return kBack;
    // Straight along z the answer is the x axis; the quotient below would be infinite.
    if (_dir.x == 0) return {-Sign(_dir.z), 0, 0};
    // The dot product with the level part (x, 0, z) is -z + z = 0. For (1, 5, 1) the result is
    // (-1, 0, 1) made unit.
    return Normalize(Vec3{-_dir.z / _dir.x, 0, 1});
}

Vec3 ExtVector3::GetPlaneNormal(Vec3 p1, Vec3 p2, Vec3 p3) { return Normalize(Cross(p2 - p1, p3 - p1)); }

Vec3 ExtVector3::Perpendicular(Vec3 direction) {
    return Normalize(direction) == kZero ? kZero : AnyPerpendicular(direction);
}

void ExtVector3::GetAsixDir(Vec3 start, Vec3 end, Vec3& otherDir1, Vec3& otherDir2) {
    const Vec3 direction = Normalize(end - start);
    otherDir1 = Perpendicular(direction);
    otherDir2 = Normalize(Cross(direction, otherDir1));
}

Square ExtVector3::GetBaseSquare(Vec3 pos, Vec3 dir1, Vec3 dir2, float size) {
    // With dir1 along x, dir2 along y, size 1 and pos at the origin, indices 0 to 3 give (1, -1),
    // (1, 1), (-1, 1), (-1, -1).
    return {
        .bottomLeft = pos + (dir1 - dir2) * size,
        .bottomRight = pos - (dir1 + dir2) * size,
        .topLeft = pos + (dir1 + dir2) * size,
        .topRight = pos - (dir1 - dir2) * size,
    };
}

void ExtVector3::AddCubeVertices(const Transform& tran, float width, std::vector<Vec3>& vertices,
                                 std::vector<int>& triangles) {
    const Vec3 position = tran.Position(), right = tran.Right();
    // The box is a cube of side 2 × width. Its turn about the right axis comes from GetAsixDir(),
    // not from the object's up.
    AddCubeVertices(position - right * width, position + right * width, width, vertices, triangles);
}

void ExtVector3::AddCubeVertices(Vec3 startPos, Vec3 endPos, float width, std::vector<Vec3>& vertices,
                                 std::vector<int>& triangles) {
    // Corners 0 to 3 are the start square and 4 to 7 the end square, each in the order that indexing walks.
    static constexpr int kTriangles[] = {0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5,
                                         2, 7, 6, 3, 7, 2, 3, 4, 7, 3, 0, 4, 4, 6, 7, 4, 5, 6};
    // Read before any corner is pushed, so that the local numbers land on this box's own vertices:
    // with 8 already present, corner 0 becomes index 8.
    const int base = static_cast<int>(vertices.size());
    Vec3 dir1, dir2;
    GetAsixDir(startPos, endPos, dir1, dir2);
    for (const Vec3 end : {startPos, endPos}) {
        const Square square = GetBaseSquare(end, dir1, dir2, width);
        for (int corner = 0; corner < 4; ++corner) vertices.push_back(square[corner]);
    }
    for (const int local : kTriangles) triangles.push_back(base + local);
}

}  // namespace Kuvo3
