/*
 * Builds the kit's button, button row, slider and platform badges in code, on a root object handed
 * in by the caller, and registers each builder under a resource path. A builder first prepares the
 * root through RootRect, then adds child rects, patches and glyphs, and last the behaviour
 * component that drives them. Children are created back to front, since later siblings draw over
 * earlier ones. Parts needed only in some states are built too, but start disabled or inactive.
 */
#include "ui/widgets/widget_templates.h"

#include <tuple>

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/icons.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {
namespace {

using namespace Style;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr int kLabelSize = 20;
constexpr int kBadgeIconSize = 14;
constexpr int kHintSize = 26;
/// Until the row first lays itself out across the screen, its viewport clips nothing.
constexpr float kOpenViewport = 100000;
// How far the knob can go to either side of the centre, so the track is twice this long.
constexpr float kSliderTravel = 192.94f;
/// The marks at the ends of a row that scrolls: narrow enough to leave most of an edge button in sight.
constexpr float kCueWidth = 26;
constexpr float kCueInset = 16;  ///< Shorter than the row's cells, so that a mark does not pass for one.
constexpr float kCueRadius = 8;
constexpr int kCueIconSize = 30;
constexpr Color kCueColor{0.16f, 0.16f, 0.17f, 0.96f};

// GetOrAdd lets a builder work on a root that already has a RectTransform as well as on a bare
// one.
RectTransform& RootRect(SceneObject& root) {
    root.SetLayer(kUiLayer);
    return *root.GetOrAddComponent<RectTransform>();
}

// Returns the image that AddCellBackground put on the object, so that callers can go on to set its
// pointer handling or keep a reference.
RawImage& AddPatch(SceneObject& object, Color color, float radius) {
    AddCellBackground(object, color, radius);
    return *object.GetComponent<RawImage>();
}

// The text starts empty in the icon font; the glyph is set afterwards, by the builder or by the
// owner of the view.
Text& AddGlyphText(SceneObject& object, int size) {
    Text& text = AddLabel(object, "", size);
    text.fontFamily = Icons::FontFamily();
    return text;
}

void BuildButtonGroup(SceneObject& root) {
    RectTransform& rect = RootRect(root);
    rect.SetAnchors({0, 0.5f});
    rect.SetPivot({0, 0.5f});
    rect.SetSizeDelta({0, kCell});

    // Anchored to the left edge with a width of its own: the root is still 0 wide here, and a
    // viewport stretched to it would mask everything.
    SceneObject& viewport = AddRect(root, "Viewport", {0, 0}, {0, 1}, {0, 0.5f}, {}, {kOpenViewport, 0});
    viewport.AddComponent<RectMask>();
    SceneObject& content = AddRect(viewport, "Content", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {}, {kGap, kCell});
    // Drawn over the content at either end, each shown by the row while more of it lies past that end; taps and drags
    // go through to the row.
    for (const auto& [name, icon, side] :
         {std::tuple{"MoreBefore", "chevron_left", 0.0f}, std::tuple{"MoreAfter", "chevron_right", 1.0f}}) {
        // The side serves as both anchor and pivot, so each mark lies flush inside its own end.
        // The height is relative to the stretched viewport: 81.56 - 16 = 65.56.
        SceneObject& cue = AddRect(viewport, name, {side, 0}, {side, 1}, {side, 0.5f}, {}, {kCueWidth, -kCueInset});
        AddPatch(cue, kCueColor, kCueRadius).catchesPointer = false;
        AddIcon(AddFill(cue, "Icon"), icon, kCueIconSize).catchesPointer = false;
        cue.AddComponent<RowScrollCue>()->direction = side == 0 ? -1.0f : 1.0f;
        cue.SetActive(false);
    }

    // Off until the row turns out too long: a scroll view that takes a drag ends the press of a value button in it.
    ScrollView& scroll = *root.AddComponent<ScrollView>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.viewport = viewport.GetComponent<RectTransform>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.SetEnabled(false);

    root.AddComponent<ButtonGrid>()->sortType = ButtonGrid::SortType::Horizontal;
    // Lets the selected toggle of a row be switched off again, leaving none selected.
    root.AddComponent<ToggleGroup>()->allowAllOff = true;
    root.AddComponent<ButtonGroup>();
}

// The badge sits in its parent's top right corner, 3 units in from both edges. Neither patch nor
// glyph catches the pointer, so a press on the badge reaches what lies under it.
void BuildResState(SceneObject& root, std::string_view icon) {
    RectTransform& rect = RootRect(root);
    rect.SetAnchors({1, 1});
    rect.SetPivot({1, 1});
    rect.SetSizeDelta({24, 24});
    rect.SetAnchoredPosition({-3, -3});
    AddPatch(root, ButtonDefines::purpleColor, 12).catchesPointer = false;
    SceneObject& glyph = AddFill(root, "Icon");
    Text& text = AddGlyphText(glyph, kBadgeIconSize);
    text.SetText(Icons::Glyph(icon).value());
    text.catchesPointer = false;
}

void BuildSlider(SceneObject& root) {
    RectTransform& rect = RootRect(root);
    // Half a cell is added to the full travel: 2 * 192.94 + 81.56 / 2 = 426.66 wide. At either end
    // of the travel the knob, 16 in radius, still lies within the root, which has 20.39 to spare
    // there.
    rect.SetSizeDelta({2 * kSliderTravel + kCell / 2, kMinTarget});
    // The whole height takes the pointer, not only the thin track.
    AddPatch(root, {0, 0, 0, 0}, 0);

    SceneObject& track = AddRect(root, "Track", kCentre, kCentre, kCentre, {}, {2 * kSliderTravel, 6});
    AddPatch(track, ButtonDefines::click1Color, 3);
    // A child of the root, not of the track, and centred on it, so position 0 is the middle of the
    // travel.
    SceneObject& knob = AddRect(root, "Circle", kCentre, kCentre, kCentre, {}, {32, 32});
    AddPatch(knob, kTextColor, 16);
    // An inset of 10 on each side leaves 12 of the knob's 32, which a radius of 6 rounds into a
    // full circle.
    SceneObject& dot = AddFill(knob, "Dot", 10);
    AddPatch(dot, kAccent, 6);

    CommonSlider& slider = *root.AddComponent<CommonSlider>();
    slider.circle = knob;
}

}  // namespace

void BuildButtonView(SceneObject& root) {
    RectTransform& rect = RootRect(root);
    rect.SetAnchors({0, 0.5f});
    rect.SetPivot({0, 0.5f});
    rect.SetSizeDelta({kCell, kCell});

    BaseButtonView& view = *root.AddComponent<BaseButtonView>();
    view.rect = rect;
    view.background = AddPatch(AddFill(root, "Background"), ButtonDefines::enableColor, kCellRadius);
    view.hover = AddPatch(AddFill(root, "Hover"), kHoverColor, kCellRadius);
    view.hover->catchesPointer = false;
    // Only the image is disabled; the object stays active, so enabling the component is enough to
    // show the hover.
    view.hover->SetEnabled(false);

    SceneObject& image = AddRect(root, "Image", kCentre, kCentre, kCentre, {}, {56, 56});
    view.image = image.AddComponent<RawImage>();
    view.image->cornerRadius = 6;
    image.SetActive(false);

    SceneObject& icon = AddFill(root, "Icon");
    // The icon takes the upper 58% of the cell and leaves the rest for a caption: from 0.42 *
    // 81.56 = 34.26 up to 6 below the top edge, about 41.3 high.
    icon.GetComponent<RectTransform>()->SetAnchors({0, 0.42f}, {1, 1});
    icon.GetComponent<RectTransform>()->SetOffsets({4, 0}, {-4, -6});
    view.icon = AddGlyphText(icon, kIconSize);
    view.icon->SetEnabled(false);

    view.text = AddLabel(AddFill(root, "Text", 4), "", kLabelSize);
    // No smaller than the kit's small text, which the canvas never draws under 13 pixels.
    view.text->bestFit = Text::SizeRange{kSmallTextSize, kLabelSize};

    // A strip along the bottom edge, from 2 to 36 units up, as wide as the cell.
    SceneObject& hint = AddRect(root, "Hint", {0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {0, 34});
    view.hint = AddGlyphText(hint, kHintSize);
    view.hint->SetText(Icons::Glyph("swap_horiz").value());
    view.hint->color = kDimTextColor;
    view.hint->catchesPointer = false;
    view.hint->SetEnabled(false);

    SceneObject& input = AddFill(root, "InputField", 4);
    view.inputField = input.AddComponent<TextInput>();
    // The label is a child of the input object, so deactivating that object hides the field and
    // its text together.
    view.inputField->label = AddLabel(AddFill(input, "InputText"), "", kTextSize);
    input.SetActive(false);

    SceneObject& circel = AddRect(root, "Circel", {1, 1}, {1, 1}, {1, 1}, {-6, -6}, {16, 16});
    view.circel = circel;
    view.circelBackground = AddPatch(AddFill(circel, "CircelBackground"), ButtonDefines::selectAColor, 8);
    // Inset by 4 within the 16 unit disc, this leaves a dot 8 across with a ring of the background
    // 4 wide around it.
    view.circelImage = AddPatch(AddFill(circel, "CircelImage", 4), kAccent, 4);
    circel.SetActive(false);

    // Added last, when every part that the view refers to exists.
    root.AddComponent<CommonButton>()->view = view;
}

void RegisterWidgetTemplates() {
    Resources::RegisterTemplate("Prefab/UIPrefabs/ButtonView", BuildButtonView);
    Resources::RegisterTemplate("Prefab/UIPrefabs/ButtonGroup", BuildButtonGroup);
    Resources::RegisterTemplate("Prefab/UIPrefabs/CommonSlider", BuildSlider);
    // The three badges differ only in their icon. A builder receives just the root, so each lambda
    // supplies the icon name, which must have a glyph because BuildResState calls value() on the
    // lookup.
    Resources::RegisterTemplate("UI/ResStateiOS", [](SceneObject& root) { BuildResState(root, "phone_iphone"); });
    Resources::RegisterTemplate("UI/ResStateAndroid", [](SceneObject& root) { BuildResState(root, "android"); });
    Resources::RegisterTemplate("UI/ResStateBoth", [](SceneObject& root) { BuildResState(root, "devices"); });
}

}  // namespace KuvoLab
