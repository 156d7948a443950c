/*
 * Checks the shape generators, which write points into lists, and the drawing functions, which
 * turn such lists into primitives of an ImmediateBatch. The shape tests compare points with
 * geometry worked out by hand or with each other: the closed rim from one overload of
 * GenerateCircle is the reference for the disc and the ring. The drawing tests fill two batches,
 * one through GLUtils and one by hand, and compare their fingerprints, so the order of the
 * primitives and their colours count as well as their corners.
 */
#include "viewport/drawing/gl_utils.h"

#include <gtest/gtest.h>

#include "platform/graphics/immediate_batch.h"
#include "support/runtime_test.h"

namespace Kuvo3 {
namespace {

// Away from the origin and different on each axis, so a shape that ignores its centre or swaps two
// axes fails.
constexpr Vec3 kPos{1, 2, 3};

/// Every point of the list lies at the radius from `pos`, in the plane through `pos` at right angles to `normal`.
void ExpectOnCircle(const std::vector<Vec3>& points, Vec3 pos, Vec3 normal, float radius) {
    for (const Vec3 point : points) {
        EXPECT_NEAR(Distance(point, pos), radius, 1e-5f) << point;
        EXPECT_NEAR(Dot(point - pos, Normalize(normal)), 0, 1e-5f) << point;
    }
}

TEST(GLUtilsShapes, DiscsRingsAndOutlinesGoRoundInTenDegreeSteps) {
    // Two of these normals are not of unit length, and two lie along the up axis, where a cross
    // product with up would give no side direction.
    for (const Vec3 normal : {kUp, kForward, Vec3{1, -2, 0.5f}, Vec3{0, -3, 0}}) {
        const std::vector<Vec3> rim = GLUtils::GenerateCircle(kPos, normal, 2);
        // 36 steps of 10 degrees need 37 points, as the first is repeated to close the rim.
        ASSERT_EQ(rim.size(), 37u);
        EXPECT_EQ(rim.front(), rim.back());
        ExpectOnCircle(rim, kPos, normal, 2);
        for (size_t k = 1; k < rim.size(); ++k) {
            EXPECT_NEAR(Angle(rim[k - 1] - kPos, rim[k] - kPos), 10, 1e-3f) << normal << " step " << k;
        }

        std::vector<Vec3> disc{kZero};  // Appended to, never cleared.
        GLUtils::GenerateCircle(kPos, normal, 2, disc);
        // The point that was there before, then 36 triangles of 3 points.
        ASSERT_EQ(disc.size(), 1u + 108);
        // Starting at 1 skips the old point. A triangle holds the centre, the next rim point and
        // the earlier one: for i = 4, disc[6] has to be rim[1].
        for (size_t i = 1; i < disc.size(); i += 3) {
            EXPECT_EQ(disc[i], kPos);
            EXPECT_TRUE(Near(disc[i + 2], rim[(i - 1) / 3])) << "each triangle turns back to the previous point";
        }
        // The last triangle spans step 35 to step 36, which is the start of the rim again.
        EXPECT_TRUE(Near(disc[disc.size() - 2], rim[0]));
        EXPECT_TRUE(Near(disc.back(), rim[35]));

        std::vector<Vec3> plan;
        GLUtils::GeneratePlan(kPos, normal, 2, plan);
        EXPECT_EQ(plan, std::vector(disc.begin() + 1, disc.end()));

        std::vector<Vec3> ring;
        GLUtils::GenerateCircleRing(kPos, normal, 2, 1, ring);
        // Each of the 36 steps gives two triangles between the inner and the outer rim: 36 * 2 * 3
        // = 216.
        ASSERT_EQ(ring.size(), 216u);
        const std::vector<Vec3> inner = GLUtils::GenerateCircle(kPos, normal, 1);
        EXPECT_TRUE(Near(ring[0], inner[0]) && Near(ring[1], rim[1]) && Near(ring[2], rim[0]));
        EXPECT_TRUE(Near(ring[213], inner[35]) && Near(ring[214], inner[0]) && Near(ring[215], rim[0]));
    }
}

TEST(GLUtilsShapes, SphereCellsRunFromTheTopPole) {
    std::vector<Vec3> sphere;
    GLUtils::GenerateShpere(kPos, 0.5f, 18, 18, sphere);
    // 18 by 18 cells of two triangles: 18 * 18 * 6 = 1944. The cells at the poles count in full.
    ASSERT_EQ(sphere.size(), 1944u);
    for (const Vec3 point : sphere) EXPECT_NEAR(Distance(point, kPos), 0.5f, 1e-5f);
    EXPECT_TRUE(Near(sphere[0], kPos + Vec3{0, 0.5f, 0}));
    EXPECT_TRUE(Near(sphere.back(), kPos + Vec3{0, -0.5f, 0}));

    std::vector<Vec3> none;
    GLUtils::GenerateShpere(kPos, 1, 0, 18, none);
    GLUtils::GenerateShpere(kPos, 1, 18, 0, none);
    EXPECT_TRUE(none.empty());
}

TEST(GLUtilsShapes, SquareFrameCollapsesToAFilledSquareWithoutAHole) {
    std::vector<Vec3> frame;
    GLUtils::GenerateCube(kZero, kBack, kUp, 1, 0.5f, frame);
    // Four bands of two triangles around the hole.
    ASSERT_EQ(frame.size(), 24u);
    // Facing -z, the side s = up × normal is -x, and the first band is the top one.
    EXPECT_TRUE(Near(frame[0], {1, 1, 0}) && Near(frame[1], {-1, 1, 0}) && Near(frame[2], {-0.5f, 0.5f, 0}));
    float area = 0;
    // Half the length of the cross product of two edges is a triangle's area. Triangles that
    // overlap would push the sum above the outer square of 2 by 2 less the hole of 1 by 1.
    for (size_t i = 0; i < frame.size(); i += 3)
        area += Length(Cross(frame[i + 1] - frame[i], frame[i + 2] - frame[i])) / 2;
    EXPECT_NEAR(area, 4 - 1, 1e-5f);

    std::vector<Vec3> filled;
    GLUtils::GenerateCube(kZero, kBack, kUp, 1, 0, filled);
    // These indices are corners of the hole, which all fall on the centre when its size is 0.
    for (const int inner : {2, 5, 8}) EXPECT_EQ(filled[inner], kZero);
}

TEST(GLUtilsShapes, BarAndArrowHeadHaveTheirSizes) {
    std::vector<Vec3> bar;
    GLUtils::AddQuads(kZero, {0, 0, 2}, kRight, kUp, 0.1f, bar);
    ASSERT_EQ(bar.size(), 24u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bar[i].z, 0) << "the start cap";
    for (int i = 4; i < 8; ++i) EXPECT_EQ(bar[i].z, 2) << "the end cap";
    // The sum is 0.2 for a corner that lies 0.1 off the axis both along right and along up.
    for (const Vec3 corner : bar) EXPECT_NEAR(std::abs(corner.x) + std::abs(corner.y), 0.2f, 1e-6f);

    std::vector<Vec3> head{kZero};
    GLUtils::AddTriangles({0, 0, 1}, kForward, kRight, kUp, 0.2f, head);
    // Two triangles for the base and four for the sides, so the third triangle, at offsets 6 to 8,
    // is the first side and ends in the tip.
    ASSERT_EQ(head.size(), 1u + 18);
    EXPECT_TRUE(Near(head[1 + 8], {0, 0, 1.4f})) << "the tip of the first side";
    EXPECT_NEAR(Distance(head[1], head[2]), 0.2f, 1e-6f) << "the side of the base";
    // The first six new points are the base. Two opposite corners occur twice among them, which
    // leaves the mean at the centre.
    EXPECT_TRUE(Near(GLUtils::GetCenter({head.begin() + 1, head.begin() + 7}), {0, 0, 1}));
}

TEST(GLUtilsShapes, CentreOfNothingIsNotANumber) {
    EXPECT_TRUE(Near(GLUtils::GetCenter({{1, 0, 0}, {3, 2, 0}}), {2, 1, 0}));
    // A caller that may have no points has to check for that first, because NaN spreads through
    // whatever is computed from the result.
    const Vec3 none = GLUtils::GetCenter({});
    EXPECT_TRUE(std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z));
}

/// A batch, and another one to which the test adds what it expects by hand.
struct Batches {
    ImmediateBatch drawn, expected;

