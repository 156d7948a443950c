/*
 * Builds buttons, posts the events that add, remove or refresh rows of the top menu, and reads the
 * archives behind the current selection. No state is kept here: the selection is looked up anew at
 * each call. Pages can pack a verb and a name into a button's parameter and take them apart with
 * the splitter when the click comes back.
 */
#include "ui/pages/top_menu/top_menu_tools.h"

#include <algorithm>

#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab::TopMenuTools {

ButtonParams Button(std::string label, ButtonType type, ButtonState state, std::string_view event, std::any parameter,
                    bool toggleLook) {
    return PageRows::Button(std::move(label), type, state, event, std::move(parameter),
                            toggleLook ? &ButtonDefines::mainUIToggleColor : nullptr);
}

ButtonParams Button(std::string label, ButtonType type, ButtonState state, std::string_view event, bool toggleLook) {
    // The label must be copied before the call below moves it away.
    std::any parameter(label);
    return Button(std::move(label), type, state, event, std::move(parameter), toggleLook);
}

void AddTopRow(int row, std::vector<ButtonParams> buttons) {
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, row, std::any(std::move(buttons)));
}
void RemoveTopRow(int row) { EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_TOP, row); }

void RefreshTopState(int row, const std::string& label, ButtonState state) {
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, row, label, PageRows::StateOnly(state));
}

Ref<ArchiveBase> FirstSelected() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    // Only the first entry counts: if it is null the result is none, even when later entries are
    // set.
    if (!selection || selection->selectTranList.empty() || !selection->selectTranList[0]) return nullptr;
    return selection->selectTranList[0]->archiveBase;
}

std::vector<Ref<ArchiveBase>> SelectedArchives() {
    std::vector<Ref<ArchiveBase>> archives;
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    if (!selection) return archives;
    for (const auto& entry : selection->selectTranList) {
        if (!entry || !entry->archiveBase) continue;
        // The linear search keeps the order of selection: archives A, B, A give A, B.
        if (std::ranges::find(archives, entry->archiveBase) == archives.end()) archives.push_back(entry->archiveBase);
    }
    return archives;
}

std::pair<std::string, std::string> SplitVerb(const std::string& text) {
    const size_t split = text.find('_');
    // Only the first "_" splits, so "上传_a_b" gives "上传" and "a_b".
    if (split == std::string::npos) return {text, {}};
    return {text.substr(0, split), text.substr(split + 1)};
}

}  // namespace KuvoLab::TopMenuTools
