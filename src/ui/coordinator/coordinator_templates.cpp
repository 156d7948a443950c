// The templates of the coordinator's panels and of the framework views that it shows.

#include "common/control/game_control.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "render/layers/layers_component.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/pages/light/light_panel.h"
#include "ui/pages/relation/constraint_panel.h"
#include "ui/panels/actor_changing/cloth_changing_view.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/panels/anim_panels/animation_layer_ban_view.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/channel_box/channel_box_templates.h"
#include "ui/panels/download_view/download_view.h"
#include "ui/panels/lab_light/light_panel.h"
#include "ui/panels/lab_panels/lab_panels.h"
#include "ui/panels/library_panels/library_panels.h"
#include "ui/panels/model_view/model_view_template.h"
#include "ui/panels/object_views/object_views.h"
#include "ui/panels/over_view/over_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/panels/tool_panel/tool_panel.h"
#include "ui/panels/transform_box/box_panel.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/timeline/curve/curve_templates.h"
#include "ui/timeline/time_line_templates.h"
#include "ui/timeline/timeline_view.h"
#include "ui/views/bar_templates.h"
#include "ui/views/fake_mini_view.h"
#include "ui/views/lab_view_templates.h"
#include "ui/views/main_ui_overlay.h"
#include "ui/views/menu_bar/menu_bar_template.h"
#include "ui/widgets/style/kuvo_icon_utils.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

/// Where a floating panel sits and how large it is, in canvas units of the portrait phone.
struct PanelPlace {
    Vec2 anchor, pivot, position, size;
};

// The timeline lies above the bottom rows.
constexpr PanelPlace kBottomPanel{{0.5f, 0}, {0.5f, 0}, {0, 420}, {1080, 420}};
constexpr float kBelowTopRows = Style::kBelowTopRows;

/// The frame of a floating panel with its title, carrying `Panel` on its root.
template <class Panel>
void BuildFloatingPanel(SceneObject& root, std::string_view title, const PanelPlace& place) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors(place.anchor);
    rect->SetPivot(place.pivot);
    rect->SetAnchoredPosition(place.position);
    rect->SetSizeDelta(place.size);
    Style::AddPanelFrame(root);
    SceneObject& header = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, Style::kCell});
    Style::AddLabel(header, std::string(title), Style::kTitleSize);
    Style::AddRect(root, "content", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -Style::kCell / 2},
                   {-2 * Style::kGap, -Style::kCell - 2 * Style::kGap});
    root.AddComponent<Panel>();
}

template <class Panel>
void RegisterPanel(std::string_view title, PanelPlace place) {
    Resources::RegisterTemplate(Panel::templatePath,
                                [title, place](SceneObject& root) { BuildFloatingPanel<Panel>(root, title, place); });
}

/// An empty view that fills the canvas and catches nothing: a framework view whose content comes later.
template <class View>
void RegisterFullView() {
    Resources::RegisterTemplate(BaseView::TemplatePath(TypeName<View>()), [](SceneObject& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<View>();
    });
}

/// One square cell of the left bar: a rounded background, an icon and, where given, a short label under it.
SceneObject& AddBarCell(SceneObject& strip, std::string name, int index, std::string_view icon,
                        std::string label = {}) {
    const float cell = Style::kCell + Style::kGap;
    SceneObject& object =
        Style::AddRect(strip, std::move(name), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                       {0, -Style::kGap - cell * static_cast<float>(index)}, {Style::kCell, Style::kCell});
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

/// The overlay of the main view: a column of four cells at the right edge, across from the left bar.
void BuildMainUIOverlay(SceneObject& root) {
    constexpr int kCells = 4;
    const float height = static_cast<float>(kCells) * (Style::kCell + Style::kGap) + Style::kGap;
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({1, 1});
    rect->SetPivot({1, 1});
    rect->SetAnchoredPosition({-8, -kBelowTopRows});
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
    for (const auto& [cell, action] : controls) {
        cell->AddComponent<Button>()->clicked.Add([view = overlay.Get(), action] { (view->*action)(); });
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

Ref<BaseManager> MakeCoordinator(SceneObject& client) { return client.AddComponent<KuvoLabManager>(); }

}  // namespace

void RegisterCoordinator() {
    RegisterMenuBarTemplate();
    RegisterStartScreenTemplate();
    RegisterOverViewTemplate();
    RegisterChannelBoxTemplates();
    RegisterTransformBoxTemplates();
    RegisterArtworkPanelTemplates();
    RegisterAIPanelTemplate();
    RegisterToolPanelTemplate();
    RegisterAnimPanelTemplates();
    RegisterLibraryPanelTemplates();
    RegisterObjectViewTemplates();
    RegisterLabPanelTemplates();
    RegisterDownloadViewTemplates();
    RegisterActorChangingTemplates();
    RegisterLightPanelTemplate();
    RegisterModelViewTemplate();
    RegisterTimelineTemplates();
    RegisterCurveTemplates();
    RegisterTimelineViewTemplate();

    RegisterBarTemplates();
    RegisterLabViewTemplates();
    RegisterEditorIcons();
    Kuvo3::RegisterLightSliderPanelTemplate();
    RegisterConstraintPanelTemplate();
    Resources::RegisterTemplate(MainUIOverlay::templatePath, BuildMainUIOverlay);
    Resources::RegisterTemplate(FakeMiniView::templatePath, BuildFakeMiniView);

    GameControl::Provide("KuvoLabManager", MakeCoordinator);
}

}  // namespace KuvoLab
