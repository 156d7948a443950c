#include "ui/posing/control_panel_face_mix_view.h"

#include "ui/not_built.h"
#include "ui/posing/control_panel_templates.h"

namespace KuvoLab {

void ControlPanelFaceMixView::BuildTemplate(SceneObject& view) {
    AddSubViewFrame(view);
    view.AddComponent<ControlPanelFaceMixView>();
}

void ControlPanelFaceMixView::UpdateSelect(const std::vector<std::string>&) {
    NotBuilt("ControlPanelFaceMixView::UpdateSelect");
}

void ControlPanelFaceMixView::UpdateData() { NotBuilt("ControlPanelFaceMixView::UpdateData"); }

void ControlPanelFaceMixView::Refresh() { NotBuilt("ControlPanelFaceMixView::Refresh"); }

}  // namespace KuvoLab
