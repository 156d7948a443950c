#include "ui/views/main_view_templates.h"

#include <string>
#include <string_view>
#include <utility>

#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "render/layers/layers_component.h"
#include "ui/views/fake_mini_view.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr float kPitch = Style::kCell + Style::kGap;

/// One square cell of the column: a rounded background, an icon and, where given, a short label under it.
SceneObject& AddBarCell(SceneObject& strip, std::string name, int index, std::string_view icon,
                        std::string label = {}) {
    SceneObject& object =
        Style::AddRect(strip, std::move(name), {0, 1}, {0, 1}, {0, 1},
                       {Style::kGap, -Style::kGap - kPitch * static_cast<float>(index)}, {Style::kCell, Style::kCell});
    Style::AddCellBackground(object, ButtonDefines::unSelectAColor);
    SceneObject& glyph =
        Style::AddRect(object, "icon", {0, label.empty() ? 0.0f : 0.35f}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Style::AddIcon(glyph, icon, label.empty() ? Style::kIconSize + 8 : Style::kIconSize);
    if (!label.empty()) {
        SceneObject& caption = Style::AddRect(object, "label", {0, 0}, {1, 0.4f}, {0.5f, 0.5f}, {}, {});
        Style::AddLabel(caption, std::move(label), Style::kSmallTextSize);
    }
    return object;
}

/// The overlay of the main view: a column of four cells at the right edge, across from the left bar. Where the
/// bottom rows climb into it, the column rises, and where that is not enough it folds into two, growing leftwards.
void BuildMainUIOverlay(SceneObject& root) {
    constexpr int kCells = 4;
    const float height = static_cast<float>(kCells) * kPitch + Style::kGap;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({1, 1});
    rect->SetPivot({1, 1});
    rect->SetAnchoredPosition({-8, -Style::kBelowTopRows});
    rect->SetSizeDelta({Style::kCell + 2 * Style::kGap, height});
    const Ref<MainUIOverlay> overlay = root.AddComponent<MainUIOverlay>();

    SceneObject& strip = Style::AddFill(root, "panel");
    Style::AddPanelFrame(strip);
    SceneObject& orbit = AddBarCell(strip, "btnOrbit", 0, "view_in_ar", "环绕");
    overlay->orbitText = orbit.GetTransform().Find("label")->GetObject().GetComponent<Text>();
    const std::pair<SceneObject*, void (MainUIOverlay::*)()> controls[] = {
        {&orbit, &MainUIOverlay::ChangeOrbit},
        {&AddBarCell(strip, "btnToon", 1, "palette", "卡通"), &MainUIOverlay::OnToon},
        {&AddBarCell(strip, "btnReal", 2, "landscape", "写实"), &MainUIOverlay::OnReal},
        {&AddBarCell(strip, "btn2D", 3, "flip", "2D"), &MainUIOverlay::Change2D},
    };
    overlay->grid = {.gap = Style::kGap, .pitch = kPitch, .columns = 1, .rows = kCells, .cells = {}, .popOuts = {}};
    for (int row = 0; const auto& [cell, action] : controls) {
        cell->AddComponent<Button>()->clicked.Add([view = overlay.Get(), action] { (view->*action)(); });
        overlay->grid.cells.push_back({cell->GetComponent<RectTransform>(), 0, row++});
    }
}

/// The stand-in of the mini view: a frame at the mini view's place holding the picture that mirrors it.
void BuildFakeMiniView(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 420});
    rect->SetSizeDelta({432, 243});
    SceneObject& frame = Style::AddFill(root, "view");
    const Ref<BlendViewComponent> view = frame.AddComponent<BlendViewComponent>();
    SceneObject& picture = Style::AddFill(frame, "mainCameraLayer");
    view->mainCameraLayer = picture.AddComponent<RawImage>();
    view->mainCameraLayer->catchesPointer = false;
    frame.AddComponent<FakeMiniView>()->view = view;
}

}  // namespace

void RegisterMainViewTemplates() {
    Resources::RegisterTemplate(MainUIOverlay::templatePath, BuildMainUIOverlay);
    Resources::RegisterTemplate(FakeMiniView::templatePath, BuildFakeMiniView);
}

}  // namespace KuvoLab
