/*
 * Builds the object trees of two colour boards and a colour picker in code and registers each
 * builder under a resource path. A builder lays out the panel and adds the components, and the
 * board builders also hand the finished parts to the board's fields; the board code fills those
 * with textures and colours when it is set up. Some parts are found by name or by their place in
 * the tree, so names, nesting and pivots are part of the contract. RegisterColourTemplates has to
 * run before a board is created from its path.
 */
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/colour/colored_tape.h"
#include "ui/widgets/colour/hsv_color_board.h"
#include "ui/widgets/colour/kuvo_color_picker.h"
#include "ui/widgets/helpers/composed_widgets.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/icons.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using namespace TemplateParts;
using ColorUiTools::ColoredTape;
using ColorUiTools::E_DrawDirection;

constexpr Vec2 kTopLeft{0, 1}, kBottomLeft{0, 0}, kCentre{0.5f, 0.5f};
constexpr float kPad = 24;

/// A screen-wide shade that keeps taps from the editor below while a board is open.
void AddShade(SceneObject& root) {
    RectOf(root).Stretch();
    const Ref<RawImage> shade = root.AddComponent<RawImage>();
    shade->color = {0, 0, 0, 0.35f};
}

/// A marker: a small rounded cell with a thin light ring, anchored at its area's bottom left.
Picture& AddMarker(SceneObject& area, std::string name, Vec2 size, Color fill) {
    // The ring is 6 larger than the fill, 3 on each side: a 26 wide fill sits in a 32 wide ring.
    // With the pivot in the centre, an anchored position counted from the area's bottom left is
    // the marker's middle.
    SceneObject& ring =
        Style::AddRect(area, std::move(name), kBottomLeft, kBottomLeft, kCentre, {0, 0}, size + Vec2{6, 6});
    Style::AddCellBackground(ring, kWhite, std::min(size.x, size.y) / 2 + 3);
    SceneObject& inner = Style::AddRect(ring, "fill", kCentre, kCentre, kCentre, {0, 0}, size);
    Style::AddCellBackground(inner, fill, std::min(size.x, size.y) / 2);
    const Ref<Picture> picture = inner.GetComponent<Picture>();
    // Neither part takes the pointer, so that a press on the marker still reaches the area below
    // it.
    picture->catchesPointer = false;
    ring.GetComponent<Picture>()->catchesPointer = false;
    return *picture;
}

