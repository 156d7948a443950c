/*
 * Changes one control of the RGBA picker at a time, such as a slider, a number field, the hue
 * handle or the palette, and checks that the colour, the texts and the tapes agree afterwards. The
 * fixture opens the picker through its view on the editor's layers, and the view's callback
 * appends the colours it reports to a list. Tests start from the white of a fresh picker unless
 * they set another colour.
 */
#include "ui/widgets/colour/kuvo_color_picker.h"

#include "platform/canvas/picture.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/colour/colored_tape.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab::ColorUiTools {
namespace {

// Compares all four channels, alpha included.
MATCHER_P(IsColour, expected, "") { return Distance(arg.RGBA(), expected.RGBA()) < 2e-3f; }

class Picker : public WidgetTest {
protected:
    Picker() {
        // SetShow is given no parent, so the editor's layers are set up before it.
        UseEditorLayers();
        view = KuvoColorPickerView::SetShow([this](Color c) { picked.push_back(c); });
        picker = view->colorPicker;
        RunFrames();
    }

    std::vector<std::string> Fields() const {
        return {picker->m_rValue->GetText(), picker->m_gValue->GetText(), picker->m_bValue->GetText(),
                picker->m_aValue->GetText()};
    }

    /// Types into a number field as a keyboard does: one change with the whole text.
    static void Type(TextInput& field, std::string text) {
        field.BeginEdit();
        field.SetText(std::move(text));
        field.EndEdit();
    }

