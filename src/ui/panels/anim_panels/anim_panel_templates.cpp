// The templates of the animation side: the clip's body-part switch board and the saved-animation panels.

#include <utility>

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "ui/panels/anim_panels/animation_data_panel.h"
#include "ui/panels/anim_panels/animation_layer_ban_view.h"
#include "ui/posing/control_panel_templates.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr Vec2 kBanPanelSize{560, 860};
constexpr Vec2 kDataPanelSize{560, 900};
constexpr float kRowHeight = 64;
constexpr Vec2 kPartSize{124, 64};

// The figure faces the viewer, so its left side is on the right of the board. Each button carries the name that the
// view maps to a part; the view labels it.
void BuildBanView(SceneObject& root) {
    TemplateParts::AddSidePanel(root, kBanPanelSize, "身体部位");
    AnimationLayerBanView& view = *root.AddComponent<AnimationLayerBanView>();
    SceneObject& center =
        Style::AddRect(root, "center", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, -2 * Style::kCell - Style::kGap});
    view.center = center.GetTransform();

    AddDiagramLine(center, {0, 300}, {0, -40});
    AddDiagramLine(center, {-170, 180}, {170, 180});
    AddDiagramLine(center, {0, -40}, {-110, -300});
    AddDiagramLine(center, {0, -40}, {110, -300});
    // "LeftArmBend" lies on the figure's right side: it stands for the right forearm.
    const std::pair<const char*, Vec2> parts[] = {
        {"Head", {0, 290}},          {"RightShoulder", {-150, 180}}, {"LeftShoulder", {150, 180}},
        {"Spine", {0, 120}},         {"LeftArmBend", {-190, 60}},    {"RightArmBend", {190, 60}},
        {"RightHand", {-190, -60}},  {"LeftHand", {190, -60}},       {"Body", {0, -30}},
        {"RightFoot", {-110, -250}}, {"LeftFoot", {110, -250}},
    };
    for (const auto& [name, position] : parts) {
        AddQuadHandle(center, name, position).GetComponent<RectTransform>()->SetSizeDelta(kPartSize);
    }

    // The close row is made in the place "group" once the view is set up.
    Style::AddRect(root, "group", {0, 0}, {1, 0}, {0.5f, 0}, {0, Style::kGap}, {-2 * Style::kGap, Style::kCell});
}

// The saved animations: the two modes side by side, the list of files, then save and new at the foot.
void BuildDataPanel(SceneObject& root) {
    TemplateParts::AddSidePanel(root, kDataPanelSize, "动画数据");
    AnimationDataPanel& panel = *root.AddComponent<AnimationDataPanel>();
    const Ref<AnimationDataPanel> view = &panel;
    const float modes = -Style::kCell - Style::kGap - kRowHeight / 2;
    const Vec2 half{kDataPanelSize.x / 2 - 1.5f * Style::kGap, kRowHeight};
    panel.readToggle =
        &TemplateParts::AddSwitch(root, "readToggle", "读取", {0.25f, 1}, {Style::kGap / 4, modes}, half);
    panel.delToggle = &TemplateParts::AddSwitch(root, "delToggle", "删除", {0.75f, 1}, {-Style::kGap / 4, modes}, half);

    SceneObject& list =
        Style::AddRect(root, "dataContent", {0, 0}, {1, 1}, {0.5f, 1}, {0, modes - kRowHeight / 2 - Style::kGap},
                       {-2 * Style::kGap, -2 * Style::kCell - 2 * kRowHeight - 4 * Style::kGap});
    LinearLayout& column = *list.AddComponent<LinearLayout>();
    column.direction = LinearLayout::Direction::Vertical;
    column.spacing = Style::kGap / 2;
    column.fillAcross = true;
    panel.dataContent = list.GetTransform();
    // The row that the others copy: a file's name on a cell that a tap switches on.
    SceneObject& row = Style::AddRect(list, "0", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kRowHeight});
    Style::AddCellBackground(row, ButtonDefines::click1Color);
    SceneObject& name = Style::AddRect(row, "name", {0, 0}, {1, 1}, {0, 0.5f}, {20, 0}, {-40, 0});
    Style::AddLabel(name, "", Style::kTextSize, {0, 0.5f}).catchesPointer = false;
    row.AddComponent<Toggle>();
    row.SetActive(false);

    const float foot = Style::kGap + kRowHeight / 2;
    TemplateParts::AddPressCell(root, "saveBtn", "保存", {0.25f, 0}, {Style::kGap / 4, foot}, half).clicked.Add([view] {
        view->OnSave();
    });
    TemplateParts::AddPressCell(root, "createBtn", "新建", {0.75f, 0}, {-Style::kGap / 4, foot}, half)
        .clicked.Add([view] { view->OnCreateClip(); });
}

// The frame of a timeline view, which it shows and hides.
void BuildAnimationPanel(SceneObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    AnimationPanel& panel = *root.AddComponent<AnimationPanel>();
    panel.timeLine = Style::AddFill(root, "timeLine").GetTransform();
}

}  // namespace

void RegisterAnimPanelTemplates() {
    Resources::RegisterTemplate(AnimationLayerBanView::templatePath, BuildBanView);
    Resources::RegisterTemplate(BaseView::TemplatePath("AnimationDataPanel"), BuildDataPanel);
    Resources::RegisterTemplate(BaseView::TemplatePath("AnimationPanel"), BuildAnimationPanel);
}

}  // namespace KuvoLab