    // Compares all that was added since the start, so after one check both batches must go on
    // receiving the same content.
    bool Same() const { return drawn.Fingerprint() == expected.Fingerprint(); }
};

TEST(GLUtilsDrawing, EmptyListsAddNothingNotEvenTheirColour) {
    Batches b;
    // Both batches start out red, so a colour set by a call with an empty list would show on the
    // next line.
    for (ImmediateBatch* batch : {&b.drawn, &b.expected}) {
        batch->SetColor(kRed);
        batch->Begin(ImmediateBatch::Primitive::Lines);
    }
    GLUtils::DrawLines(b.drawn, {}, kBlue);
    GLUtils::DrawTriangles(b.drawn, {}, kBlue);
    GLUtils::DrawQuads(b.drawn, {}, kBlue);
    EXPECT_TRUE(b.drawn.IsEmpty());
    b.drawn.Line(kZero, kUp);
    b.expected.Line(kZero, kUp);
    EXPECT_TRUE(b.Same()) << "the line after them is still red";

    GLUtils::DrawLines(b.drawn, {kRight}, kBlue);
    b.drawn.Line(kZero, kUp);
    b.expected.SetColor(kBlue);
    b.expected.Line(kZero, kUp);
    EXPECT_TRUE(b.Same()) << "a single point sets the colour only";
}

TEST(GLUtilsDrawing, PolylinesBecomeSegmentsAndListsGoInOrder) {
    Batches b;
    // Only the drawn batch gets a Begin. The fingerprints still agree, so Begin itself does not
    // count in them.
    b.drawn.Begin(ImmediateBatch::Primitive::Lines);
    GLUtils::DrawLines(b.drawn, GLUtils::GenerateCircle(kZero, kUp, 1), kGreen);
    const std::vector<Vec3> rim = GLUtils::GenerateCircle(kZero, kUp, 1);
    b.expected.SetColor(kGreen);
    for (size_t i = 1; i < rim.size(); ++i) b.expected.Line(rim[i - 1], rim[i]);
    EXPECT_TRUE(b.Same()) << "36 segments";

    std::vector<Vec3> disc;
    GLUtils::GenerateCircle(kZero, kUp, 1, disc);
    b.drawn.Begin(ImmediateBatch::Primitive::Triangles);
    GLUtils::DrawTriangles(b.drawn, disc, kRed);
    b.expected.SetColor(kRed);
    for (size_t i = 0; i < disc.size(); i += 3) b.expected.Triangle(disc[i], disc[i + 1], disc[i + 2]);
    EXPECT_TRUE(b.Same());
}

TEST(GLUtilsDrawing, FrustumNeedsEightCorners) {
    std::vector<Vec3> corners;
    // The corners need only be distinct, as the edges are checked by index: corner 5 is (1, 0, 5).
    for (int i = 0; i < 8; ++i)
        corners.push_back({static_cast<float>(i % 2), static_cast<float>(i / 2 % 2), i < 4 ? 1.0f : 5.0f});
    for (const size_t count : {7u, 9u}) {
        ImmediateBatch batch;
        std::vector<Vec3> wrong = corners;
        // Seven drops the last corner and nine adds one more.
        wrong.resize(count, kOne);
        GLUtils::DrawPrespectCamera(batch, wrong);
        EXPECT_TRUE(batch.IsEmpty()) << count;
    }
    Batches b;
    GLUtils::DrawPrespectCamera(b.drawn, corners);
    // The twelve edges come first and the six faint faces after them; another order would change
    // the fingerprint.
    b.expected.SetColor(kGreen);
    for (const auto& [p, q] :
         {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}) {
        b.expected.Line(corners[p], corners[q]);
    }
    b.expected.SetColor(kGreen.WithAlpha(0.02f));
    for (const auto& [p, q, r, s] :
         {std::array{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}}) {
        b.expected.Quad(corners[p], corners[q], corners[r], corners[s]);
    }
    EXPECT_TRUE(b.Same());
}

TEST(GLUtilsDrawing, LettersReadTheRightWayRoundForTheViewer) {
    // The viewer looks along +z, so its right is +x.
    Batches b;
    GLUtils::DrawTextL(b.drawn, kZero, 1, kForward, kUp, kWhite);
    // Worked in the same float steps, since batches compare exactly.
    const float size = 1 * 0.8f, t = size * 0.1f;
    const Vec3 left = kLeft;
    // The point 40% of the way from a to b, pushed out to the circle of radius size: from up to
    // left that is (-0.4, 0.6), which becomes about (-0.44, 0.67).
    const auto corner = [&](Vec3 a, Vec3 b) { return Normalize(a + (b - a) * 0.4f) * size; };
    const Vec3 upperLeft = corner(kUp, left), lowerLeft = corner(kDown, left), lowerRight = corner(kDown, kRight);
    // The stem comes before the foot, and both grow inwards by t, which is 0.08 here.
    b.expected.Quad(upperLeft, upperLeft + kRight * t, lowerLeft + kRight * t, lowerLeft);
    b.expected.Quad(lowerLeft, lowerRight, lowerRight + kUp * t, lowerLeft + kUp * t);
    EXPECT_TRUE(b.Same());
    EXPECT_LT(upperLeft.x, 0) << "the stem is on the viewer's left";
}

}  // namespace
}  // namespace Kuvo3