void BuildHsvColorBoard(SceneObject& root) {
    AddShade(root);
    const Ref<HSVColorBoard> board = root.AddComponent<HSVColorBoard>();
    // HSVColorBoard::Pick divides by `svWidth` and SetSV multiplies by `maxPosX`, neither set
    // here, so a change to this field width must be matched in both.
    const float stripW = board->hWidth, fieldW = 699, areaH = board->hHeight;
    const Vec2 mainSize{kPad * 4 + stripW * 2 + fieldW, kPad * 3 + areaH + Style::kCell};
    // PlacePanel finds this object by its name and offsets it from the top left corner, which
    // holds only with this anchor and pivot.
    SceneObject& main = Style::AddRect(root, "ColorBoardMain", kTopLeft, kTopLeft, kTopLeft, {0, 0}, mainSize);
    Style::AddPanelFrame(main);

    // The hue strip, the field and the gradient strip stand side by side above the buttons.
    const float top = -kPad;
    SceneObject& hue = Style::AddRect(main, "hImage", kTopLeft, kTopLeft, kTopLeft, {kPad, top}, {stripW, areaH});
    board->hImage = hue.AddComponent<RawImage>();
    board->colorSelecterH = hue.AddComponent<ColorSelecterH>();
    SceneObject& hueMarker =
        Style::AddRect(hue, "hMarker", kBottomLeft, kBottomLeft, kCentre, {stripW / 2, 0}, {stripW + 8, 10});
    Style::AddCellBackground(hueMarker, kWhite, 5);
    hueMarker.GetComponent<Picture>()->catchesPointer = false;
    // `rect` is the marker, not the strip: LocalInArea measures the pointer in the marker's
    // parent.
    board->colorSelecterH->rect = RectOf(hueMarker);
    // The limits have to equal the strip's size, since a pick outside them is dropped and the hue
    // is the height divided by `maxPosY`.
    board->colorSelecterH->maxPosX = stripW;
    board->colorSelecterH->maxPosY = areaH;

    SceneObject& field =
        Style::AddRect(main, "svImage", kTopLeft, kTopLeft, kTopLeft, {kPad * 2 + stripW, top}, {fieldW, areaH});
    board->svImage = field.AddComponent<RawImage>();
    board->colorSelecterSV = field.AddComponent<ColorSelecterSV>();
    // AddMarker returns the inner fill, which takes the picked colour, while `rect` needs the
    // outer ring so that both parts move together. The ring is therefore looked up by the name
    // given here, and the two strings have to match.
    board->colorSelecterSV->bg = AddMarker(field, "svMarker", {26, 26}, kWhite);
    board->colorSelecterSV->rect = RectOf(field.GetTransform().Find("svMarker")->GetObject());

    SceneObject& mix = Style::AddRect(main, "mixImage", kTopLeft, kTopLeft, kTopLeft, {kPad * 3 + stripW + fieldW, top},
                                      {stripW, areaH});
    board->mixImage = mix.AddComponent<RawImage>();
    board->colorSelecterMix = mix.AddComponent<ColorSelecterMix>();
    // SetSelecterActive switches the parent of each marker. This layer between strip and markers
    // lets them vanish in pure mode while the strip stays visible as a swatch.
    SceneObject& selecters = Style::AddFill(mix, "selecters");
    // Colour 1 at the bottom of the gradient, colour 2 at its top, where the mix kernel puts them.
    SceneObject& first = Style::AddRect(selecters, "selecter1", {0.5f, 0}, {0.5f, 0}, kCentre, {0, 0}, {40, 40});
    Style::AddCellBackground(first, kWhite, 20);
    Style::AddLabel(first, "1", Style::kSmallTextSize).color = kBlack;
    SceneObject& second = Style::AddRect(selecters, "selecter2", {0.5f, 1}, {0.5f, 1}, kCentre, {0, 0}, {40, 40});
    Style::AddCellBackground(second, kWhite, 20);
    Style::AddLabel(second, "2", Style::kSmallTextSize).color = kBlack;
    // OnClick compares the hit object with the two markers themselves, so a tap caught by a label
    // would go unanswered.
    for (SceneObject* marker : {&first, &second}) {
        for (const Ref<Text>& label : marker->GetComponentsInChildren<Text>(Inactive::Include))
            label->catchesPointer = false;
    }
    board->colorSelecterMix->selecter1 = first;
    board->colorSelecterMix->selecter2 = second;

    const float buttonY = kPad + Style::kCell / 2;
    CommonButton& mode = AddButton(main, "pureColorBtn", kBottomLeft, {kPad + Style::kCell / 2, buttonY});
    // Gives this button its record as it is created; the board's Init does that for the other two.
    mode.GetObject().AddComponent<ColorBoardModeButton>();
    board->pureColorBtn = mode;
    board->cancelBtn = AddButton(main, "cancelBtn", {1, 0}, {-kPad - Style::kCell * 1.5f - Style::kGap, buttonY});
    board->closeBtn = AddButton(main, "closeBtn", {1, 0}, {-kPad - Style::kCell / 2, buttonY});
}

