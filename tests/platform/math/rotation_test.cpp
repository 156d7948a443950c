/*
 * Fixes the conventions for rotations and matrices: the direction of turns, the order of the Euler
 * angles, and what comes back where the mathematics has no single answer. Results are mostly
 * judged by where they send a direction or a point, since different angles can state the same
 * rotation. Poles, opposite directions and zero scale get cases of their own, as these are where
 * formulas divide by nearly nothing.
 */
#include <random>

#include "platform/math/mat4.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

TEST(Rotation, QuarterTurnsAreLeftHandedAndComposeZThenXThenY) {
    const struct {
        Vec3 euler, from, to;
    } kCases[] = {
        {{0, 90, 0}, kForward, kRight},  {{90, 0, 0}, kForward, kDown}, {{0, 0, 90}, kRight, kUp},
        {{90, 0, 90}, kRight, kForward},  // z takes right to up, and x takes up to forward.
        {{90, 90, 0}, kUp, kRight},       // x takes up to forward, and y takes forward to right.
        {{90, 90, 90}, kUp, kForward},    // z takes up to left, x leaves it, and y takes left to forward.
    };
    for (const auto& [euler, from, to] : kCases) {
        EXPECT_THAT(Quat::Euler(euler) * from, IsNear(to)) << euler;
        // The matrix made from the quaternion has to turn the same way as the quaternion itself.
        EXPECT_THAT(Mat4::Rotate(Quat::Euler(euler)).TransformVector(from), IsNear(to)) << euler;
    }
}

TEST(Rotation, EulerAnglesReadBackFromZeroTo360AlsoAtThePoles) {
    // Negative angles come back a full turn higher, -10 as 350. An x of 120 is past the pole, so
    // it reads as 60 with y and z turned by 180. At the poles y and z turn about the same axis and
    // z reads 0: at 90 their difference goes to y, 30 - 10 = 20, and at -90 their sum, 30 + 10 =
    // 40.
    const std::pair<Vec3, Vec3> kCases[] = {
        {{10, 20, 30}, {10, 20, 30}},  {{-10, -20, -30}, {350, 340, 330}}, {{0, 360, 0}, {0, 0, 0}},
        {{120, 0, 0}, {60, 180, 180}}, {{90, 30, 0}, {90, 30, 0}},         {{90, 30, 10}, {90, 20, 0}},
        {{-90, 30, 10}, {270, 40, 0}}, {{0, 180, 0}, {0, 180, 0}},         {{0, 33, 0}, {0, 33, 0}},
    };
    for (const auto& [written, read] : kCases) EXPECT_THAT(Quat::Euler(written).EulerAngles(), IsNear(read, 1e-3f));

    // The fixed seed makes a failure repeatable.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> angle(-360, 360), wobble(-0.01f, 0.01f);
    for (int i = 0; i < 3000; ++i) {
        // Two samples in three lie within 0.01 degrees of a pole, where reading the angles back is
        // least stable.
        const float x = i % 3 == 0 ? angle(random) : (i % 3 == 1 ? 90 : -90) + wobble(random);
        const Quat q = Quat::Euler(x, angle(random), angle(random));
        ASSERT_THAT(Quat::Euler(q.EulerAngles()), IsNear(q, 0.001f));
    }
}

TEST(Rotation, DegenerateDirectionsGiveFiniteRotations) {
    // A zero vector has no direction to normalise, so the identity is expected, not NaN.
    EXPECT_EQ(Quat::Look(kZero), Quat{});
    EXPECT_EQ(Quat::FromTo(kZero, kUp), Quat{});
    EXPECT_EQ(Quat::AngleAxis(30, kZero), Quat{});
    EXPECT_THAT(Quat::Look(kUp) * kForward, IsNear(kUp));
    // Up runs along the direction itself, so their cross product is zero. The roll is then
    // arbitrary, and the test looks just at where forward ends up.
    EXPECT_THAT(Quat::Look(kBack, kBack) * kForward, IsNear(kBack));
    for (const Vec3 from : {kUp, kRight, Normalize(Vec3{1, 2, 3})}) {
        EXPECT_THAT(Quat::FromTo(from, -from) * from, IsNear(-from));
        // This lies about a thousandth off the opposite direction, where rounding weighs more;
        // hence the wider tolerance below.
        const Vec3 almostOpposite = Normalize(AnyPerpendicular(from) * 1e-3f - from);
        EXPECT_THAT(Quat::FromTo(from, almostOpposite) * from, IsNear(almostOpposite, 3e-4f));
    }
}

TEST(Rotation, InterpolationTakesTheShortWay) {
    // The short way from 350 to 110 is 120 degrees through 0. A quarter of it is 30 and ends at
    // 20, half is 60 and ends at 50, and a step of 10 ends at the identity.
    const Quat from = Quat::Euler(0, 350, 0), to = Quat::Euler(0, 110, 0);
    EXPECT_THAT(Slerp(from, to, 0.25f), IsNear(Quat::Euler(0, 20, 0)));
    EXPECT_THAT(Lerp(from, to, 0.5f), IsNear(Quat::Euler(0, 50, 0)));
    // Lerp follows the chord, so it falls behind Slerp at a quarter of the way, though the two
    // agree at the half.
    EXPECT_GT(Angle(Lerp(from, to, 0.25f), Slerp(from, to, 0.25f)), 1);
    EXPECT_THAT(RotateTowards(from, to, 10), IsNear(Quat{}));
}

TEST(Matrix, DecomposesIntoWhatBuiltItAndSurvivesZeroScale) {
    // Turns of 170 degrees about each axis bring the quaternion's w near zero, where dividing by
    // it would lose precision.
    for (const Vec3 euler : {Vec3{10, 20, 30}, Vec3{170, 5, 0}, Vec3{5, 170, 0}, Vec3{0, 5, 170}}) {
        // A matrix shows that an odd number of axes is mirrored but not which, so the minus stands
        // on x, where Decompose is expected to put it.
        const Placement placement{{1, 2, 3}, Quat::Euler(euler), {-2, 3, 4}};
        const Placement found = Mat4::Trs(placement).Decompose();
        EXPECT_THAT(found.rotation, IsNear(placement.rotation));
        EXPECT_THAT(found.scale, IsNear(placement.scale));
        EXPECT_THAT((Inverse(Mat4::Trs(placement)) * Mat4::Trs(placement)).TransformPoint(kOne), IsNear(kOne));
    }
    // Zero scale has no inverse; the point has to land on zero instead of infinity or NaN.
    EXPECT_EQ(Inverse(Mat4::Scale(kZero)).TransformPoint(kOne), kZero);
    EXPECT_TRUE(IsFinite(Mat4::Scale(kZero).Decompose().rotation));
}

TEST(Matrix, ProjectionsLookAlongPlusZ) {
    // With 90 degrees upright and an aspect of 2, the view at z = 1 reaches 1 up and 2 sideways,
    // so the first point is a corner. At z = 10 it reaches 20 sideways, and -10 lands at -0.5.
    // Depth runs from -1 at the near plane to 1 at the far one.
    const Mat4 projection = Mat4::Perspective(90, 2, 1, 10);
    const auto project = [&](Vec3 point) {
        const Vec4 clip = projection * ToVec4(point, 1);
        return clip.XYZ() / clip.w;
    };
    EXPECT_THAT(project({2, 1, 1}), IsNear(Vec3{1, 1, -1}));
    EXPECT_THAT(project({-10, 0, 10}), IsNear(Vec3{-0.5f, 0, 1}));
}

}  // namespace
}  // namespace platform
