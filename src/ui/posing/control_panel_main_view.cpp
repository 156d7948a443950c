#include "ui/posing/control_panel_main_view.h"

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "ui/not_built.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

Ref<ControlPanelMainView> ControlPanelMainView::Create(Ref<Transform> parent) {
    const Ref<ControlPanelMainView> panel = CreateFloatingPanel<ControlPanelMainView>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void ControlPanelMainView::Refresh() { NotBuilt("ControlPanelMainView::Refresh"); }

void ControlPanelMainView::Hide() {
    GetObject().SetActive(false);
    ButtonParams state;
    state.beginState = ButtonState::UnSelected;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string("控制面板"), state);
    NotBuilt("ControlPanelMainView::StopMotionCapture");
}

Ref<DrivePanel> DrivePanel::Create(Ref<Transform> parent) {
    const Ref<DrivePanel> panel = CreateFloatingPanel<DrivePanel>(templatePath, std::move(parent));
    panel->GetObject().SetActive(false);
    return panel;
}

void DrivePanel::Refresh() { NotBuilt("DrivePanel::Refresh"); }

}  // namespace KuvoLab

namespace KuvoLab {

Ref<DiyMixView> DiyMixView::Create(Ref<Transform> parent) {
    const Ref<DiyMixView> view = CreateFloatingPanel<DiyMixView>(templatePath, std::move(parent));
    view->GetObject().SetActive(false);
    return view;
}

void DiyMixView::Show(const std::string& shown) {
    category = shown;
    GetObject().SetActive(true);
    NotBuilt("DiyMixView::Show");
}

void DiyMixView::Hide() { GetObject().SetActive(false); }

}  // namespace KuvoLab
