// The MMD page driven by taps: its branches, the cache's lists, and the service events its buttons post.

#include "import/mmd/manager/mmd_cache_model.h"
#include "platform/io/files.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/page_rows.h"

namespace Kuvo3 {
namespace {

using KuvoLab::MMDEvent;
using KuvoLab::MMDModel;
using KuvoLab::MMDNode;
using testing::ElementsAre;

class MMDPage : public BottomMenuTest {
protected:
    // A person reaches the page from the extra functions of the empty selection.
    MMDPage() {
        Tap("额外功能");
        Tap("MMD");
        RunFrames(2);
    }
};

TEST_F(MMDPage, AMotionOfTheCacheIsListedPlayedAndDeleted) {
    WriteFile(WithFolderCreated(MMDModel::VMD_PATH() / "dance.vmd"), "motion");
    std::vector<MMDNode> loaded, deleted;
    EventManager::AddEventListener(MMDEvent::LOAD_VMD, [&](const MMDNode& node) { loaded.push_back(node); });
    EventManager::AddEventListener(MMDEvent::DELETE_VMD, [&](const MMDNode& node) { deleted.push_back(node); });

    EXPECT_THAT(Labels(2), ElementsAre("导入", "列表"));
    Tap("列表");
    EXPECT_THAT(Labels(3), ElementsAre("角色", "动画", "镜头", "音频"));
    Tap("动画", 1);
    EXPECT_THAT(Labels(4), ElementsAre("dance.vmd"));
    Tap("dance.vmd");
    EXPECT_THAT(Labels(5), ElementsAre("添加动画", "删除动画"));
    Tap("添加动画");
    ASSERT_THAT(loaded, testing::SizeIs(1));
    EXPECT_EQ(loaded.front().modelName, "dance.vmd");

    // The service deletes and asks for a refresh; the list is read again without the entry, and says it is empty.
    Tap("删除动画");
    ASSERT_THAT(deleted, testing::SizeIs(1));
    std::filesystem::remove(MMDModel::VMD_PATH() / "dance.vmd");
    EventManager::Post(MMDEvent::REFRESH_MMD_VIEW);
    RunFrames(2);
    EXPECT_THAT(Labels(4), ElementsAre(std::string(PageRows::kEmptyShelf)));
    EXPECT_FALSE(Bar().BottomRow(5));
}

TEST_F(MMDPage, TheImportBranchAsksTheServiceForEachKind) {
    std::vector<std::string> asked;
    for (const auto& key :
         {MMDEvent::IMPORT_MMD, MMDEvent::IMPORT_VMD, MMDEvent::IMPORT_CAM_VMD, MMDEvent::IMPORT_MMD_VOICE}) {
        EventManager::AddEventListener(key, [&asked, key] { asked.emplace_back(key.text); });
    }
    Tap("导入");
    for (const char* kind : {"角色", "动画", "镜头", "音频"}) {
        Tap(kind, 1);
        Tap(kind, 1);  // Off again, so that the next kind is the only one on.
    }
    EXPECT_THAT(asked, ElementsAre("IMPORT_MMD", "IMPORT_VMD", "IMPORT_CAM_VMD", "IMPORT_MMD_VOICE"));
}

}  // namespace
}  // namespace Kuvo3
