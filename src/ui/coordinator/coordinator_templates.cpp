// The templates of the coordinator's panels and of the framework views that it shows.

#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/framework/game_control.h"
#include "ui/panels/actor_changing/cloth_changing_view.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/panels/anim_panels/animation_layer_ban_view.h"
#include "ui/panels/artwork/artwork_panels.h"
#include "ui/panels/channel_box/channel_box_templates.h"
#include "ui/panels/constraint/constraint_panel.h"
#include "ui/panels/download/download_view.h"
#include "ui/panels/lab_light/light_panel.h"
#include "ui/panels/lab_panels/lab_panels.h"
#include "ui/panels/library_panels/library_panels.h"
#include "ui/panels/light_sliders/light_panel.h"
#include "ui/panels/model/model_view_template.h"
#include "ui/panels/objects/object_view_templates.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/panels/tool_panel/tool_panel.h"
#include "ui/panels/transform_box/box_panel.h"
#include "ui/panels/unsaved_work/unsaved_work_prompt.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/timeline/curve/curve_templates.h"
#include "ui/timeline/time_line_templates.h"
#include "ui/timeline/timeline_view.h"
#include "ui/views/bar_templates.h"
#include "ui/views/lab_view_templates.h"
#include "ui/views/main_view_templates.h"
#include "ui/views/menu_bar/menu_bar_template.h"
#include "ui/widgets/style/kuvo_icon_utils.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

/// Where a floating panel sits and how large it is, in canvas units of the portrait phone.
struct PanelPlace {
    // The anchor is a fraction of the parent and the pivot one of the panel itself, {0, 0} being
    // the lower left corner; the position runs from the one to the other.
    Vec2 anchor, pivot, position, size;
};

/// The frame of a floating panel with its title, carrying `Panel` on its root.
template <class Panel>
void BuildFloatingPanel(SceneObject& root, std::string_view title, const PanelPlace& place) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors(place.anchor);
    rect->SetPivot(place.pivot);
    rect->SetAnchoredPosition(place.position);
    // The anchor is a single point, so this is the panel's whole size and not a difference from
    // its parent's.
    rect->SetSizeDelta(place.size);
    Style::AddPanelFrame(root);
    // Stretched along the top edge: as wide as the panel, one cell high.
    SceneObject& header = Style::AddRect(root, "title", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, Style::kCell});
    Style::AddLabel(header, std::string(title), Style::kTitleSize);
    // Fills what the title leaves, with a gap on each side. If a cell were 40 and a gap 10, a
    // panel of 300 by 400 would get a content of 280 by 340, its centre 20 below the panel's: it
    // spans 10 to 350 from the bottom, and the title starts at 360.
    Style::AddRect(root, "content", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -Style::kCell / 2},
                   {-2 * Style::kGap, -Style::kCell - 2 * Style::kGap});
    // Added last, so that the frame, the title and the content already stand when the panel's
    // component arrives.
    root.AddComponent<Panel>();
}

template <class Panel>
void RegisterPanel(std::string_view title, PanelPlace place) {
    // The title is captured as a view, so its characters must outlive the registration, as those
    // of a string literal do; the place is copied.
    Resources::RegisterTemplate(Panel::templatePath,
                                [title, place](SceneObject& root) { BuildFloatingPanel<Panel>(root, title, place); });
}

/// An empty view that fills the canvas and catches nothing: a framework view whose content comes later.
template <class View>
void RegisterFullView() {
    // The path comes from the type's name, where RegisterPanel takes it from the panel's own
    // templatePath.
    Resources::RegisterTemplate(BaseView::TemplatePath(TypeName<View>()), [](SceneObject& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<View>();
    });
}

Ref<BaseManager> MakeCoordinator(SceneObject& client) { return client.AddComponent<KuvoLabManager>(); }

}  // namespace

// Registers the builders by which views are later made, and then offers the coordinator itself. It
// has to run before the coordinator binds its events, since that step already instantiates
// templates by their paths.
void RegisterCoordinator() {
    RegisterMenuBarTemplate();
    RegisterStartScreenTemplate();
    RegisterUnsavedWorkPromptTemplate();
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
    // Another panel than that of RegisterLightPanelTemplate above; its function lives in Kuvo3,
    // hence the qualifier.
    Kuvo3::RegisterLightSliderPanelTemplate();
    RegisterConstraintPanelTemplate();
    RegisterMainViewTemplates();

    // Hands over a function and not an instance: the coordinator comes into being when that is
    // called with the client's object, and becomes a component of it.
    GameControl::Provide("KuvoLabManager", MakeCoordinator);
}

}  // namespace KuvoLab
