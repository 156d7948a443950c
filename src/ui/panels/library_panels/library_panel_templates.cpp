// The library panels' templates: a titled frame with one labelled cell per button, two to a row.

#include <cmath>

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "ui/panels/library_panels/library_panels.h"
#include "ui/panels/library_panels/ribbon_panel.h"
#include "ui/widgets/helpers/template_parts.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kWidth = 560;
constexpr float kCellHeight = 72;

template <class Panel>
void BuildLibraryPanel(SceneObject& root, std::string title) {
    // The table comes from the static Buttons() because no panel instance exists yet at this
    // point.
    const std::span<const LibraryButton> table = Panel::Buttons();
    // Dividing as float keeps the half row of an odd count: the nine face buttons give ceil(4.5) =
    // 5 rows, where integer division would give 4.
    const float rows = std::ceil(static_cast<float>(table.size()) / 2);
    const float height = Style::kCell + rows * (kCellHeight + Style::kGap) + Style::kGap;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0, 0.5f});
    rect->SetPivot({0, 0.5f});
    rect->SetAnchoredPosition({24, 0});
    rect->SetSizeDelta({kWidth, height});
    Style::AddPanelFrame(root);
    SceneObject& header = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, Style::kCell});
    Style::AddLabel(header, std::move(title), Style::kTitleSize);

    // Half the width less one and a half gaps, so that two cells and three gaps (left, middle,
    // right) fill kWidth exactly.
    const Vec2 size{kWidth / 2 - 1.5f * Style::kGap, kCellHeight};
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Cells run left to right, then down: index 5 lands in column 1 of row 2, both counted
        // from 0. The position is the cell's centre, with y negative because it is measured down
        // from the top left corner.
        const float column = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
        const Vec2 at{Style::kGap + size.x / 2 + column * (size.x + Style::kGap),
                      -Style::kCell - row * (kCellHeight + Style::kGap) - kCellHeight / 2};
        TemplateParts::AddPressCell(root, std::string(table[i].field), std::string(table[i].message), {0, 1}, at, size);
    }
    // Last, so that it finds its buttons when it wires them.
    root.AddComponent<Panel>();
}

template <class Panel>
void Register(const char* typeName, const char* title) {
    // The lambda keeps the title as a bare pointer, so the string must outlive the registration,
    // as the literals passed below do.
    Resources::RegisterTemplate(BaseView::TemplatePath(typeName),
                                [title](SceneObject& root) { BuildLibraryPanel<Panel>(root, title); });
}

}  // namespace

void RegisterLibraryPanelTemplates() {
    Register<ActionLibraryPanel>("ActionLibraryPanel", "动作库");
    Register<AnimLibraryPanel>("AnimLibraryPanel", "动画库");
    Register<FaceLibraryPanel>("FaceLibraryPanel", "表情库");
    Register<GestureLibraryPanel>("GestureLibraryPanel", "手势库");
    Register<MaterialLibraryPanel>("MaterialLibraryPanel", "材质库");
    Register<SurfaceDiyPanel>("SurfaceDiyPanel", "外观定制");
    Register<TransformPanel>("TransformPanel", "身体变形");
    // The ribbon has no table of buttons, so it bypasses BuildLibraryPanel and just stretches over
    // its parent.
    Resources::RegisterTemplate(BaseView::TemplatePath("RibbonPanel"), [](SceneObject& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<RibbonPanel>();
    });
}

}  // namespace KuvoLab
