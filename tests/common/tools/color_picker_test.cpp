/*
 * Tests a ColorPicker on a small picture whose pixel colours are known by position. The fixture
 * builds canvas, picture and marker and runs a frame so that the picker starts. Tests then place
 * the pointer and call the enter, exit and click handlers directly, comparing the picked colour
 * and the marker's position.
 */
#include "common/tools/color_picker.h"

#include "platform/canvas/canvas.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/texture.h"
#include "platform/input/input.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

/// A colour picture of 10 by 5 pixels, red on the left half, blue on the right and white of alpha 127 / 255, just below
/// a half, in the top two rows, shown over (50, 100) to (150, 150) on the screen with its pivot at the top left, and
/// its marker at (60, 120).
class ColourPicture : public EngineTest {
protected:
    ColourPicture() {
        Image pixels(10, 5);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 10; ++x) {
                pixels.At(x, y) = y >= 3  ? Color32{255, 255, 255, 127}
                                  : x < 5 ? Color32{255, 0, 0, 255}
                                          : Color32{0, 0, 255, 255};
            }
        }
        const Ref<Canvas> canvas = RectTransform::Create("Canvas")->GetObject().AddComponent<Canvas>();
        const Ref<RectTransform> rect = RectTransform::Create("colours", canvas->GetTransform());
        rect->SetAnchors({0, 0});
        rect->SetPivot({0, 1});
        // 100 by 50 units for 10 by 5 pixels makes one pixel 10 units wide and high.
        rect->SetOffsets({50, 100}, {150, 150});
        rect->GetObject().AddComponent<SpriteImage>()->sprite =
            MakeShared<Sprite>(MakeShared<Texture2D>(pixels, PixelFormat::Linear8));
        const Ref<RectTransform> marker = RectTransform::Create("marker", canvas->GetTransform());
        // (60 - 50) / 10 = 1 and (120 - 100) / 10 = 2, so the marker stands on pixel (1, 2), which
        // is red.
        marker->GetTransform().SetPosition({60, 120, 0});

        picker = rect->GetObject().AddComponent<ColorPicker>();
        picker->pickerObj = marker->GetTransform();
        // Black occurs nowhere in the picture, so a red value later shows that starting has picked
        // a colour.
        picker->pickedColor = kBlack;
        RunFrames();
    }

    // The frame lets the new pointer position arrive before the click reads it. Moving the pointer
    // does not stand in for OnEnter, which a test calls itself.
    void ClickAt(Vec2 at) {
        Input::FeedMouseMove(at);
        RunFrames();
        picker->OnClick();
    }

    // Compares channel by channel with a margin of 0.01, a little over two steps of 1/255, to
    // absorb rounding.
    static testing::Matcher<Color> Near(Color c) {
        return testing::AllOf(testing::Field(&Color::r, testing::FloatNear(c.r, 0.01f)),
                              testing::Field(&Color::g, testing::FloatNear(c.g, 0.01f)),
                              testing::Field(&Color::b, testing::FloatNear(c.b, 0.01f)),
                              testing::Field(&Color::a, testing::FloatNear(c.a, 0.01f)));
    }

    Ref<ColorPicker> picker;
};

TEST_F(ColourPicture, StartingTakesTheColourUnderTheMarkerAtOnePixelPerUnit) {
    const Shared<Texture2D> texture = picker->GetObject().GetComponent<SpriteImage>()->sprite->texture.As<Texture2D>();
    // The sprite's texture is no longer the 10 by 5 one but has been replaced by one with the size
    // of the rectangle.
    EXPECT_EQ(texture->Width(), 100);
    EXPECT_EQ(texture->Height(), 50);
    EXPECT_THAT(picker->pickedColor, Near(kRed));
}

TEST_F(ColourPicture, AClickPicksOnlyWhileThePointerIsOverThePictureAndMovesTheMarker) {
    ClickAt({140, 120});
    EXPECT_THAT(picker->pickedColor, Near(kRed)) << "the pointer had not entered";

    picker->OnEnter();
    ClickAt({140, 120});
    EXPECT_THAT(picker->pickedColor, Near(kBlue));
    EXPECT_EQ(picker->pickerObj->Position(), (Vec3{140, 120, 0}));

    picker->OnExit();
    // This point is red, so a click wrongly accepted after the exit would change the blue.
    ClickAt({60, 110});
    EXPECT_THAT(picker->pickedColor, Near(kBlue));
    EXPECT_EQ(picker->pickerObj->Position(), (Vec3{140, 120, 0}));
}

TEST_F(ColourPicture, AHalfTransparentPixelNeedsAToleranceOf128) {
    picker->OnEnter();
    for (const int tolerance : {0, 127}) {
        picker->alphaTolerancy = tolerance;
        // (149 - 100) / 10 = 4.9 falls in row 4, one of the white rows.
        ClickAt({60, 149});
        EXPECT_THAT(picker->pickedColor, Near(kRed)) << tolerance;
    }
    // Alpha 127 is 255 - 127 = 128 short of opaque, so a tolerance of 127 misses by one and 128
    // just covers it.
    picker->alphaTolerancy = 128;
    ClickAt({60, 149});
    EXPECT_THAT(picker->pickedColor, Near(Color{1, 1, 1, 127 / 255.0f}));
}

}  // namespace
}  // namespace Kuvo3
