/*
 * Assembles the shared pieces of widget templates: buttons, inputs, switches, sliders, scrolling
 * lists and panel frames. The builders that take a parent hang a new child object under it, while
 * the two panel builders dress the root they are given. Backgrounds and labels come from the Style
 * builders, and the behaviour component is then wired to the rectangles or images it drives. The
 * references handed back point into the object tree, so they are good only while those objects
 * live.
 */
#include "ui/widgets/helpers/template_parts.h"

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/framework/recycling_list.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab::TemplateParts {

void Apply(CommonButton& button, const ButtonParams& parms) {
    // The inner `button` reference tells whether the kind has been set up: the first record must
    // go through Init, later ones through Refesh.
    if (button.button) {
        button.Refesh(parms);
    } else {
        button.Init(parms);
    }
}

// The inner reference is tested first, so that Type() is not asked of a button without a kind.
ButtonType KindOf(const CommonButton& button) { return button.button ? button.Type() : ButtonType::None; }

// An object without a rectangle is given one here, so the dereference has something to refer to.
RectTransform& RectOf(SceneObject& object) { return *object.GetOrAddComponent<RectTransform>(); }

// The "Prefab/UIPrefabs/ButtonView" template must be registered before this runs. A copy that
// lacks a CommonButton raises an error here, where the cause is still plain.
CommonButton& AddButton(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position) {
    const Ref<SceneObject> copy = Resources::Instantiate("Prefab/UIPrefabs/ButtonView", parent.GetTransform());
    copy->name = std::move(name);
    RectTransform& rect = RectOf(*copy);
    rect.SetAnchors(anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    const Ref<CommonButton> button = copy->GetComponent<CommonButton>();
    if (!button) throw Error("The button template has no CommonButton");
    return *button;
}

Slider& AddSlider(SceneObject& parent, std::string name, float left, float right, float min, float max) {
    // The width comes from the anchors alone and the height is a fixed 12. In a parent 400 wide,
    // `left` 0.25 and `right` 0.75 give a track 200 wide.
    SceneObject& track =
        Style::AddRect(parent, std::move(name), {left, 0.5f}, {right, 0.5f}, {0.5f, 0.5f}, {}, {0, 12});
    Style::AddCellBackground(track, ButtonDefines::click1Color, 6);
    // Starts with no width at the track's left end; the slider gets it as `fill` below.
    SceneObject& fill = Style::AddRect(track, "fill", {0, 0}, {0, 1}, {0, 0.5f}, {}, {});
    Style::AddCellBackground(fill, Style::kAccent, 6);
    // Lets presses on the filled part through to the track, which carries the Slider.
    fill.GetComponent<Picture>()->catchesPointer = false;
    SceneObject& handle = Style::AddRect(track, "handle", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {}, {44, 44});
    // A radius of 22 on a 44 square makes the handle round.
    Style::AddCellBackground(handle, Style::kTextColor, 22);
    Slider& slider = *track.AddComponent<Slider>();
    slider.fill = RectOf(fill);
    slider.handle = RectOf(handle);
    slider.SetRange(min, max);
    return slider;
}

RecyclingList& AddRecyclingList(SceneObject& parent, std::string name, Vec2 anchorMin, Vec2 anchorMax, Vec2 offsetMin,
                                Vec2 offsetMax) {
    SceneObject& window = Style::AddRect(parent, std::move(name), anchorMin, anchorMax, {0.5f, 0.5f}, {}, {});
    RectOf(window).SetOffsets(offsetMin, offsetMax);
    window.AddComponent<RectMask>();
    // Anchored and pivoted at the window's top edge, so the column grows downwards as the fitter
    // raises its height; its width follows the window.
    SceneObject& content = Style::AddRect(window, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    LinearLayout& column = *content.AddComponent<LinearLayout>();
    column.direction = LinearLayout::Direction::Vertical;
    column.spacing = 6;
    column.fillAcross = true;
    content.AddComponent<SizeFitter>()->fitHeight = true;
    ScrollView& scroll = *window.AddComponent<ScrollView>();
    scroll.content = RectOf(content);
    scroll.horizontal = false;
    scroll.edges = ScrollView::Edges::Hard;
    RecyclingList& list = *window.AddComponent<RecyclingList>();
    // The scroll view and the list must share this one content rectangle: the first moves it and
    // the second fills it.
    list.content = RectOf(content);
    return list;
}

ListFrame AddListFrame(SceneObject& root, float listWidth) {
    constexpr float kStep = Style::kCell + Style::kGap;
    constexpr int kLeftButtons = 9;
    constexpr float kTopHeight = Style::kGap + kStep;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    // With a cell of 80 and a gap of 10, the step is 90 and the top height 100. A `listWidth` of
    // 400 then gives a frame 510 wide and 100 + 810 + 10 = 920 high.
    rect->SetSizeDelta(
        {Style::kGap + kStep + listWidth + Style::kGap, kTopHeight + kStep * kLeftButtons + Style::kGap});
    Style::AddPanelFrame(root);

    SceneObject& top = Style::AddRect(root, "topArea", {0, 1}, {1, 1}, {0, 1}, {Style::kGap, -Style::kGap},
                                      {-2 * Style::kGap, Style::kCell});
    SceneObject& left = Style::AddRect(root, "leftArea", {0, 1}, {0, 1}, {0, 1}, {Style::kGap, -kTopHeight},
                                       {Style::kCell, kStep * kLeftButtons});
    SceneObject& window = Style::AddRect(root, "scrollRect", {0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0});
    // These offsets leave exactly `listWidth` across and the height of the nine-cell column. In
    // the example above, 510 - 100 - 10 = 400 and 920 - 100 - 10 = 810.
    window.GetComponent<RectTransform>()->SetOffsets({Style::kGap + kStep, Style::kGap}, {-Style::kGap, -kTopHeight});
    return {rect, top.GetComponent<RectTransform>(), left.GetComponent<RectTransform>(), window};
}

void AddSidePanel(SceneObject& root, Vec2 size, std::string title) {
    RectTransform& rect = RectOf(root);
    rect.SetAnchors({1, 0.5f});
    // The pivot sits on the same edge as the anchor, so the panel keeps its 24 margin and stays
    // centred whatever `size` is.
    rect.SetPivot({1, 0.5f});
    rect.SetAnchoredPosition({-24, 0});
    rect.SetSizeDelta(size);
    Style::AddPanelFrame(root);
    SceneObject& header = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {}, {0, Style::kCell});
    Style::AddLabel(header, std::move(title), Style::kTitleSize);
}

TextInput& AddInput(SceneObject& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    SceneObject& field = Style::AddRect(parent, std::move(name), anchor, anchor, pivot, position, size);
    Style::AddCellBackground(field, ButtonDefines::click1Color);
    SceneObject& labelObject = Style::AddFill(field, "Text", 8);
    Text& label = Style::AddLabel(labelObject, "", Style::kTextSize, {0, 0.5f});
    // Wrapping is off to keep the text on one line.
    label.wrap = false;
    const Ref<TextInput> input = field.AddComponent<TextInput>();
    input->label = label;
    return *input;
}

Button& AddPressCell(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject& object = Style::AddRect(parent, std::move(name), anchor, anchor, {0.5f, 0.5f}, position, size);
    Style::AddCellBackground(object, ButtonDefines::click1Color);
    // The label lies over the cell, so it must not catch the pointer, or presses would land on it
    // and not on the object with the Button.
    Style::AddLabel(Style::AddFill(object, "label", 6), std::move(label)).catchesPointer = false;
    return *object.AddComponent<Button>();
}

Toggle& AddSwitch(SceneObject& parent, std::string name, std::string label, Vec2 anchor, Vec2 position, Vec2 size,
                  bool on) {
    SceneObject& object = Style::AddRect(parent, std::move(name), anchor, anchor, {0.5f, 0.5f}, position, size);
    Style::AddCellBackground(object, ButtonDefines::click1Color);
    // The text stops short of the well. In a switch 300 wide the label runs from 20 to 224 and the
    // well from 240 to 284.
    SceneObject& caption = Style::AddRect(object, "label", {0, 0}, {1, 1}, {0, 0.5f}, {20, 0}, {-96, 0});
    Style::AddLabel(caption, std::move(label), Style::kTextSize, {0, 0.5f}).catchesPointer = false;
    SceneObject& well = Style::AddRect(object, "well", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-16, 0}, {44, 44});
    Style::AddCellBackground(well, Style::kRingColor, 22);
    well.GetComponent<RawImage>()->catchesPointer = false;
    SceneObject& mark = Style::AddFill(well, "mark", 6);
    // The mark is inset by 6 on each side of the 44 well, leaving 32, so a radius of 16 makes it
    // round.
    Style::AddCellBackground(mark, Style::kAccent, 16);
    const Ref<RawImage> markImage = mark.GetComponent<RawImage>();
    markImage->catchesPointer = false;
    Toggle& toggle = *object.AddComponent<Toggle>();
    // The mark is attached before the state is set, so the toggle already has it when the starting
    // state is applied.
    toggle.SetMark(markImage);
    toggle.SetOnSilently(on);
    return toggle;
}

}  // namespace KuvoLab::TemplateParts
