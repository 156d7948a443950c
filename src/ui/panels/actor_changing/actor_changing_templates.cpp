// The templates of the cloth changing view, the actor view and the character changing panel.

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/rect_transform.h"
#include "ui/panels/actor_changing/cloth_changing_view.h"
#include "ui/panels/actor_changing/face_changing_view.h"
#include "ui/panels/constraint/constraint_panel.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kWidth = 720;
constexpr float kRow = Style::kCell + Style::kGap;

/// The place of a button row, `index` rows below the title.
void RowPlace(SceneObject& root, const char* name, int index) {
    Style::AddRect(root, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, -Style::kCell - static_cast<float>(index) * kRow},
                   {-2 * Style::kGap, Style::kCell});
}

// The part row, the save row and the pose save's part row, then the cells in a masked area below them.
void BuildClothChangingView(SceneObject& root) {
    constexpr float kHeight = 1100;
    TemplateParts::AddSidePanel(root, {kWidth, kHeight}, "换装");
    RowPlace(root, "driveButtons", 0);
    RowPlace(root, "savePoseButtons", 1);
    RowPlace(root, "savePoseButtons2", 2);
    const float top = Style::kCell + 3 * kRow;
    SceneObject& window = Style::AddRect(root, "window", {0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * Style::kGap, 0});
    window.GetComponent<RectTransform>()->SetSizeDelta({-2 * Style::kGap, kHeight - top - Style::kGap});
    window.AddComponent<RectMask>();
    SceneObject& cells = Style::AddRect(window, "dirveContent", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    GridLayout& grid = *cells.AddComponent<GridLayout>();
    grid.cellSize = {160, 200};
    grid.spacing = {Style::kGap, Style::kGap};
    grid.padding = {Style::kGap, Style::kGap, Style::kGap, Style::kGap};
    root.AddComponent<ClothChangingView>()->dirveContent = cells.GetComponent<RectTransform>();
}

// The top row, then the texture panel's cells or the shape panel's sliders, of which the texture panel shows first.
void BuildFaceChangingView(SceneObject& root) {
    // Its top row holds eight places: six for the parts, then the replace and the mode button.
    constexpr float kHeight = 1000, kFaceWidth = 880;
    TemplateParts::AddSidePanel(root, {kFaceWidth, kHeight}, "换脸");
    RowPlace(root, "driveButtons", 0);
    const float top = Style::kCell + kRow;
    const auto panel = [&](const char* name) -> SceneObject& {
        SceneObject& area = Style::AddRect(root, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * Style::kGap, 0});
        area.GetComponent<RectTransform>()->SetSizeDelta({-2 * Style::kGap, kHeight - top - Style::kGap});
        area.AddComponent<RectMask>();
        return Style::AddRect(area, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    };
    GridLayout& cells = *panel("texPanel").AddComponent<GridLayout>();
    cells.cellSize = {160, 200};
    cells.spacing = {Style::kGap, Style::kGap};
    cells.padding = {Style::kGap, Style::kGap, Style::kGap, Style::kGap};
    SceneObject& shapes = panel("blendShapePanel");
    LinearLayout& column = *shapes.AddComponent<LinearLayout>();
    column.direction = LinearLayout::Direction::Vertical;
    column.spacing = FaceChangingView::kSliderHeight - 81.56f;
    shapes.GetTransform().Parent()->GetObject().SetActive(false);
    root.AddComponent<FaceChangingView>();
}

// Delete, show or hide and copy, then the two switches, and the constraint panel that the second one opens.
void BuildActorView(SceneObject& root) {
    TemplateParts::AddSidePanel(root, {kWidth, Style::kCell + 2 * kRow + Style::kGap}, "角色");
    const Vec2 third{(kWidth - 4 * Style::kGap) / 3, Style::kCell};
    const float y = -Style::kCell - Style::kCell / 2;
    const std::pair<const char*, const char*> buttons[] = {
        {"btnDel", "删除"}, {"btnShowHide", "显隐"}, {"btnCopy", "复制"}};
    SceneObject* made[3];
    for (int i = 0; i < 3; ++i) {
        const float x = Style::kGap + third.x / 2 + static_cast<float>(i) * (third.x + Style::kGap);
        made[i] =
            &TemplateParts::AddPressCell(root, buttons[i].first, buttons[i].second, {0, 1}, {x, y}, third).GetObject();
    }
    const Vec2 half{(kWidth - 3 * Style::kGap) / 2, Style::kCell};
    const float y2 = y - kRow;
    TemplateParts::AddSwitch(root, "replaceTog", "替换", {0, 1}, {Style::kGap + half.x / 2, y2}, half);
    TemplateParts::AddSwitch(root, "constrTog", "约束", {0, 1}, {2 * Style::kGap + 1.5f * half.x, y2}, half);
    // The constraint panel opens to the left of the view, its top level with the view's.
    SceneObject& constraints = *Resources::Instantiate(ConstraintPanel::templatePath, root.GetTransform());
    RectTransform& place = *constraints.GetComponent<RectTransform>();
    place.SetAnchors({0, 1});
    place.SetPivot({1, 1});
    place.SetAnchoredPosition({-Style::kGap, 0});
    constraints.SetActive(false);
    const Ref<ActorView> view = root.AddComponent<ActorView>();
    made[0]->GetComponent<Button>()->clicked.Add([view] { view->BtnDel(); });
    made[1]->GetComponent<Button>()->clicked.Add([view] { view->BtnShowHide(); });
    made[2]->GetComponent<Button>()->clicked.Add([view] { view->BtnCopy(); });
}

}  // namespace

void RegisterActorChangingTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("ClothChangingView"), BuildClothChangingView);
    Resources::RegisterTemplate(BaseView::TemplatePath("FaceChangingView"), BuildFaceChangingView);
    Resources::RegisterTemplate(BaseView::TemplatePath("ActorView"), BuildActorView);
    Resources::RegisterTemplate(BaseView::TemplatePath("CharacterChangingPanel"), [](SceneObject& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<CharacterChangingPanel>();
    });
}

}  // namespace KuvoLab
