/*
 * Turns the AI switch of the bottom bar into an event, so that the page needs no reference to the
 * panel.
 */
#include "ui/bottom_menu/bottom_menu_pages.h"

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "ui/not_built.h"

namespace KuvoLab {

BottomMenuExtraInfo::BottomMenuExtraInfo() { NotBuilt("BottomMenuExtraInfo::BottomMenuExtraInfo"); }
// The coordinator makes the panel on its first showing, so a false posted before that makes
// nothing.
void BottomMenuExtraInfo::OnAIPanelCilck(bool isOn) { EventManager::Post(UIEvent::SHOW_AI_PANEL, isOn); }
BottomMenuMaterialInfo::BottomMenuMaterialInfo() { NotBuilt("BottomMenuMaterialInfo::BottomMenuMaterialInfo"); }
BottomMenuSceneMakerInfo::BottomMenuSceneMakerInfo() { NotBuilt("BottomMenuSceneMakerInfo::BottomMenuSceneMakerInfo"); }
BottomMenuExtraImportInfo::BottomMenuExtraImportInfo() {
    NotBuilt("BottomMenuExtraImportInfo::BottomMenuExtraImportInfo");
}

}  // namespace KuvoLab