void BuildColorBoard(SceneObject& root) {
    AddShade(root);
    const Ref<ColorBoard> board = root.AddComponent<ColorBoard>();
    const Vec2 mainSize{kPad * 2 + board->width, kPad * 3 + board->height + Style::kCell};
    SceneObject& main = Style::AddRect(root, "ColorBoardMain", kCentre, kCentre, kCentre, {0, 0}, mainSize);
    Style::AddPanelFrame(main);
    // Centred on its position, from which the field's picks are measured.
    SceneObject& field = Style::AddRect(main, "image", {0.5f, 1}, {0.5f, 1}, kCentre, {0, -kPad - board->height / 2},
                                        {board->width, board->height});
    board->image = field.AddComponent<RawImage>();
    const Ref<ColorSelecter> selecter = field.AddComponent<ColorSelecter>();
    selecter->rect = RectOf(field);
    const float buttonY = kPad + Style::kCell / 2;
    board->pureColorBtn = AddButton(main, "pureColorBtn", kBottomLeft, {kPad + Style::kCell / 2, buttonY});
    board->cancelBtn = AddButton(main, "cancelBtn", {1, 0}, {-kPad - Style::kCell * 1.5f - Style::kGap, buttonY});
    board->closeBtn = AddButton(main, "closeBtn", {1, 0}, {-kPad - Style::kCell / 2, buttonY});
}

/// A tape that fills its parent.
ColoredTape& AddTape(SceneObject& parent, std::string name, E_DrawDirection direction) {
    SceneObject& object = Style::AddFill(parent, std::move(name));
    const Ref<ColoredTape> tape = object.AddComponent<ColoredTape>();
    tape->TapeDirection = direction;
    return *tape;
}

/// A slider's round handle.
RectTransform& AddHandle(SceneObject& slider, bool vertical) {
    // Longer than the track is wide, so that it stands out on both sides: 56 over the 44 of the
    // hue strip, 44 over the 28 of a channel.
    const Vec2 size = vertical ? Vec2{56, 14} : Vec2{14, 44};
    SceneObject& handle = Style::AddRect(slider, "Handle", kCentre, kCentre, kCentre, {0, 0}, size);
    Style::AddCellBackground(handle, kWhite, 7);
    handle.GetComponent<Picture>()->catchesPointer = false;
    return RectOf(handle);
}

void BuildChannel(SceneObject& rgba, std::string name, float y) {
    SceneObject& row = Style::AddRect(rgba, name, kTopLeft, {1, 1}, {0.5f, 1}, {0, y}, {0, 52});
    SceneObject& label = Style::AddRect(row, "Label", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {28, 44});
    Style::AddLabel(label, name);
    SceneObject& slider = Style::AddRect(row, "Slider", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {36, 0}, {136, 28});
    ColoredTape& tape = AddTape(slider, "ColoredTape", E_DrawDirection::Horizontal);
    // Only alpha gets its stops here, from clear to opaque white; the other channels leave with
    // the tape's default ones.
    if (name == "A") {
        const Color alpha[] = {{1, 1, 1, 0}, {1, 1, 1, 1}};
        tape.SetColors(alpha);
    }
    const Ref<Slider> control = slider.AddComponent<Slider>();
    control->handle = AddHandle(slider, false);
    AddInput(row, "Value", {1, 0.5f}, {1, 0.5f}, {0, 0}, {84, 44}).content = TextInput::Content::Integer;
}

