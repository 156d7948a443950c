/*
 * Builds the hand view's share of the panel's template: it lays out the sub view frame on the
 * given object first and then adds the view component to that same object.
 */
#include "ui/posing/control_panel_hand_view.h"

#include "ui/not_built.h"
#include "ui/posing/control_panel_templates.h"

namespace KuvoLab {

void ControlPanelHandView::BuildTemplate(SceneObject& view) {
    AddSubViewFrame(view);
    view.AddComponent<ControlPanelHandView>();
}

void ControlPanelHandView::SetIsRightHand(bool isRight) {
    isRightHand = isRight;
    NotBuilt("ControlPanelHandView::SetIsRightHand");
}

void ControlPanelHandView::UpdateSelect(const std::vector<std::string>&) {
    NotBuilt("ControlPanelHandView::UpdateSelect");
}

void ControlPanelHandView::UpdateData() { NotBuilt("ControlPanelHandView::UpdateData"); }

void ControlPanelHandView::Refresh() { NotBuilt("ControlPanelHandView::Refresh"); }

}  // namespace KuvoLab
