/*
 * Pins down the number types that the rest of the math builds on. The vector rules are static
 * assertions, so breaking one stops the build; the tests then cover conversions, colours, ray
 * hits, turned boxes and smoothing at edge values worked out by hand.
 */
#include <type_traits>

#include "platform/math/shapes.h"
#include "platform/math/smoothing.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

// A vector is zero or is given every component: one value, or too few, would leave the rest zero without a word and
// draw a flat shape.
template <class V, class... Values>
concept BuiltWithBraces = requires(Values... values) {
    // Braces that do not compile make the concept false instead of ending the build, so a refusal
    // can be asserted.
    V{values...};
};

// Parentheses and braces are asked about separately, since a type can refuse one and accept the
// other.
static_assert(!std::is_constructible_v<Vec2, float> && !BuiltWithBraces<Vec2, float>);
static_assert(!std::is_constructible_v<Vec3, float> && !BuiltWithBraces<Vec3, float>);
static_assert(!std::is_constructible_v<Vec3, float, float> && !BuiltWithBraces<Vec3, float, float>);
static_assert(!std::is_constructible_v<Vec4, float> && !BuiltWithBraces<Vec4, float>);
static_assert(!std::is_constructible_v<Vec4, float, float, float> && !BuiltWithBraces<Vec4, float, float, float>);
// A Vec3 does not become a Vec4, as that would leave the fourth component unstated.
static_assert(!std::is_constructible_v<Vec4, Vec3> && !std::is_convertible_v<float, Vec3>);
static_assert(!std::is_aggregate_v<Vec3>, "designated or brace-elided members would pick components one by one");
static_assert(BuiltWithBraces<Vec2, float, float> && BuiltWithBraces<Vec3, float, float, float> &&
              BuiltWithBraces<Vec4, float, float, float, float>);

// They go to GPU buffers as they stand.
static_assert(std::is_trivially_copyable_v<Vec2> && std::is_trivially_copyable_v<Vec3> &&
              std::is_trivially_copyable_v<Vec4>);
// With sizes of exactly two, three and four floats there is no padding, so arrays of them are
// tightly packed.
static_assert(std::is_standard_layout_v<Vec2> && std::is_standard_layout_v<Vec3> && std::is_standard_layout_v<Vec4>);
static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Vec3) == 3 * sizeof(float) &&
              sizeof(Vec4) == 4 * sizeof(float));

static_assert(Vec2{} == Vec2{0, 0} && Vec3{} == kZero && Vec4{} == Vec4{0, 0, 0, 0});
// The lambda runs at compile time. Four different values make a swapped component show.
static_assert([] {
    const Vec4 v = {1, 2, 3, 4};
    const auto [x, y, z, w] = v;
    const Vec3 xyz = v.XYZ();
    const Vec2 xy = xyz.XY();
    return x == 1 && y == 2 && z == 3 && w == 4 && xyz.x == 1 && xyz.y == 2 && xyz.z == 3 && xy.x == 1 && xy.y == 2;
}());

TEST(Numbers, ConversionsRoundToEvenSaturateAndNeverTrap) {
    // 2.5 and 3.5 lie halfway and go to the even neighbour, while ToInt cuts towards zero.
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(RoundToInt(-0.5f), 0);
    EXPECT_EQ(ToInt(-1.9f), -1);
    // A plain cast of a float that does not fit an int is undefined in C++, so these inputs need a
    // defined answer: the nearest limit, or 0 for NaN.
    EXPECT_EQ(ToInt(1e20f), INT32_MAX);
    EXPECT_EQ(ToInt(-kInfinity), INT32_MIN);
    EXPECT_EQ(ToInt(std::nanf("")), 0);
    // The true quotient, 2147483648, is one more than an int32_t holds.
    EXPECT_EQ(Divide(INT32_MIN, -1), INT32_MAX);
    EXPECT_THROW(Divide(1, 0), Error);
    // Adding 360 to -1e-8 rounds to 360 itself in a float, which lies outside the range, so the
    // result has to be 0.
    EXPECT_EQ(Repeat(-1e-8f, 360), 0);
    EXPECT_EQ(DeltaAngle(350, 10), 20);
}

TEST(Colour, EveryByteSurvivesTheTripThroughFloats) {
    for (int byte = 0; byte < 256; ++byte) ASSERT_EQ(ToColor32(Color::FromBytes(byte, 0, 0)).r, byte);
    // Half of 255 is 127.5 and becomes 127, not 128; 2 and -1 are held to 255 and 0.
    EXPECT_EQ(ToColor32({0.5f, 2, -1, 1}), (Color32{127, 255, 0, 255}));
    EXPECT_NEAR(SrgbToLinear(0.5f), 0.2140f, 1e-4f);
    // Hue counts the full circle as 1, so orange at 30 degrees is 1/12. In the next line the
    // weaker channels are 0.8 * (1 - 0.5) = 0.4.
    EXPECT_THAT((Color{1, 0.5f, 0}).ToHsv(), IsNear(Vec3{1 / 12.0f, 1, 1}));
    EXPECT_THAT(Color::FromHsv({2 / 3.0f, 0.5f, 0.8f}).RGB(), IsNear(Vec3{0.4f, 0.4f, 0.8f}));
}

TEST(Shapes, RaysMeetOnlyWhatLiesAhead) {
    // The box spans 4 to 6 along z and -1 to 1 along x. A ray from the origin meets it at 4, one
    // that starts inside at 0, and one at x = 2 passes by.
    const Bounds box = Bounds::FromCenter({0, 0, 5}, kOne * 2);
    EXPECT_EQ(box.Raycast({kZero, kForward}), 4);
    EXPECT_EQ(box.Raycast({{0, 0, 5}, kUp}), 0);
    EXPECT_FALSE(box.Raycast({kZero, kBack}));
    EXPECT_FALSE(box.Raycast({{2, 0, 0}, kForward}));

    const Plane floor = Plane::Through({0, -2, 0}, kUp);
    EXPECT_EQ(floor.Raycast({kZero, kDown}), 2);
    EXPECT_FALSE(floor.Raycast({kZero, kUp}));
    // A ray parallel to the plane has no crossing to divide out, and counts as a miss.
    EXPECT_FALSE(floor.Raycast({kZero, kRight}));
}

TEST(Shapes, ATurnedBoxIsHeldByALargerOne) {
    // A unit square turned by 45 degrees is cos 45 + sin 45 = 1.4142 wide in x and z; y keeps its
    // 1.
    const Bounds turned = Bounds::FromCenter(kForward, kOne).Transformed(Mat4::Rotate(Quat::Euler(0, 45, 0)));
    EXPECT_THAT(turned.Center(), IsNear(Vec3{0.7071f, 0, 0.7071f}));
    EXPECT_THAT(turned.Size(), IsNear(Vec3{1.4142f, 1, 1.4142f}));
}

TEST(Smoothing, TakesTheSamePathAtAnyFrameRate) {
    const auto after = [](int steps) {
        float value = 0, velocity = 0;
        // The steps add up to half a second, however many there are, and the velocity is carried
        // from one to the next. For a critically damped spring of rate 2 / 0.5 = 4, x is 4 * 0.5 =
        // 2 by then and the way covered is 1 - (1 + x) / e^x.
        for (int i = 0; i < steps; ++i) value = SmoothDamp(value, 1.0f, velocity, 0.5f, 0.5f / steps);
        return value;
    };
    EXPECT_NEAR(after(3), 0.594f, 1e-3f);  // 1 - 3 / e^2
    EXPECT_NEAR(after(60), 0.594f, 1e-3f);
}

}  // namespace
}  // namespace platform
