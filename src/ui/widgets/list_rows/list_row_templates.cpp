/*
 * Builds the rows and the message line in code and registers each builder under a
 * "Prefab/UIPrefabs/" path, the one by which the object is instantiated. A builder sizes the root,
 * adds the component, creates the child objects and stores them in the component's public
 * references, through which the component later changes texts, colours and visibility. The colours
 * and hidden parts set here are therefore the state before any data arrives, and must agree with
 * the component's initial flags.
 */
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/widgets/helpers/composed_widgets.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/list_rows/animation_layer_button.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/list_rows/list_row_buttons.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

using namespace TemplateParts;

constexpr float kRowHeight = 56;  // A list row: a comfortable touch target, shorter than a menu cell.
// The middle of a left edge. Used as anchor and pivot together, it makes an x position the
// distance between the two left edges.
constexpr Vec2 kLeft{0, 0.5f};

/// A rounded cell that fills the object, as a picture the row can recolour.
Picture& AddCell(SceneObject& object, Color color) {
    Style::AddCellBackground(object, color);
    const Ref<Picture> cell = object.GetComponent<Picture>();
    // Checked here because callers store or change the returned picture without a test of their
    // own.
    if (!cell) throw Error("The style's cell has no picture");
    return *cell;
}

/// A row's own rectangle, stretched across its list.
void SizeRow(SceneObject& root, float width, float height) {
    RectTransform& rect = RectOf(root);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({width, height});
}

