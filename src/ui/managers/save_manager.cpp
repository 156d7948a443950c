/*
 * Answers `LOADING_SAVEDATA` by looking for the save file. When it exists the file is requested
 * through the request manager, which must have started by then; otherwise the path is logged and
 * `START_LOADING` is posted with the `RESTORE` step.
 */
#include "ui/managers/save_manager.h"

#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "ui/managers/net_manager.h"

namespace KuvoLab {

void SaveManager::Init() { BaseManager::Init(); }

void SaveManager::BindEvent() {
    BaseManager::BindEvent();
    EventManager::AddEventListener(SaveEvent::LOADING_SAVEDATA, this, &SaveManager::ReadPlayerData);
}

void SaveManager::ReadPlayerData() {
    // The file check takes the path made with `false`, the request below the one made with `true`.
    if (std::filesystem::is_regular_file(PathTools::GetSavePath(false))) {
        const Ref<NetManager> net = NetManager::GetInstance();
        if (!net) throw Error("The saved data cannot be read before the request manager has started");
        // The reply is not used: what the file holds is restored by the services that wrote it.
        net->Get(PathTools::GetSavePath(true), [](const HttpResponse&) {});
        return;
    }
    LogTools::Log(PathTools::GetSavePath(false));
    EventManager::Post(MainEvent::START_LOADING, LOADING_STEP::RESTORE);
}

}  // namespace KuvoLab
