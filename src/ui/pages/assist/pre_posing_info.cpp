// The way from the top menu's "模板编辑" to the storyboard template editor.

#include "core/events/event_manager.h"
#include "ui/editor_keys.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/page_rows.h"

namespace KuvoLab {

BMPrePosingInfo::BMPrePosingInfo() {
    EventManager::AddEventListener(PageRows::Clicks(evtKey), this, &BMPrePosingInfo::OnRootBtnClick);
}

void BMPrePosingInfo::OnRootBtnClick(bool isOn, const std::any& label) {
    if (PageRows::Text(label) == "模板编辑") EventManager::Post(UIEvent::SHOW_PROPOSIGN_EDIT_VIEW, isOn);
}

}  // namespace KuvoLab
