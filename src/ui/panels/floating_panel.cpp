#include "ui/panels/floating_panel.h"

#include "core/events/event_manager.h"
#include "platform/assets/resources.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/button_params.h"

namespace KuvoLab {

void FloatingPanel::Show() {
    GetObject().SetActive(true);
    Refresh();
    ReportShown(true);
}

void FloatingPanel::Hide() {
    GetObject().SetActive(false);
    ReportShown(false);
}

bool FloatingPanel::IsShowing() const { return GetObject().IsActiveInHierarchy(); }

void FloatingPanel::ReportShown(bool shown) const {
    if (TopLabel().empty()) return;
    ButtonParams state;
    state.beginState = shown ? ButtonState::Selected : ButtonState::UnSelected;
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, 0, std::string(TopLabel()), state);
}

void Discard(SceneObject& object) {
    object.SetActive(false);
    object.Destroy();
}

Ref<SceneObject> InstantiatePanelTemplate(std::string_view path, Ref<Transform> parent) {
    return Resources::Instantiate(path, std::move(parent));
}

}  // namespace KuvoLab
