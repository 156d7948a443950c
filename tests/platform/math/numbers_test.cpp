#include "platform/math/shapes.h"
#include "platform/math/smoothing.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

TEST(Numbers, ConversionsRoundToEvenSaturateAndNeverTrap) {
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(3.5f), 4);
    EXPECT_EQ(RoundToInt(-0.5f), 0);
    EXPECT_EQ(ToInt(-1.9f), -1);
    EXPECT_EQ(ToInt(1e20f), INT32_MAX);
    EXPECT_EQ(ToInt(-kInfinity), INT32_MIN);
    EXPECT_EQ(ToInt(std::nanf("")), 0);
    EXPECT_EQ(Divide(INT32_MIN, -1), INT32_MAX);
    EXPECT_THROW(Divide(1, 0), Error);
    EXPECT_EQ(Repeat(-1e-8f, 360), 0);
    EXPECT_EQ(DeltaAngle(350, 10), 20);
}

TEST(Colour, EveryByteSurvivesTheTripThroughFloats) {
    for (int byte = 0; byte < 256; ++byte) ASSERT_EQ(ToColor32(Color::FromBytes(byte, 0, 0)).r, byte);
    EXPECT_EQ(ToColor32({0.5f, 2, -1, 1}), (Color32{127, 255, 0, 255}));
    EXPECT_NEAR(SrgbToLinear(0.5f), 0.2140f, 1e-4f);
    EXPECT_THAT((Color{1, 0.5f, 0}).ToHsv(), IsNear(Vec3{1 / 12.0f, 1, 1}));
    EXPECT_THAT(Color::FromHsv({2 / 3.0f, 0.5f, 0.8f}).RGB(), IsNear(Vec3{0.4f, 0.4f, 0.8f}));
}

TEST(Shapes, RaysMeetOnlyWhatLiesAhead) {
    const Bounds box = Bounds::FromCenter({0, 0, 5}, kOne * 2);
    EXPECT_EQ(box.Raycast({kZero, kForward}), 4);
    EXPECT_EQ(box.Raycast({{0, 0, 5}, kUp}), 0);
    EXPECT_FALSE(box.Raycast({kZero, kBack}));
    EXPECT_FALSE(box.Raycast({{2, 0, 0}, kForward}));

    const Plane floor = Plane::Through({0, -2, 0}, kUp);
    EXPECT_EQ(floor.Raycast({kZero, kDown}), 2);
    EXPECT_FALSE(floor.Raycast({kZero, kUp}));
    EXPECT_FALSE(floor.Raycast({kZero, kRight}));
}

TEST(Shapes, ATurnedBoxIsHeldByALargerOne) {
    const Bounds turned = Bounds::FromCenter(kForward, kOne).Transformed(Mat4::Rotate(Quat::Euler(0, 45, 0)));
    EXPECT_THAT(turned.Center(), IsNear(Vec3{0.7071f, 0, 0.7071f}));
    EXPECT_THAT(turned.Size(), IsNear(Vec3{1.4142f, 1, 1.4142f}));
}

TEST(Smoothing, TakesTheSamePathAtAnyFrameRate) {
    const auto after = [](int steps) {
        float value = 0, velocity = 0;
        for (int i = 0; i < steps; ++i) value = SmoothDamp(value, 1.0f, velocity, 0.5f, 0.5f / steps);
        return value;
    };
    EXPECT_NEAR(after(3), 0.594f, 1e-3f);  // 1 - 3 / e^2
    EXPECT_NEAR(after(60), 0.594f, 1e-3f);
}

}  // namespace
}  // namespace platform
