// The outliner's template: a frame beside the left tool bar with the top row, the left column and the tree, which
// scrolls both ways inside its window.

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kTreeWidth = 380;
/// Right of the left tool bar and of the axis cube below it.
constexpr float kLeftEdge = 180;

void BuildOverView(SceneObject& root) {
    const TemplateParts::ListFrame frame = TemplateParts::AddListFrame(root, kTreeWidth);
    frame.main->SetAnchors({0, 0.5f});
    frame.main->SetPivot({0, 0.5f});
    frame.main->SetAnchoredPosition({kLeftEdge, 0});
    const Ref<OverView> panel = root.AddComponent<OverView>();
    panel->mainArea = frame.main;
    panel->topArea = frame.top;
    panel->leftArea = frame.left;

    // The tree's content is two levels below its scroll view, inside a viewport that clips it.
    SceneObject& window = frame.window;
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
