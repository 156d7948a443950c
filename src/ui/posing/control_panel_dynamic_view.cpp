#include "ui/posing/control_panel_dynamic_view.h"

#include "platform/canvas/rect_transform.h"
#include "ui/not_built.h"

namespace KuvoLab {

void ControlPanelDynamicView::BuildTemplate(SceneObject& view) {
    view.AddComponent<RectTransform>()->Stretch();
    view.AddComponent<ControlPanelDynamicView>();
}

void ControlPanelDynamicView::UpdateTopRect() { NotBuilt("ControlPanelDynamicView::UpdateTopRect"); }

void ControlPanelDynamicView::UpdateUI() { NotBuilt("ControlPanelDynamicView::UpdateUI"); }

void ControlPanelDynamicView::UpdateSelect(const std::vector<std::string>&) {
    NotBuilt("ControlPanelDynamicView::UpdateSelect");
}

}  // namespace KuvoLab
