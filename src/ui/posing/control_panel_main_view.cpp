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

}  // namespace KuvoLab
