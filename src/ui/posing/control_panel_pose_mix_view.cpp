#include "ui/posing/control_panel_pose_mix_view.h"

#include "ui/not_built.h"
#include "ui/posing/control_panel_templates.h"

namespace KuvoLab {

void ControlPanelPoseMixView::BuildTemplate(SceneObject& view) {
    AddSubViewFrame(view);
    view.AddComponent<ControlPanelPoseMixView>();
}

void ControlPanelPoseMixView::UpdateSelect(const std::vector<std::string>&) {
    NotBuilt("ControlPanelPoseMixView::UpdateSelect");
}

void ControlPanelPoseMixView::UpdateData() { NotBuilt("ControlPanelPoseMixView::UpdateData"); }

void ControlPanelPoseMixView::Refresh() { NotBuilt("ControlPanelPoseMixView::Refresh"); }

}  // namespace KuvoLab
