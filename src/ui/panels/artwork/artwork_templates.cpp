// The templates of the clip, 3D-layer and saved-scene panels: one frame with a top row, a left column and a list that
// scrolls.

#include "platform/assets/resources.h"
#include "platform/canvas/canvas_element.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kListWidth = 340;

template <class Panel>
void BuildArtworkPanel(SceneObject& root) {
    const TemplateParts::ListFrame frame = TemplateParts::AddListFrame(root, kListWidth);
    // Placed from the parent's centre, so that the panel puts its right edge on the parent's.
    frame.main->SetAnchors({0.5f, 0.5f});
    frame.main->SetPivot({1, 0.5f});
    const Ref<Panel> panel = root.AddComponent<Panel>();
    panel->mainArea = frame.main;
    panel->topArea = frame.top;
    panel->leftArea = frame.left;

    SceneObject& window = frame.window;
    window.AddComponent<RectMask>();
    SceneObject& list = Style::AddRect(window, "rightArea", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    panel->rightArea = list.GetComponent<RectTransform>();
    const Ref<ScrollView> scroll = window.AddComponent<ScrollView>();
    scroll->content = panel->rightArea;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->edges = ScrollView::Edges::Hard;

    if constexpr (std::is_same_v<Panel, SaveLoadView>) {
        // Two lines under the list, beside the column: where the entries are kept, and what was done last.
        constexpr float kLine = SaveLoadView::kStatusHeight / 2;
        constexpr float kLeft = Style::kGap + Style::kCell + Style::kGap;
        const auto line = [&root](std::string name, float y) -> Text& {
            SceneObject& object = Style::AddRect(root, std::move(name), {0, 0}, {1, 0}, {0, 0}, {kLeft, y},
                                                 {-kLeft - Style::kGap, kLine});
            Text& text = Style::AddLabel(object, "", Style::kTextSize, {0, 0.5f});
            text.wrap = false;
            return text;
        };
        panel->placeLine = &line("placeLine", Style::kGap + kLine);
        panel->outcomeLine = &line("outcomeLine", Style::kGap);
    }
}

}  // namespace

void RegisterArtworkPanelTemplates() {
    Resources::RegisterTemplate(ClipsView::templatePath, BuildArtworkPanel<ClipsView>);
    Resources::RegisterTemplate(LayersView::templatePath, BuildArtworkPanel<LayersView>);
    Resources::RegisterTemplate(SaveLoadView::templatePath, BuildArtworkPanel<SaveLoadView>);
}

}  // namespace KuvoLab
