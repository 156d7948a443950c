#include "ui/posing/control_panel_mouth_view.h"

#include "ui/not_built.h"
#include "ui/posing/control_panel_templates.h"

namespace KuvoLab {

void ControlPanelMouthView::BuildTemplate(SceneObject& view) {
    AddSubViewFrame(view);
    view.AddComponent<ControlPanelMouthView>();
}

void ControlPanelMouthView::UpdateSelect(const std::vector<std::string>&) {
    NotBuilt("ControlPanelMouthView::UpdateSelect");
}

void ControlPanelMouthView::UpdateData() { NotBuilt("ControlPanelMouthView::UpdateData"); }

void ControlPanelMouthView::Refresh() { NotBuilt("ControlPanelMouthView::Refresh"); }

}  // namespace KuvoLab
