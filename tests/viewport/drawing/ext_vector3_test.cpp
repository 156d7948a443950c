/*
 * Pins down the vector and geometry helpers for viewport drawing with small inputs whose results
 * can be worked out by hand. Many cases are the degenerate ones: parallel lines, zero directions,
 * indices out of range and unknown settings, each with a definite result that callers can count
 * on. The tests share no state and run in any order. Only the last one needs a scene object, and
 * so a fixture.
 */
#include "viewport/drawing/ext_vector3.h"

#include <set>

#include <gtest/gtest.h>

#include "platform/math/quat.h"
#include "support/runtime_test.h"
#include "viewport/drawing/axis_info.h"
#include "viewport/drawing/axis_vectors.h"
#include "viewport/drawing/geometry.h"
#include "viewport/drawing/subline_size.h"

namespace Kuvo3 {
namespace {

TEST(ExtVector3, DirectionTests) {
    // The direction is brought to unit length by default, so {0, 0, 10} counts as {0, 0, 1} and
    // the result is 3. With false the plain dot product remains: 3 * 10 = 30.
    EXPECT_FLOAT_EQ(ExtVector3::MagnitudeInDirection({1, 2, 3}, {0, 0, 10}), 3);
    EXPECT_FLOAT_EQ(ExtVector3::MagnitudeInDirection({1, 2, 3}, {0, 0, 10}, false), 30);
    EXPECT_TRUE(ExtVector3::IsParallel({1, 0, 0}, {2, 0, 0.001f}));
    EXPECT_FALSE(ExtVector3::IsParallel({10, 0, 0}, {0, 0, 10}));
    // With 0.8 the call is false for lines at right angles and true for lines that nearly
    // coincide: the cosine between {1, 0, 0} and {1, 0.5, 0} is about 0.894. In the third case it
    // is about -0.894, and the sign makes no difference.
    EXPECT_FALSE(ExtVector3::IsVertical({1, 0, 0}, {0, 1, 0}, 0.8f));
    EXPECT_TRUE(ExtVector3::IsVertical({1, 0, 0}, {1, 0.5f, 0}, 0.8f));
    EXPECT_TRUE(ExtVector3::IsVertical({-3, 0, 0}, {1, 0.5f, 0}, 0.8f)) << "lines, not directions";
    // A small share along the direction is enough, here 0.1, but a right angle with a dot product
    // of 0 does not count.
    EXPECT_TRUE(ExtVector3::IsInDirection({1, 0, 0}, {0.1f, 5, 0}));
    EXPECT_FALSE(ExtVector3::IsInDirection({1, 0, 0}, {0, 5, 0}));
}

TEST(ExtVector3, ComponentHelpers) {
    // The floor is 0.05 unless one is given. Negative components are raised to it as well, so -2
    // becomes 0.05 and not 2.
    EXPECT_EQ(ExtVector3::ClampScale({0.01f, 1, -2}), (Vec3{0.05f, 1, 0.05f}));
    EXPECT_EQ(ExtVector3::ClampScale({0.05f, 0.2f, 0.3f}, 0.2f), (Vec3{0.2f, 0.2f, 0.3f}));
    EXPECT_EQ(ExtVector3::Abs({-1, 2, -3}), (Vec3{1, 2, 3}));
    const Vec3 a{1, 2, 3}, b{7, 8, 9};
    EXPECT_EQ(ExtVector3::SetAxisValue(a, b, Axis::X), (Vec3{7, 2, 3}));
    EXPECT_EQ(ExtVector3::SetAxisValue(a, b, Axis::Y), (Vec3{1, 8, 3}));
    EXPECT_EQ(ExtVector3::SetAxisValue(a, b, Axis::Z), (Vec3{1, 2, 9}));
    EXPECT_EQ(ExtVector3::SetAxisValue(a, b, Axis::Any), a);
}

TEST(ExtVector3, PerpendicularsAreLevelOrUnit) {
    // The height of 5 plays no part: only {1, 0, 0} is left, and its level perpendicular is kBack.
    EXPECT_EQ(ExtVector3::GetVerticalDir({1, 5, 0}), kBack);
    for (const Vec3 dir : {Vec3{1, 0, 1}, Vec3{-2, 3, 0.5f}, Vec3{0, 1, 2}, Vec3{0, 0, -1}}) {
        const Vec3 level = ExtVector3::GetVerticalDir(dir);
        EXPECT_NEAR(Length(level), 1, 1e-6f) << dir;
        EXPECT_EQ(level.y, 0) << dir;
        EXPECT_NEAR(Dot(level, {dir.x, 0, dir.z}), 0, 1e-6f) << dir;
    }
    // The edges from the first point are {2, 0, 0} and {0, 3, 0}. Their cross product {0, 0, 6} is
    // scaled to unit length, so the order of the points decides which way the normal faces.
    EXPECT_TRUE(Near(ExtVector3::GetPlaneNormal({1, 1, 1}, {3, 1, 1}, {1, 4, 1}), kForward));

    // The second end lies straight above the start, a line without any level part, and it must
    // still get two perpendiculars.
    for (const Vec3 end : {Vec3{0, 0, 2}, Vec3{0, 3, 0}, Vec3{1, -1, 2}}) {
        Vec3 dir1, dir2;
        ExtVector3::GetAsixDir({0, 1, 0}, end, dir1, dir2);
        const Vec3 along = Normalize(end - Vec3{0, 1, 0});
        EXPECT_NEAR(Length(dir1), 1, 1e-6f);
        EXPECT_NEAR(Length(dir2), 1, 1e-6f);
        EXPECT_NEAR(Dot(dir1, along), 0, 1e-6f);
        EXPECT_NEAR(Dot(dir2, along), 0, 1e-6f);
        EXPECT_NEAR(Dot(dir1, dir2), 0, 1e-6f);
    }
}

TEST(ExtVector3, SquareIndexingWalksRoundTheCorners) {
    // The last argument is half a side, so the sides are 1 long. The left corners lie towards the
    // first direction given, at x = +0.5.
    const Square square = ExtVector3::GetBaseSquare({0, 0, 5}, kRight, kUp, 0.5f);
    EXPECT_EQ(square.bottomLeft, (Vec3{0.5f, -0.5f, 5}));
    EXPECT_EQ(square.topLeft, (Vec3{0.5f, 0.5f, 5}));
    EXPECT_EQ(square.topRight, (Vec3{-0.5f, 0.5f, 5}));
    EXPECT_EQ(square.bottomRight, (Vec3{-0.5f, -0.5f, 5}));
    // For i = 3 this reads square[4], which is the first corner again, so an outline can be closed
    // without a special case. Other indices outside 0 to 4 give kZero.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Distance(square[i], square[i + 1]), 1) << i;
    EXPECT_EQ(square[4], square[0]);
    EXPECT_EQ(square[5], kZero);
    EXPECT_EQ(square[-1], kZero);
}

TEST(ExtVector3, IndexedBoxAppendsAfterWhatIsThere) {
    // One vertex and one index are there beforehand. The box must keep them and shift its own
    // indices by one, to 1 to 8. It adds 8 vertices and 12 triangles of 3 indices, which makes 9
    // and 37.
    std::vector<Vec3> vertices{kOne};
    std::vector<int> triangles{0};
    ExtVector3::AddCubeVertices(kZero, {0, 0, 1}, 0.1f, vertices, triangles);
    ASSERT_EQ(vertices.size(), 9u);
    ASSERT_EQ(triangles.size(), 37u);
    EXPECT_EQ(*std::min_element(triangles.begin() + 1, triangles.end()), 1);
    EXPECT_EQ(*std::max_element(triangles.begin() + 1, triangles.end()), 8);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(vertices[i].z, 0);
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(vertices[i].z, 1);
    // The triangles wind the same way round as seen from outside, whichever way that is.
    const Vec3 middle{0, 0, 0.5f};
    std::set<bool> outwards;
    // Starts at 1 to pass over the index that was there before. The sign of facing tells whether a
    // triangle's normal points away from the middle of the box, and zero would mean a triangle
    // without area.
    for (size_t i = 1; i < triangles.size(); i += 3) {
        const Vec3 a = vertices[triangles[i]], b = vertices[triangles[i + 1]], c = vertices[triangles[i + 2]];
        const float facing = Dot(Cross(b - a, c - a), (a + b + c) / 3 - middle);
        ASSERT_NE(facing, 0) << "triangle " << i / 3;
        outwards.insert(facing > 0);
    }
    EXPECT_EQ(outwards.size(), 1u);
}

TEST(Geometry, LinesMeetingPlanes) {
    EXPECT_EQ(Geometry::LinePlaneIntersect({1, 2, 3}, {0, -1, 0}, kZero, kUp), (Vec3{1, 0, 3}));
    EXPECT_EQ(Geometry::LinePlaneIntersect({1, 2, 3}, {1, 0, 0}, kZero, kUp), kZero) << "parallel";
    // The result is kZero and not the starting point {1, 0, 3}, just as for a parallel line.
    EXPECT_EQ(Geometry::LinePlaneIntersect({1, 0, 3}, {0, -1, 0}, kZero, kUp), kZero) << "already on the plane";
    // Counted in lengths of the direction: the plane is 4 away and the direction is 2 long, so the
    // result is 2.
    EXPECT_FLOAT_EQ(Geometry::LinePlaneDistance({0, 4, 0}, {0, -2, 0}, kZero, kUp), 2);
    EXPECT_EQ(Geometry::LinePlaneDistance({0, 4, 0}, kRight, kZero, kUp), 0);
}

TEST(Geometry, ClosestPointsOfLinesAndSegments) {
    // Each line is a point and a direction, not two ends, and the direction need not have unit
    // length.
    const IntersectPoints crossing = Geometry::ClosestPointsOnTwoLines({-1, 0, 0}, {2, 0, 0}, {0, 5, 0}, {0, -1, 0});
    EXPECT_TRUE(Near(crossing.first, kZero) && Near(crossing.second, kZero));

    const IntersectPoints skew = Geometry::ClosestPointsOnTwoLines(kZero, kRight, {2, 3, 1}, kForward);
    EXPECT_TRUE(Near(skew.first, {2, 0, 0}) && Near(skew.second, {2, 3, 0}));

    const IntersectPoints parallel = Geometry::ClosestPointsOnTwoLines({1, 0, 0}, kForward, {0, 2, 7}, {0, 0, -3});
    EXPECT_EQ(parallel.first, (Vec3{1, 0, 0}));
    EXPECT_TRUE(Near(parallel.second, {0, 2, 0})) << "the foot of the first point";
    // Zero directions leave both lines as mere points, and the second one comes back unchanged.
    EXPECT_EQ(Geometry::ClosestPointsOnTwoLines(kOne, kZero, {0, 2, 7}, kZero).second, (Vec3{0, 2, 7}));

    // Without limits the nearest point on the first line would be {3, 0, 0}, which is then held to
    // the segment's end at {1, 0, 0}.
    const IntersectPoints clamped = Geometry::ClosestPointsOnSegmentToLine(kZero, {1, 0, 0}, {3, 1, 0}, kForward);
    EXPECT_EQ(clamped.first, (Vec3{1, 0, 0}));
    EXPECT_TRUE(Near(clamped.second, {3, 1, 0})) << "from the unbounded solution";

    EXPECT_EQ(Geometry::ClampToSegment({5, 0, 0}, kZero, {2, 0, 0}), (Vec3{2, 0, 0}));
    EXPECT_EQ(Geometry::ClampToSegment({0, 3, 0}, kZero, {2, 0, 0}), kZero) << "level with the first end";
    EXPECT_EQ(Geometry::ClampToSegment({1, 0, 0}, kZero, {2, 0, 0}), (Vec3{1, 0, 0}));
}

TEST(Geometry, DistancesToLines) {
    // The line runs through the origin, so the 9 along it drops out and sqrt(3 * 3 + 4 * 4) = 5
    // remains. A zero direction gives the distance to the origin.
    EXPECT_FLOAT_EQ(Geometry::GetLineDistanceByPos({0, 0, 2}, {3, 4, 9}), 5);
    EXPECT_FLOAT_EQ(Geometry::GetLineDistanceByPos(kZero, {3, 4, 0}), 5);

    // Starts away from zero so that the check for kZero shows the call has written it.
    Vec3 linePos{9, 9, 9};
    EXPECT_EQ(Geometry::DistanceLineToBounds({0.5f, 0.5f, 0.5f}, Bounds::FromCenter(kZero, {2, 2, 2}), linePos), 0);
    EXPECT_EQ(linePos, kZero);
    // This box lies behind the origin as seen along kForward. A miss is reported as the largest
    // float.
    const Bounds away = Bounds::FromCenter({0, 0, -10}, kOne);
    EXPECT_EQ(Geometry::DistanceLineToBounds(kForward, away, linePos), std::numeric_limits<float>::max());
    EXPECT_EQ(linePos, kZero);
}

TEST(SublineSize, OnlyLengthAndOuterRingFollowTheSetting) {
    SublineSize size;
    EXPECT_FLOAT_EQ(size.lineLength(), 0.1f);
    size.SetScale(pb::OptSublineSizeType::Little);
    EXPECT_FLOAT_EQ(size.lineLength(), 0.05f);
    EXPECT_FLOAT_EQ(size.extRingRadius(), 0.035f);
    EXPECT_FLOAT_EQ(size.boxSize(), 0.01f);
    size.SetScale(pb::OptSublineSizeType::Big);
    EXPECT_FLOAT_EQ(size.lineLength(), 0.15f);
    // A value that is none of the named sizes is still stored as the type, while the scale stays
    // at the 1.5 of Big.
    size.SetScale(static_cast<pb::OptSublineSizeType::SublineSizeType>(7));
    EXPECT_FLOAT_EQ(size.sizeScale, 1.5f);
    EXPECT_EQ(size.sizeType, 7);
}

TEST(AxisVectors, ClearEmptiesEveryList) {
    AxisVectors axes{{kOne}, {kOne}, {kOne}, {kOne}};
    axes.Clear();
    EXPECT_TRUE(axes.x.empty() && axes.y.empty() && axes.z.empty() && axes.all.empty());
    AxisCenterVectors centre{{kOne}, {kOne}, {kOne}, {kOne}};
    centre.Clear();
    EXPECT_TRUE(centre.maxRing.empty() && centre.minRing.empty() && centre.circle.empty() && centre.extRing.empty());
}

// Takes from RuntimeTest what creating a SceneObject needs; the plain tests above do without.
class AxisInfoOfAnObject : public RuntimeTest {};

TEST_F(AxisInfoOfAnObject, LocalTakesItsAxesAndGlobalIgnoresThem) {
    Transform& object = SceneObject::Create("turned")->GetTransform();
    object.SetEulerAngles({0, 90, 0});
    AxisInfo axes;
    axes.Set(object, {1, 0, 0}, TransformSpace::Local);
    // A quarter turn about y carries the x axis to kBack and the z axis to kRight. The end of the
    // z axis is then {1, 0, 0} + 2 * {1, 0, 0}, measured from the position passed in.
    EXPECT_TRUE(Near(axes.xDirection, kBack) && Near(axes.zDirection, kRight));
    EXPECT_TRUE(Near(axes.GetZAxisEnd(2), {3, 0, 0}));
    axes.Set(object, {1, 0, 0}, TransformSpace::Global);
    EXPECT_EQ(axes.GetYAxisEnd(2), (Vec3{1, 2, 0}));
    EXPECT_EQ(axes.xDirection, kRight);
}

}  // namespace
}  // namespace Kuvo3