void BuildKuvoColorPickerView(SceneObject& root) {
    constexpr Vec2 kPanel{760, 560};
    RectOf(root).SetSizeDelta(kPanel);
    Style::AddPanelFrame(root);
    root.AddComponent<ColorUiTools::KuvoColorPickerView>();

    SceneObject& close = Style::AddRect(root, "closeBtn", {1, 1}, {1, 1}, {1, 1}, {-12, -12}, {52, 52});
    Style::AddCellBackground(close, ButtonDefines::click1Color);
    if (const auto icon = Icons::ForLabel("关闭")) {
        Style::AddIcon(close, *icon, 30);
    } else {
        Style::AddLabel(close, "关闭", Style::kSmallTextSize);
    }
    close.AddComponent<Button>();

    SceneObject& picker = Style::AddFill(root, "ColorPicker", kPad);
    picker.AddComponent<ColorUiTools::KuvoColorPicker>();

    // Centred at (180, -236), it covers 0 to 360 across and -56 to -416 down; the hue strip beside
    // it shares that height and starts 12 further right, at 372.
    SceneObject& palette = Style::AddRect(picker, "ColorPalette", kTopLeft, kTopLeft, kCentre, {180, -236}, {360, 360});
    const Color whiteToRed[] = {kWhite, {1, 0, 0, 1}};
    AddTape(palette, "FirstLayerColoredTape", E_DrawDirection::Horizontal).SetColors(whiteToRed);
    // Clear at the top and black at the bottom, laid over white to red: the first layer gives the
    // saturation, this one the brightness.
    const Color shade[] = {{0, 0, 0, 0}, {0, 0, 0, 1}};
    AddTape(palette, "SecondLayerColoredTape", E_DrawDirection::Vertical).SetColors(shade);
    // Half the palette's size from the centre is its top right corner, where the two layers show
    // pure red.
    SceneObject& nonius = Style::AddRect(palette, "ColorNonius", kCentre, kCentre, kCentre, {180, 180}, {26, 26});
    Style::AddCellBackground(nonius, kWhite, 13);
    SceneObject& hole = Style::AddRect(nonius, "hole", kCentre, kCentre, kCentre, {0, 0}, {16, 16});
    Style::AddCellBackground(hole, kBlack, 8);
    for (const Ref<Picture>& part : nonius.GetComponentsInChildren<Picture>(Inactive::Include))
        part->catchesPointer = false;
    palette.AddComponent<ColorUiTools::ColorPalette>();

    // Red, magenta, blue, cyan, green, yellow and red again, from the top: the stops by which a colour finds its hue.
    SceneObject& hue = Style::AddRect(picker, "ColoredTapeSlider", kTopLeft, kTopLeft, kCentre, {394, -236}, {44, 360});
    // GetPosition looks up pure red, green and blue by exact equality and counts on one segment
    // per step of a channel, so the values and their order have to stay.
    const Color hues[] = {{1, 0, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}, {0, 1, 1, 1},
                          {0, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};
    AddTape(hue, "FirstLayerColoredTape", E_DrawDirection::Vertical).SetColors(hues);
    const Ref<Slider> hueSlider = hue.AddComponent<Slider>();
    hueSlider->vertical = true;
    hueSlider->handle = AddHandle(hue, true);

    SceneObject& swatch = Style::AddRect(picker, "MainColor", kTopLeft, kTopLeft, kTopLeft, {448, -56}, {96, 96});
    Style::AddCellBackground(swatch, kWhite);
    SceneObject& hex = Style::AddRect(picker, "HexColor", kTopLeft, kTopLeft, kTopLeft, {556, -56}, {156, 96});
    SceneObject& hexTitle = Style::AddRect(hex, "Title", kTopLeft, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40});
    Style::AddLabel(hexTitle, "HEX", Style::kSmallTextSize, {0, 0.5f}).color = Style::kDimTextColor;
    AddInput(hex, "Value", {0, 0}, {0, 0}, {0, 0}, {156, 48});

    SceneObject& rgba = Style::AddRect(picker, "RGBA", kTopLeft, kTopLeft, kTopLeft, {448, -172}, {264, 240});
    float y = 0;
    for (const char* channel : {"R", "G", "B", "A"}) {
        BuildChannel(rgba, channel, y);
        // Rows 52 tall at steps of 60 leave 8 between them, and the fourth ends at -232, inside
        // the block's 240.
        y -= 60;
    }
}

}  // namespace

// The first two paths have to match the ones HSVColorBoard::Create and ColorBoard::Create
// instantiate; each of these throws when the tree lacks its component.
void RegisterColourTemplates() {
    Resources::RegisterTemplate("Prefab/UIPrefabs/HSVColorBoard", BuildHsvColorBoard);
    Resources::RegisterTemplate("Prefab/UIPrefabs/ColorBoard", BuildColorBoard);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoColorPickerView"), BuildKuvoColorPickerView);
}

}  // namespace KuvoLab
