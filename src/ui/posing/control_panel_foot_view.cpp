/*
 * Builds the foot view's share of the panel's template: it lays out the sub view frame on the
 * given object first and then adds the view component to that same object.
 */
#include "ui/posing/control_panel_foot_view.h"

#include "ui/not_built.h"
#include "ui/posing/control_panel_templates.h"

namespace KuvoLab {

void ControlPanelFootView::BuildTemplate(SceneObject& view) {
    AddSubViewFrame(view);
    view.AddComponent<ControlPanelFootView>();
}

void ControlPanelFootView::SetIsRightFoot(bool isRight) {
    isRightFoot = isRight;
    NotBuilt("ControlPanelFootView::SetIsRightFoot");
}

void ControlPanelFootView::UpdateSelect(const std::vector<std::string>&) {
    NotBuilt("ControlPanelFootView::UpdateSelect");
}

void ControlPanelFootView::UpdateData() { NotBuilt("ControlPanelFootView::UpdateData"); }

void ControlPanelFootView::Refresh() { NotBuilt("ControlPanelFootView::Refresh"); }

}  // namespace KuvoLab
