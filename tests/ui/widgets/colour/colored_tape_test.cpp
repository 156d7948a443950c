#include "ui/widgets/colour/colored_tape.h"

#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab::ColorUiTools {
namespace {

class Tape : public WidgetTest {
protected:
    /// A tape of `size` on the canvas, centred on its pivot.
    Ref<ColoredTape> Make(E_DrawDirection direction, Vec2 size, std::vector<Color> stops) {
        const Ref<RectTransform> rect = RectTransform::Create("Tape", canvas->GetTransform());
        rect->SetSizeDelta(size);
        const Ref<ColoredTape> tape = rect->GetObject().AddComponent<ColoredTape>();
        tape->TapeDirection = direction;
        tape->SetColors(stops);
        return tape;
    }

    /// The seven hue stops that a picker's strip is given.
    Ref<ColoredTape> HueStrip() {
        return Make(E_DrawDirection::Vertical, {44, 360},
                    {{1, 0, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}});
    }
};

TEST_F(Tape, ColoursRunFromTheTopOrLeftThroughEvenlySpacedStops) {
    const Ref<ColoredTape> across = Make(E_DrawDirection::Horizontal, {200, 20}, {kWhite, kRed, kBlack});
    EXPECT_THAT(across->GetColor({-100, 0}).RGBA(), IsNear(kWhite.RGBA()));
    EXPECT_THAT(across->GetColor({-50, 0}).RGBA(), IsNear(Vec4{1, 0.5f, 0.5f, 1}));
    EXPECT_THAT(across->GetColor({0, 0}).RGBA(), IsNear(kRed.RGBA()));
    // The very end is the last stop.
    EXPECT_THAT(across->GetColor({100, 0}).RGBA(), IsNear(kBlack.RGBA()));

    const Ref<ColoredTape> down = Make(E_DrawDirection::Vertical, {20, 100}, {{0, 0, 0, 0}, {0, 0, 0, 1}});
    EXPECT_THAT(down->GetColor({0, 50}).RGBA(), IsNear(Vec4{0, 0, 0, 0}));
    EXPECT_THAT(down->GetColor({0, -25}).RGBA(), IsNear(Vec4{0, 0, 0, 0.75f}));
    EXPECT_THROW(down->GetColor({0, -80}), Error);
}

TEST_F(Tape, AHueStripFindsWhereAColourHueLies) {
    const Ref<ColoredTape> strip = HueStrip();
    struct Case {
        Color colour;
        float fromTop;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, 0},              // Red is the first stop...
        {{1, 0.5f, 0, 1}, 11 / 12.0f},  // ...and, towards yellow, the last one.
        {{1, 0, 1, 1}, 1 / 6.0f},
        {{0, 0, 1, 1}, 2 / 6.0f},
        {{0, 1, 0, 1}, 4 / 6.0f},
        // Off the strip's colours, the middle channel alone sets the distance from the largest channel's stop.
        {{0.2f, 0.2f, 0.8f, 1}, 2 / 6.0f + 0.2f / 6},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(strip->GetScale(c.colour), c.fromTop, 1e-4f) << c.colour;
    }
    // A colour that the strip holds is found where the strip shows it.
    const Color orange{1, 0.5f, 0, 1};
    EXPECT_THAT(strip->GetColor(strip->GetPosition(orange)).RGBA(), IsNear(orange.RGBA(), 1e-4f));
}

TEST_F(Tape, EveryPointOfATapeOfAnyLengthLiesInItsOwnSegment) {
    // A grey ramp: the colour at a point is its distance from the start.
    std::vector<Color> ramp;
    for (int k = 0; k <= 6; ++k) ramp.push_back(Color{k / 6.0f, k / 6.0f, k / 6.0f, 1});
    for (const float length : {7.0f, 36.6f, 100.1f, 359.7f, 360.0f, 361.3f, 1000.3f}) {
        const Ref<ColoredTape> tape = Make(E_DrawDirection::Horizontal, {length, 10}, ramp);
        for (int step = 0; step <= 997; ++step) {
            const float u = length * static_cast<float>(step) / 997;
            Color c;
            ASSERT_NO_THROW(c = tape->GetColor({u - length / 2, 0})) << length << " at " << u;
            ASSERT_NEAR(c.r, u / length, 1e-3f) << length << " at " << u;
        }
    }
    const Ref<ColoredTape> empty = Make(E_DrawDirection::Horizontal, {0, 10}, ramp);
    EXPECT_THROW(empty->GetColor({0, 0}), Error);
    EXPECT_THAT(empty->ColorAtFraction(1).RGBA(), IsNear(kWhite.RGBA()));
}

TEST_F(Tape, HexadecimalTextPadsEachChannelToTwoUpperCaseDigits) {
    EXPECT_EQ(DecimalToHexadecimal(kWhite), "FFFFFFFF");
    EXPECT_EQ(DecimalToHexadecimal({0.5f, 0, 0, 1}), "7F0000FF");
    EXPECT_EQ(DecimalToHexadecimal({0.05f, 0, 0, 1}), "0C0000FF");
    // Typed channels may leave 0..255 without breaking the text.
    EXPECT_EQ(DecimalToHexadecimal({300 / 255.0f, -12 / 255.0f, 0, 1}), "12C-0C00FF");
    EXPECT_EQ(ChannelByte(0.5f), 127);
}

}  // namespace
}  // namespace KuvoLab::ColorUiTools