    Ref<KuvoColorPickerView> view;
    Ref<KuvoColorPicker> picker;
    std::vector<Color> picked;
};

TEST_F(Picker, AFreshPickerShowsWhiteInEveryControl) {
    EXPECT_THAT(picker->GetColor(), IsColour(kWhite));
    EXPECT_THAT(Fields(), testing::ElementsAre("255", "255", "255", "255"));
    EXPECT_EQ(picker->m_hexColor->GetText(), "FFFFFFFF");
    for (const Ref<Slider>& slider : {picker->m_rSlider, picker->m_gSlider, picker->m_bSlider, picker->m_aSlider}) {
        EXPECT_FLOAT_EQ(slider->Value(), 1);
    }
}

TEST_F(Picker, ASliderSetsItsChannelAndTheTapesFollow) {
    // Starts from black, so that the slider's channel alone makes the colour.
    picker->SetColor({0, 0, 0, 1});
    picker->m_rSlider->SetValue(0.5f);
    EXPECT_THAT(picker->GetColor(), IsColour(Color{0.5f, 0, 0, 1}));
    // 0.5 * 255 = 127.5 is cut to 127, which is 7F in the hexadecimal text.
    EXPECT_EQ(picker->m_rValue->GetText(), "127");
    EXPECT_EQ(picker->m_hexColor->GetText().substr(0, 6), "7F0000");
    // The green tape shows what moving green would give: the present colour with green at 0 and at
    // 1, red staying at 0.5.
    EXPECT_THAT(picker->m_gColoredTape->m_Colors,
                testing::ElementsAre(IsColour(Color{0.5f, 0, 0, 1}), IsColour(Color{0.5f, 1, 0, 1})));
    EXPECT_THAT(picked.back(), IsColour(Color{0.5f, 0, 0, 1}));
}

TEST_F(Picker, ATypedNumberSetsItsChannelAndAnEmptyFieldReadsZero) {
    Type(*picker->m_bValue, "12");
    EXPECT_THAT(picker->GetColor(), IsColour(Color{1, 1, 12 / 255.0f, 1}));
    EXPECT_EQ(picker->m_hexColor->GetText(), "FFFF0CFF");
    EXPECT_FLOAT_EQ(picker->m_bSlider->Value(), 12 / 255.0f);
    Type(*picker->m_gValue, "");
    // The field is rewritten as "0" instead of staying empty, and the blue typed before is kept.
    EXPECT_EQ(picker->m_gValue->GetText(), "0");
    EXPECT_THAT(picker->GetColor(), IsColour(Color{1, 0, 12 / 255.0f, 1}));
}

TEST_F(Picker, AfterTheViewIsShownAgainTypedNumbersStillChangeTheColour) {
    view->OnHide();
    RunFrames();
    // The returned view is not stored: the checks below go through the picker held since the first
    // showing, which must still be the live one.
    KuvoColorPickerView::SetShow([this](Color c) { picked.push_back(c); });
    RunFrames();
    // Leaves out colours reported before or during the second showing.
    picked.clear();
    Type(*picker->m_rValue, "0");
    EXPECT_THAT(picker->GetColor(), IsColour(Color{0, 1, 1, 1}));
    ASSERT_FALSE(picked.empty());
    EXPECT_THAT(picked.back(), IsColour(Color{0, 1, 1, 1}));
}

TEST_F(Picker, DraggingOnThePaletteTakesTheColourUnderTheCursorAndStopsAtTheEdge) {
    const Rect palette = picker->m_colorPalette->GetObject().GetComponent<RectTransform>()->WorldRect();
    // The hue handle at the top of the strip: red.
    picker->m_verticalCTSlider->SetValue(1);
    EXPECT_THAT(picker->m_firstLayerCT->m_Colors.back(), IsColour(Color{1, 0, 0, 1}));
    // Ends 60 pixels past the top right corner, so the cursor has to be held at the edge.
    Drag(palette.Center(), palette.Max() + Vec2{60, 60});
    EXPECT_THAT(picker->GetColor(), IsColour(Color{1, 0, 0, 1}));
    const Vec3 cursor = picker->m_nonius->LocalPosition();
    const Vec2 half = picker->m_colorPalette->GetObject().GetComponent<RectTransform>()->Size() / 2;
    // The cursor is placed relative to the palette's centre, so the corner is half the size away.
    EXPECT_THAT(Vec2(cursor.x, cursor.y), IsNear(half, 0.01f));

    // At the bottom the strip's last stop, red again; half way down, cyan.
    picker->m_verticalCTSlider->SetValue(0);
    EXPECT_THAT(picker->m_firstLayerCT->m_Colors.back(), IsColour(Color{1, 0, 0, 1}));
    // Seven stops make six steps, and 0.5 * 6 = 3 is the fourth stop, cyan. The cursor is still in
    // the corner, where the hue is unmixed.
    picker->m_verticalCTSlider->SetValue(0.5f);
    EXPECT_THAT(picker->GetColor(), IsColour(Color{0, 1, 1, 1}));
}

TEST_F(Picker, AFreshPaletteRunsFromWhiteToTheHueUnderTheHandle) {
    EXPECT_THAT(picker->m_firstLayerCT->m_Colors,
                testing::ElementsAre(IsColour(kWhite),
                                     IsColour(picker->m_verticalFirstCT->ColorAtFraction(picker->HueHandle()))));
    EXPECT_THAT(picker->m_firstLayerCT->m_Colors.back(), IsColour(Color{1, 0, 0, 1}));
}

TEST_F(Picker, ATypedNumberShowsAgainAsTyped) {
    for (const std::string typed : {"257", "300", "1000", "-12", "-300", "127", "13"}) {
        Type(*picker->m_rValue, typed);
        EXPECT_EQ(picker->m_rValue->GetText(), typed);
        // Channels are stored as fractions and are not limited to 0..255: 300 is kept as 300 /
        // 255. Since reading back drops the fraction, a quotient that came out slightly low would
        // show one less than was typed.
        EXPECT_EQ(ChannelByte(picker->GetColor().r), std::stoi(typed)) << typed;
    }
    Type(*picker->m_gValue, "257");
    // 257 is 101 in hexadecimal, three digits. Red was last typed as 13, "0D", so green starts at
    // index 2.
    EXPECT_EQ(picker->m_hexColor->GetText().substr(2, 3), "101");
}

TEST_F(Picker, MovingTheHueRightAfterTypingMixesAtTheCornerOfThePalette) {
    Type(*picker->m_rValue, "0");
    // In the same frame, before the palette has run again.
    ASSERT_NO_THROW(picker->m_verticalCTSlider->SetValue(0.5f));
    const Vec3 cursor = picker->m_nonius->LocalPosition();
    const Vec2 half = picker->m_colorPalette->GetObject().GetComponent<RectTransform>()->Size() / 2;
    // Typing leaves no picked point on the palette, so the mix is taken at the top right corner,
    // where the hue is pure.
    EXPECT_THAT(Vec2(cursor.x, cursor.y), IsNear(half, 0.01f));
    EXPECT_THAT(picker->GetColor(), IsColour(Color{0, 1, 1, 1}));
}

}  // namespace
}  // namespace KuvoLab::ColorUiTools