/// The parts of the selectable rows: background, label and the in-use marker, a dot at the row's left.
template <class Row>
Ref<Row> BuildSelectableRow(SceneObject& root, float width, float height, float labelInset) {
    SizeRow(root, width, height);
    const Ref<Row> row = root.AddComponent<Row>();
    row->background = AddCell(root, ButtonDefines::unSelectAColor);
    // Centred 20 from the left and 14 wide, the circle spans 13 to 27, which leaves 9 free before
    // a label inset of 36.
    SceneObject& circelBg = Style::AddRect(root, "circelBackground", kLeft, kLeft, {0.5f, 0.5f}, {20, 0}, {14, 14});
    row->circelBackground = AddCell(circelBg, ButtonDefines::storageColor);
    // Half of the side of 14, which rounds the square cell into a circle; the inner dot does the
    // same with 4 of 8.
    row->circelBackground->cornerRadius = 7;
    SceneObject& dot = Style::AddRect(circelBg, "circel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {8, 8});
    AddCell(dot, Style::kAccent).cornerRadius = 4;
    // Only the inner dot is switched by SetIsActive; the circle around it stays visible.
    row->circel = dot;
    SceneObject& label = Style::AddRect(root, "text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The label stretches with the row: at a width of 320 and an inset of 36 it gets 320 - 36 - 8
    // = 276.
    RectOf(label).SetOffsets({labelInset, 0}, {-8, 0});
    row->text = Style::AddLabel(label, "", Style::kTextSize, {0, 0.5f});
    row->text->wrap = false;
    return row;
}

void BuildClipsViewButton(SceneObject& root) { BuildSelectableRow<ClipsViewButton>(root, 320, kRowHeight, 36); }

void BuildClothChangingViewButton(SceneObject& root) {
    const Ref<ClothChangingViewButton> row = BuildSelectableRow<ClothChangingViewButton>(root, 160, 200, 8);
    // The thumbnail above the name; the name takes the bottom strip.
    row->text->GetRect().SetAnchors({0, 0}, {1, 0});
    // With the pivot on the bottom edge, the strip's height of 40 extends upwards from the bottom
    // of the item.
    row->text->GetRect().SetPivot({0.5f, 0});
    // The width is relative to the stretched anchors: 160 - 16 = 144, the same as the thumbnail's.
    row->text->GetRect().SetSizeDelta({-16, 40});
    row->text->GetRect().SetAnchoredPosition({0, 0});
    row->text->alignment = {0.5f, 0.5f};
    SceneObject& picture = Style::AddRect(root, "image", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Leaves 200 - 44 - 8 = 148 of height for the thumbnail, which starts 4 above the name's
    // strip.
    RectOf(picture).SetOffsets({8, 44}, {-8, -8});
    row->image = picture.AddComponent<RawImage>();
    row->image->cornerRadius = Style::kCellRadius;
    picture.SetActive(false);
    // Moves the marker from the left edge to the top right corner; the dot is its child and goes
    // along.
    row->circelBackground->GetRect().SetAnchors({1, 1});
    row->circelBackground->GetRect().SetAnchoredPosition({-16, -16});
}

void BuildOverViewButton(SceneObject& root) {
    SizeRow(root, 320, kRowHeight);
    const Ref<OverViewButton> row = root.AddComponent<OverViewButton>();
    row->background = AddCell(root, ButtonDefines::unSelectAColor);
    SceneObject& circelBg = Style::AddRect(root, "circelBackground", kLeft, kLeft, {0.5f, 0.5f}, {20, 0}, {14, 14});
    row->circelBackground = AddCell(circelBg, ButtonDefines::storageColor);
    row->circelBackground->cornerRadius = 7;
    // Here circel is the whole circle, not a dot inside it. Init can thus hide the marker
    // completely, and OnExtend and OnStore recolour the same object.
    row->circel = circelBg;
    SceneObject& label = Style::AddRect(root, "text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectOf(label).SetOffsets({36, 0}, {-8, 0});
    row->text = Style::AddLabel(label, "", Style::kTextSize, {0, 0.5f});
    row->text->wrap = false;
}

/// A switch cell of a layer row: a coloured cell with its label.
std::pair<Ref<Picture>, Ref<Text>> AddSwitch(SceneObject& root, std::string name, float x) {
    SceneObject& cell = Style::AddRect(root, name, kLeft, kLeft, kLeft, {x, 0}, {96, 44});
    Picture& picture = AddCell(cell, ButtonDefines::unSelectAColor);
    SceneObject& label = Style::AddFill(cell, name + "Text");
    Text& text = Style::AddLabel(label, "", Style::kSmallTextSize);
    // The label can be what the pointer hits; lying inside the cell, it still counts as the cell
    // in AnimationLayerButton's hit test.
    text.catchesPointer = true;
    return {picture, text};
}

void BuildAnimationLayerButton(SceneObject& root) {
    SizeRow(root, 560, kRowHeight);
    Style::AddCellBackground(root, Style::kBarColor);
    const Ref<AnimationLayerButton> row = root.AddComponent<AnimationLayerButton>();
    // The parts follow each other with gaps of 6: the name ends at 6 + 236 = 242, the switches
    // start at 248 and 350, and the swatch runs from 452 to 548 in a row of 560. A change to one
    // width means moving the parts after it.
    SceneObject& name = Style::AddRect(root, "nameTex", kLeft, kLeft, kLeft, {6, 0}, {236, 44});
    row->nameTex = AddCell(name, ButtonDefines::unSelectAColor);
    TextInput& input = AddInput(name, "textField", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {228, 40});
    // The same state that UnSelect leaves, matching isSelected, which starts false: the first tap
    // on the name selects the row instead of editing it.
    input.SetInteractable(false);
    input.SetEnabled(false);
    row->textField = input;
    const auto [active, activeText] = AddSwitch(root, "activeTex", 248);
    row->activeTex = active;
    row->activeText = activeText;
    const auto [lock, lockText] = AddSwitch(root, "lockTex", 350);
    row->lockTex = lock;
    row->lockText = lockText;
    SceneObject& swatch = Style::AddRect(root, "colorTex", kLeft, kLeft, kLeft, {452, 0}, {96, 44});
    // White is a placeholder until RefreshData paints the layer's colour.
    row->colorTex = AddCell(swatch, kWhite);
}

void BuildCommandFeedBack(SceneObject& root) {
    RectTransform& rect = RectOf(root);
    rect.SetAnchors({0.5f, 0});
    // The pivot on the bottom edge makes the line grow upwards when FitBackdrop raises its height
    // for a wrapped text.
    rect.SetPivot({0.5f, 0});
    rect.SetAnchoredPosition({0, 24});
    // CommandFeedBack reads this size when it starts and does not make the line smaller than it
    // afterwards.
    rect.SetSizeDelta({900, 48});
    const Ref<CommandFeedBack> feedback = root.AddComponent<CommandFeedBack>();
    // Anchored to the bottom and top of the line, the plate follows its height, while FitBackdrop
    // sets its width from the text.
    SceneObject& backdrop = Style::AddRect(root, "backdrop", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Style::AddCellBackground(backdrop, Style::kBarColor, 24);
    // The line says what came of a tap; the next tap goes through it to what lies beneath, as through its text.
    backdrop.GetComponent<RawImage>()->catchesPointer = false;
    // Has to start hidden: FitBackdrop runs only when the text changes, and an empty label with no
    // command waiting brings no change.
    backdrop.SetActive(false);
    feedback->backdrop = RectOf(backdrop);
    SceneObject& label = Style::AddFill(root, "commandField");
    Text& text = Style::AddLabel(label, "");
    text.catchesPointer = false;
    // FitBackdrop turns wrapping on for a text that is too wide for the screen, and off again for
    // the next that fits.
    text.wrap = false;
    feedback->commandField = text;
}

}  // namespace

void RegisterListRowTemplates() {
    // Each name, put after the prefix below, must match the path used for instantiation letter for
    // letter, as "Prefab/UIPrefabs/ClipsViewButton" does in ClipsViewButton::Create.
    const std::pair<std::string_view, void (*)(SceneObject&)> templates[] = {
        {"AnimationLayerButton", BuildAnimationLayerButton},
        {"ClipsViewButton", BuildClipsViewButton},
        {"ClothChangingViewButton", BuildClothChangingViewButton},
        {"OverViewButton", BuildOverViewButton},
        {"CommandFeedBack", BuildCommandFeedBack},
    };
    for (const auto& [name, build] : templates)
        Resources::RegisterTemplate("Prefab/UIPrefabs/" + std::string(name), build);
}

}  // namespace KuvoLab
