/*
 * Builds the object trees of the composite widgets in code and registers each builder under a
 * prefab path. A builder sizes the root, adds the widget component and stores the parts it makes
 * in the component's fields, where the widget's Init later finds them. The group and run builders
 * leave the number of buttons open, because their Init adds them from the records.
 * InstantiateCombine then asks Resources for a copy by path and takes the component from its root.
 */
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/composed_widgets.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using namespace TemplateParts;

constexpr float W = Style::kCell;
constexpr float S = Style::kGap;
constexpr float kHeight = 81.65f;
constexpr Vec2 kLeft{0, 0.5f};

/// The widget's own rectangle, `width` by a row's height; a row places it by its left edge.
void SizeRoot(SceneObject& root, float width) {
    RectTransform& rect = RectOf(root);
    rect.SetAnchors(kLeft);
    rect.SetPivot(kLeft);
    rect.SetSizeDelta({width, kHeight});
}

/// A title cell: a label in the kit's face, dimmer than a button's.
Text& AddTitle(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position, float width) {
    // The centre pivot puts `position` at the middle of the cell, so a title in the first cell
    // sits at W / 2. The text stays empty until the widget's Init.
    SceneObject& cell = Style::AddRect(parent, std::move(name), anchor, anchor, {0.5f, 0.5f}, position, {width, W});
    Text& title = Style::AddLabel(cell, "", Style::kSmallTextSize);
    title.color = Style::kDimTextColor;
    return title;
}

void BuildBindingButton(SceneObject& root) {
    SizeRoot(root, 358.7f);
    Style::AddCellBackground(root, Style::kBarColor);
    const Ref<BindingButton> widget = root.AddComponent<BindingButton>();
    widget->bindButton = AddButton(root, "bindButton", kLeft, {W / 2, 0});
    widget->unbindButton = AddButton(root, "unbindButton", kLeft, {W * 1.5f + S, 0});
    // What is left after two button cells with their gaps and one closing gap: the text runs from
    // 2 * (W + S) to 358.7 - S.
    const float textWidth = 358.7f - 2 * (W + S) - S;
    widget->textArea = AddTitle(root, "textArea", kLeft, {2 * (W + S) + textWidth / 2, 0}, textWidth);
}

/// The parts of a titled group: the background, the title in its first cell, and the hidden pattern button. A row's
/// cells hang from the left edge; a column's from the bottom left corner.
template <class Group>
void BuildGroupParts(SceneObject& root, bool column) {
    SizeRoot(root, W);
    // Its group toggles keep one another exclusive, as a row's do; the widget finds the group as it is made.
    root.AddComponent<ToggleGroup>()->allowAllOff = true;
    const Ref<Group> widget = root.AddComponent<Group>();
    const Vec2 anchor = column ? Vec2{0, 0} : kLeft;
    SceneObject& bg = Style::AddRect(root, "bgRect", anchor, anchor, kLeft, {0, 0}, {W, W});
    Style::AddCellBackground(bg, Style::kBarColor);
    widget->bgRect = RectOf(bg);
    // A row's title hangs in the background, whose left edge stays put while Init widens it. A
    // column's title hangs from the root, because GroupButtonVert::Init places title and
    // background separately.
    widget->text = AddTitle(column ? root : bg, "text", anchor, {W / 2, 0}, W);
    // CopyOfSample reads the anchors and pivot of this pattern for each new button; the position
    // comes from Init.
    CommonButton& sample = AddButton(root, "sampleButton", anchor, {0, 0});
    sample.GetObject().SetActive(false);
    widget->sampleButton = sample.GetObject();
}

void BuildGroupButton(SceneObject& root) { BuildGroupParts<GroupButton>(root, false); }
void BuildGroupButtonVert(SceneObject& root) { BuildGroupParts<GroupButtonVert>(root, true); }

