/*
 * Holds three small managers: one steps a tool setting in the global model, one forwards calls to
 * the host object when there is one, and one exposes a recording flag kept per engine.
 */
#include "ui/managers/setting_managers.h"

#include "common/models/editor_models.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "platform/base/engine_local.h"
#include "platform/device/device.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

void GlobalSettingManager::BindEvent() {
    EventManager::AddEventListener(SettingEvent::CHANGE_GIDZMO, this, &GlobalSettingManager::ChangeGidzmo);
    // The other switches are the left bar's own.
    for (const EventKey<> key : {SettingEvent::CHANGE_IK, SettingEvent::CHANGE_COORD, SettingEvent::CHANGE_SELECT_MODE,
                                 SettingEvent::CHANGE_VIEWMODE}) {
        EventManager::AddEventListener(key, [] {});
    }
}

void GlobalSettingManager::ChangeGidzmo() {
    int& type = GlobalSettingModel::Instance().gidzmoType;
    // The reference writes straight into the model: 2 becomes 3, and 3 gives 4, which is over the
    // limit, so 1. An initial 0 would become 1.
    type = type + 1 > 3 ? 1 : type + 1;
}

void PlatformManager::SDKCheckStorage() {
    if (android) android->CheckStoragePermission();
}

void PlatformManager::ShowToast(const std::string& /*title*/, const std::string& message) {
    if (android) android->ShowToast(message);
}

namespace {
struct Recording {
    bool on = false;
};
}  // namespace

// Returns a reference, so a caller can also set the flag through it.
bool& MocapManager::isRecording() { return EngineLocal<Recording>().on; }

}  // namespace KuvoLab
