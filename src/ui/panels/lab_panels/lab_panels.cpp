#include "ui/panels/lab_panels/lab_panels.h"

#include "common/tools/log_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "platform/canvas/button.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

namespace {

/// Switches off every toggle of the group, each one that was on reporting it.
void AllOff(const Ref<ToggleGroup>& group) {
    if (group) group->SetAllTogglesOff(true);
}

/// The toggle group on the view's own object.
void AllOwnTogglesOff(const Component& view) { AllOff(view.GetObject().GetComponent<ToggleGroup>()); }

}  // namespace

void ActorPanel::BindEvent() {
    EventManager::AddEventListener(UIEvent::OPEN_ACTOR_VIEW, this, &ActorPanel::OnOpenActorView);
}

void ActorPanel::OnShow() {
    BaseSimpleView::OnShow();
    LogTools::Log("扫描本地资源");
    AllOwnTogglesOff(*this);
}

void ScenePanel::OnShow() {
    BaseSimpleView::OnShow();
    AllOwnTogglesOff(*this);
}

void SavePanel::OnSaveClick() { EventManager::Post(ProtoEvent::SAVE_3D); }
void SavePanel::OnLoadClick() { EventManager::Post(ProtoEvent::LOAD_3D); }

void ShotPanel::SendShot() { EventManager::Post(MainEvent::SAVE_SHOT); }
void ShotPanel::SendOpenManga() { EventManager::Post(ProtoEvent::OPEN_MANGA); }

void PaintPanel::OnSelectPainting(int index) { EventManager::Post(UIEvent::SELECT_PAINTING, index); }

}  // namespace KuvoLab
