// The transform box: a title with the target's name over nine rows of a number, a hold switch and a key button.

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/panels/transform_box/box_panel.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

// `BoxPanel` sets its rows 64 apart, which leaves 8 between two of them.
constexpr float kRowHeight = 56;
// The row is 24 narrower, 536. Its parts stand at 0 to 96 for the label, 100 to 300 for the field,
// 308 to 408 for the hold and 416 to 516 for the key; widening one means moving those after it.
constexpr float kWidth = 560;
constexpr Vec2 kLeft{0, 0.5f};

/// A rounded cell of the row at `x` with its label.
SceneObject& AddCell(SceneObject& row, std::string name, float x, float width, std::string label) {
    // Anchors and pivot are all at the middle of the left edge, so `x` is where the cell's left
    // side begins.
    SceneObject& cell = Style::AddRect(row, std::move(name), kLeft, kLeft, kLeft, {x, 0}, {width, kRowHeight});
    Style::AddCellBackground(cell, ButtonDefines::unSelectAColor);
    SceneObject& text = Style::AddFill(cell, "label", 4);
    Style::AddLabel(text, std::move(label)).catchesPointer = false;
    return cell;
}

void BuildRow(SceneObject& content) {
    // The one row built by hand: `BoxPanel::Init` clones it for the other eight, so whatever every
    // row needs has to be added here.
    SceneObject& row = Style::AddRect(content, "0", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {kWidth - 24, kRowHeight});
    const Ref<BoxDataPanel> panel = row.AddComponent<BoxDataPanel>();
    SceneObject& label = Style::AddRect(row, "labelName", kLeft, kLeft, kLeft, {0, 0}, {96, kRowHeight});
    panel->labelName = Style::AddLabel(label, "", Style::kTextSize, {0, 0.5f});
    panel->filed = TemplateParts::AddInput(row, "filed", kLeft, kLeft, {100, 0}, {200, kRowHeight});
    panel->filed->content = TextInput::Content::Decimal;

    // The hold switch shows the accent while it keeps its axis.
    SceneObject& hold = AddCell(row, "toggle", 308, 100, "保持");
    SceneObject& on = Style::AddFill(hold, "on");
    on.GetTransform().SetSiblingIndex(1);
    const Ref<RawImage> mark = on.AddComponent<RawImage>();
    // Translucent, so that what lies under the mark still shows through.
    mark->color = Color{Style::kAccent.r, Style::kAccent.g, Style::kAccent.b, 0.45f};
    mark->cornerRadius = Style::kCellRadius;
    // The mark covers the cell and must let taps through to the toggle beneath.
    mark->catchesPointer = false;
    panel->toggle = hold.AddComponent<Toggle>();
    panel->toggle->SetMark(mark);

    SceneObject& key = AddCell(row, "BtnKey", 416, 100, "Key");
    panel->BtnKey = key.AddComponent<Button>();
    // Comes last because `BindEvent` does nothing until both `filed` and `BtnKey` are set.
    panel->BindEvent();
}

void BuildBoxPanel(SceneObject& root) {
    RectTransform& rect = *root.GetOrAddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    // Nine steps of 64, the title and two margins of 12. The content area comes to 588, and the
    // last row ends at 8 * 64 + 56 = 568, so 20 stay free below it.
    rect.SetSizeDelta({kWidth, 9 * 64 + Style::kCell + 24});
    Style::AddPanelFrame(root);
    const Ref<BoxPanel> panel = root.AddComponent<BoxPanel>();
    // Stretched to the panel's width less 12 on either side, and 8 below the top edge; its height
    // leaves another 8 before the content begins.
    SceneObject& title =
        Style::AddRect(root, "selectName", {0, 1}, {1, 1}, {0.5f, 1}, {0, -8}, {-24, Style::kCell - 16});
    panel->selectName = Style::AddLabel(title, "", Style::kTitleSize);
    SceneObject& content = Style::AddRect(root, "content", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    content.GetComponent<RectTransform>()->SetOffsets({12, 12}, {-12, -Style::kCell});
    BuildRow(content);
    panel->content = content.GetTransform();
    // Needs `content` and its first row in place, or it returns without building anything. Run
    // here, it makes all nine rows part of what the template builds.
    panel->Init();
}

}  // namespace

void RegisterTransformBoxTemplates() { Resources::RegisterTemplate(BaseView::TemplatePath("BoxPanel"), BuildBoxPanel); }

}  // namespace KuvoLab
