// The templates of the clip, 3D-layer and saved-scene panels: one frame with a top row, a left column and a list that
// scrolls.

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kStep = Style::kCell + Style::kGap;
constexpr int kLeftButtons = 9;
constexpr float kListWidth = 340;
constexpr float kWidth = Style::kGap + kStep + kListWidth + Style::kGap;
constexpr float kTopHeight = Style::kGap + kStep;
constexpr float kHeight = kTopHeight + kStep * kLeftButtons + Style::kGap;

template <class Panel>
void BuildArtworkPanel(SceneObject& root) {
    // Placed from the parent's centre, so that the panel puts its right edge on the parent's.
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0.5f});
    rect->SetPivot({1, 0.5f});
    rect->SetSizeDelta({kWidth, kHeight});
    Style::AddPanelFrame(root);
    const Ref<Panel> panel = root.AddComponent<Panel>();
    panel->mainArea = rect;

    SceneObject& top = Style::AddRect(root, "topArea", {0, 1}, {1, 1}, {0, 1}, {Style::kGap, -Style::kGap},
                                      {-2 * Style::kGap, Style::kCell});
    panel->topArea = top.GetComponent<RectTransform>();
    SceneObject& left = Style::AddRect(root, "leftArea", {0, 1}, {0, 1}, {0, 1}, {Style::kGap, -kTopHeight},
                                       {Style::kCell, kStep * kLeftButtons});
    panel->leftArea = left.GetComponent<RectTransform>();

    SceneObject& window = Style::AddRect(root, "scrollRect", {0, 0}, {1, 1}, {0, 1}, {0, 0}, {0, 0});
    window.GetComponent<RectTransform>()->SetOffsets({Style::kGap + kStep, Style::kGap}, {-Style::kGap, -kTopHeight});
    window.AddComponent<RectMask>();
    SceneObject& list = Style::AddRect(window, "rightArea", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    panel->rightArea = list.GetComponent<RectTransform>();
    const Ref<ScrollView> scroll = window.AddComponent<ScrollView>();
    scroll->content = panel->rightArea;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->edges = ScrollView::Edges::Hard;
}

}  // namespace

void RegisterArtworkPanelTemplates() {
    Resources::RegisterTemplate(ClipsView::templatePath, BuildArtworkPanel<ClipsView>);
    Resources::RegisterTemplate(LayersView::templatePath, BuildArtworkPanel<LayersView>);
    Resources::RegisterTemplate(SaveLoadView::templatePath, BuildArtworkPanel<SaveLoadView>);
}

}  // namespace KuvoLab
