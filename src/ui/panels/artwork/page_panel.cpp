/*
 * Each handler shows its tip only when its toggle turns on; turning off does nothing.
 */
#include "ui/panels/artwork/page_panel.h"

#include "core/events/event_manager.h"

namespace KuvoLab {

void PagePanel::OnArchiveWorksBtnClick(bool isOn) {
    if (isOn) EventManager::Tips("作品存档");
}
void PagePanel::OnArchive3DBtnClick(bool isOn) {
    if (isOn) EventManager::Tips("3D存档");
}

}  // namespace KuvoLab