void BuildManyButton(SceneObject& root) {
    SizeRoot(root, W);
    // All toggles may be off until a GroupToggle2 record reaches KeepOneOn, which withdraws this.
    root.AddComponent<ToggleGroup>()->allowAllOff = true;
    root.AddComponent<ManyButton>();
}

void BuildTripleButton(SceneObject& root) {
    SizeRoot(root, 358.7f);
    SceneObject& bg = Style::AddFill(root, "bg");
    Style::AddCellBackground(bg, Style::kBarColor);
    const Ref<TripleButton> widget = root.AddComponent<TripleButton>();
    widget->titleText = AddTitle(root, "titleText", kLeft, {W / 2, 0}, W);
    // The title fills the cell from 0 to W, and each button stands W + S to the right of the one
    // before.
    widget->button1 = AddButton(root, "button1", kLeft, {1.5f * W + S, 0});
    widget->button2 = AddButton(root, "button2", kLeft, {2.5f * W + 2 * S, 0});
    widget->button3 = AddButton(root, "button3", kLeft, {3.5f * W + 3 * S, 0});
}

void BuildInputArea(SceneObject& root) {
    SizeRoot(root, 266.3f);
    const Ref<InputArea> widget = root.AddComponent<InputArea>();
    // Centred and S narrower than the root, the field leaves S / 2 free at either side.
    widget->inputField = AddInput(root, "inputField", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {266.3f - S, W - S});
}

void BuildTextArea(SceneObject& root) {
    constexpr float kWidth = 820.65f;
    SizeRoot(root, kWidth);
    SceneObject& bg = Style::AddFill(root, "bg");
    Style::AddCellBackground(bg, Style::kBarColor);
    const Ref<TextArea> widget = root.AddComponent<TextArea>();
    widget->titleArea = AddTitle(root, "titleArea", kLeft, {W / 2, 0}, W);
    // Takes off a cell and a gap each for the title and the button, and one more gap. The button
    // hangs from the right edge, so it follows a change of kWidth.
    const float inputWidth = kWidth - 2 * (W + S) - S;
    widget->textArea = AddInput(root, "textArea", kLeft, kLeft, {W + S, 0}, {inputWidth, W - S});
    widget->button = AddButton(root, "button", {1, 0.5f}, {-W / 2 - S / 2, 0});
}

void BuildTextField(SceneObject& root) {
    SizeRoot(root, 173.91f);
    const Ref<TextField> widget = root.AddComponent<TextField>();
    SceneObject& label = Style::AddFill(root, "title", 4);
    widget->title = Style::AddLabel(label, "");
}

void BuildNote3DUI(SceneObject& root) {
    SizeRoot(root, 347.82f);
    Style::AddPanelFrame(root);
    const Ref<Note3DUI> widget = root.AddComponent<Note3DUI>();
    SceneObject& label = Style::AddFill(root, "text", 12);
    Text& text = Style::AddLabel(label, "", Style::kTextSize, {0, 0.5f});
    widget->text = text;
}

}  // namespace

void RegisterCompositeTemplates() {
    const std::pair<std::string_view, void (*)(SceneObject&)> templates[] = {
        {"BindingButton", BuildBindingButton},
        {"GroupButton", BuildGroupButton},
        {"GroupButtonVert", BuildGroupButtonVert},
        {"InputArea", BuildInputArea},
        {"ManyButton", BuildManyButton},
        {"Note3DUI", BuildNote3DUI},
        {"TextArea", BuildTextArea},
        {"TextField", BuildTextField},
        {"TripleButton", BuildTripleButton},
    };
    // The path has to equal the one InstantiateCombine makes from the class name: "GroupButton"
    // gives "Prefab/UIPrefabs/GroupButton". The builder must also put a component of that class on
    // the root, or InstantiateCombine throws.
    for (const auto& [name, build] : templates)
        Resources::RegisterTemplate("Prefab/UIPrefabs/" + std::string(name), build);
}

}  // namespace KuvoLab
