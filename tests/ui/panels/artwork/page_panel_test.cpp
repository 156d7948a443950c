// The panel of the artwork pages, which names the store of each button.

#include "ui/panels/artwork/page_panel.h"

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "ui/coordinator/coordinator_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class PagePanels : public CoordinatorTest {};

TEST_F(PagePanels, ThePagePanelNamesTheStoreOfEachButton) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& tip) { tips.push_back(tip); });
    KuvoLab::PagePanel& panel = *SceneObject::Create("PagePanel")->AddComponent<KuvoLab::PagePanel>();
    panel.OnArchiveWorksBtnClick(true);
    panel.OnArchive3DBtnClick(false);
    panel.OnArchive3DBtnClick(true);
    EXPECT_THAT(tips, ElementsAre("作品存档", "3D存档"));
}

}  // namespace
}  // namespace Kuvo3
