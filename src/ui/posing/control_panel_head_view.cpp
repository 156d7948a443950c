#include "ui/posing/control_panel_head_view.h"

#include "ui/not_built.h"
#include "ui/posing/control_panel_templates.h"

namespace KuvoLab {

void ControlPanelHeadView::BuildTemplate(SceneObject& view) {
    AddSubViewFrame(view);
    view.AddComponent<ControlPanelHeadView>();
}

void ControlPanelHeadView::UpdateSelect(const std::vector<std::string>&) {
    NotBuilt("ControlPanelHeadView::UpdateSelect");
}

void ControlPanelHeadView::UpdateData() { NotBuilt("ControlPanelHeadView::UpdateData"); }

void ControlPanelHeadView::Refresh() { NotBuilt("ControlPanelHeadView::Refresh"); }

}  // namespace KuvoLab
