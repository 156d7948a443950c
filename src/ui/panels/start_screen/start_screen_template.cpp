// The start screen's template: a page below the top menu row with its three areas, each under a heading, in a column
// that scrolls up and down where the areas stand one under the other. The panel places the areas for the orientation
// and fills them.

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

/// The top menu's first row stays in reach above the page, which begins right under it, so that nothing of the bars
/// below the row peeks out between them.
constexpr float kTopMenu = 147 + ButtonDefines::buttionWidth + 2;
constexpr float kHeading = 48;
constexpr float kRow = 150;  // A row of large buttons, with its gap.

/// An area of the page with its heading; the rows go below the heading.
Ref<RectTransform> AddArea(SceneObject& page, std::string name, std::string heading, Vec2 anchor, float height) {
    SceneObject& parent = Style::AddRect(page, std::move(name), anchor, anchor, anchor, {0, 0}, {1000, height});
    SceneObject& title = Style::AddRect(parent, "heading", {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, kHeading});
    Style::AddLabel(title, std::move(heading), Style::kTitleSize, {0, 0.5f});
    return parent.GetComponent<RectTransform>();
}

void BuildStartScreen(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->Stretch();
    const Ref<KuvoLabOpenUI> screen = root.AddComponent<KuvoLabOpenUI>();

    SceneObject& page = Style::AddFill(root, "page");
    page.GetComponent<RectTransform>()->SetOffsets({0, 0}, {0, -kTopMenu});
    // Opaque: the scene behind is not the one that the user will work on.
    Style::AddCellBackground(page, ButtonDefines::enableColor, 0);

    // The column fills the screen and holds the areas as they are placed; only where they stand one under the other
    // is it lower than the screen and its content taller than itself.
    SceneObject& column = Style::AddFill(root, "column");
    // Drags between the areas' rows scroll the column too, where it scrolls.
    Style::AddCellBackground(column, Color{0, 0, 0, 0}, 0);
    column.AddComponent<RectMask>();
    SceneObject& areas = Style::AddFill(column, "areas");
    screen->column = column.AddComponent<ScrollView>();
    screen->column->content = areas.GetComponent<RectTransform>();
    screen->column->horizontal = false;
    screen->column->vertical = false;

    screen->officialAssetParent =
        AddArea(areas, "officialAssetParent", "官方模板", {0, 1}, kHeading + Style::kCell + 2 * kRow);
    SceneObject& official = screen->officialAssetParent->GetObject();
    screen->officialButtonGroupArea =
        Style::AddRect(official, "officialButtonGroup", {0, 1}, {1, 1}, {0, 1}, {0, -kHeading}, {0, Style::kCell})
            .GetComponent<RectTransform>();
    screen->officialAssetArea = Style::AddRect(official, "officialAssetArea", {0, 0}, {1, 1}, {0, 1},
                                               {0, -kHeading - Style::kCell - Style::kGap}, {0, 0})
                                    .GetComponent<RectTransform>();
    screen->officialAssetArea->SetOffsets({0, 0}, {0, -kHeading - Style::kCell - Style::kGap});

    screen->importAssetAreaParent = AddArea(areas, "importAssetAreaParent", "导入模型", {0, 1}, kHeading + 3 * kRow);
    screen->importAssetArea = Style::AddRect(screen->importAssetAreaParent->GetObject(), "importAssetArea", {0, 0},
                                             {1, 1}, {0, 1}, {0, 0}, {0, 0})
                                  .GetComponent<RectTransform>();
    screen->importAssetArea->SetOffsets({0, 0}, {0, -kHeading});

    screen->newPlanAreaParent = AddArea(areas, "newPlanAreaParent", "新建插画", {0, 0}, kHeading + 2 * kRow);
    screen->newPlanArea =
        Style::AddRect(screen->newPlanAreaParent->GetObject(), "newPlanArea", {0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0})
            .GetComponent<RectTransform>();
    screen->newPlanArea->SetOffsets({0, 0}, {0, -kHeading});
}

}  // namespace

void RegisterStartScreenTemplate() { Resources::RegisterTemplate(KuvoLabOpenUI::templatePath, BuildStartScreen); }

}  // namespace KuvoLab
