// The outliner's template: a frame beside the left tool bar with the top row, the left column and the tree, which
// scrolls both ways inside its window.

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kStep = Style::kCell + Style::kGap;
constexpr int kLeftButtons = 9;
constexpr float kTreeWidth = 380;
constexpr float kWidth = Style::kGap + kStep + kTreeWidth + Style::kGap;
constexpr float kTopHeight = Style::kGap + kStep;
constexpr float kHeight = kTopHeight + kStep * kLeftButtons + Style::kGap;
/// Right of the left tool bar and of the axis cube below it.
constexpr float kLeftEdge = 180;

void BuildOverView(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0, 0.5f});
    rect->SetPivot({0, 0.5f});
    rect->SetAnchoredPosition({kLeftEdge, 0});
    rect->SetSizeDelta({kWidth, kHeight});
    Style::AddPanelFrame(root);
    const Ref<OverView> panel = root.AddComponent<OverView>();
    panel->mainArea = rect;

    SceneObject& top = Style::AddRect(root, "topArea", {0, 1}, {1, 1}, {0, 1}, {Style::kGap, -Style::kGap},
                                      {-2 * Style::kGap, Style::kCell});
    panel->topArea = top.GetComponent<RectTransform>();
    SceneObject& left = Style::AddRect(root, "leftArea", {0, 1}, {0, 1}, {0, 1}, {Style::kGap, -kTopHeight},
                                       {Style::kCell, kStep * kLeftButtons});
    panel->leftArea = left.GetComponent<RectTransform>();

    // The tree's content is two levels below its scroll view, inside a viewport that clips it.
    SceneObject& window = Style::AddRect(root, "scrollRect", {0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0});
    window.GetComponent<RectTransform>()->SetOffsets({Style::kGap + kStep, Style::kGap}, {-Style::kGap, -kTopHeight});
    SceneObject& viewport = Style::AddFill(window, "viewport");
    viewport.AddComponent<RectMask>();
    SceneObject& tree = Style::AddRect(viewport, "rightArea", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {kTreeWidth, 0});
    panel->rightArea = tree.GetComponent<RectTransform>();
    const Ref<ScrollView> scroll = window.AddComponent<ScrollView>();
    scroll->content = panel->rightArea;
    scroll->viewport = viewport.GetComponent<RectTransform>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->edges = ScrollView::Edges::Hard;
}

}  // namespace

void RegisterOverViewTemplate() { Resources::RegisterTemplate(OverView::templatePath, BuildOverView); }

}  // namespace KuvoLab
