// The character edit mode driven by taps: from a new body to its parts, colours and the exit dialog.

#include <filesystem>

#include "platform/device/folders.h"
#include "scene/actors/archive_actor.h"
#include "ui/editmode/edit_mode_test.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class EditModeMenus : public EditModeTest {};

TEST_F(EditModeMenus, ANewBodyOpensTheStageWithItsCategories) {
    OpenNewCharacter();
    EXPECT_THAT(Labels(3),
                ElementsAre("CC基准\n男性", "CC基准\n女性", "Vriod基准\n男性", "Vriod基准\n女性", "Vriod基准\n女性2"));
    EXPECT_THAT(Labels(4), ElementsAre("生成"));
    queued.clear();
    Generate();
    const auto begin = LastQueued<pb::DiyActorOperation>();
    EXPECT_EQ(begin.opertype(), pb::DiyActorOperation::BeginEdit);
    EXPECT_EQ(begin.operstr(), "ch_vriod_002");
    EXPECT_THAT(Labels(0), ElementsAre("身体", "脸部", "皮肤", "发型", "服装", "姿势"));
    EXPECT_THAT(TopLabels(0), ElementsAre("退出编辑"));
}

}  // namespace
}  // namespace Kuvo3
