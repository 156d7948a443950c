// The extra-functions page, driven by taps: view actions, the display sets of the three views, AR, and the way to
// the import page's source formats.

#include "core/world/world.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class ExtraPage : public BottomPageTest {
protected:
    ExtraPage() { OpenExtras(); }

    size_t Count(pb::Command::Method method) const {
        return std::ranges::count_if(queued, [&](const pb::Command& command) { return command.main() == method; });
    }
};

TEST_F(ExtraPage, ViewActionsSendTheirCommandOnEveryTapAndTheFreeViewCannotBeChosenAgain) {
    Tap("视图功能");
    EXPECT_THAT(Labels(2), ElementsAre("选定视图", "新建视图", "快照视图", "显示类型", "Mini类型", "合图类型"));
    // The editor starts on the free view.
    EXPECT_EQ(StateOf(2, "选定视图"), ButtonState::Disable);

    Tap("视图功能");
    EXPECT_TRUE(Labels(2).empty());

    Tap("视图功能");
    queued.clear();
    Tap("快照视图");
    Tap("快照视图");
    EXPECT_EQ(Count(pb::Command::ViewOperation), 2u);
    EXPECT_EQ(LastQueued<pb::ViewOperation>().operation(), pb::ViewOperation::CopyView);
    // The new view is selected, which rebuilds the rows: last.
    Tap("新建视图");
    EXPECT_EQ(LastQueued<pb::ViewOperation>().operation(), pb::ViewOperation::NewView);
}

TEST_F(ExtraPage, EachDisplaySetStartsFromItsOwnerAndATogglesChangeGoesToThatOwnerOnly) {
    Tap("视图功能");
    const LayerMask main = World::Com<LayerCom>()->mainCamera()->cullingMask;

    Tap("显示类型");
    ASSERT_EQ(Labels(3).size(), 13u);
    EXPECT_EQ(Labels(3).front(), "角色");
    EXPECT_EQ(Labels(3).back(), "场景");
    const bool actorsShown = (main >> 8 & 1) != 0;
    EXPECT_EQ(StateOf(3, "角色"), actorsShown ? ButtonState::Selected : ButtonState::UnSelected);

    queued.clear();
    Tap("角色");
    const auto shown = LastQueued<pb::SwitchDisplay>();
    EXPECT_EQ(shown.opertype(), pb::SwitchDisplay::SetData);
    EXPECT_FALSE(shown.ismini());
    EXPECT_EQ(shown.cameraindex(), -1);
    EXPECT_EQ(shown.distype(), static_cast<int>(main ^ (1u << 8))) << "the whole set, with one bit changed";

    Tap("Mini类型");
    queued.clear();
    Tap("道具");
    EXPECT_TRUE(LastQueued<pb::SwitchDisplay>().ismini());

    // The composite's set is the painting service's, and no command is sent for it.
    Tap("合图类型");
    PaintingCom& painting = *World::Com<PaintingCom>();
    const int blend = painting.BlendDisplayMask();
    ScrollToEnd(3);
    queued.clear();
    Tap("场景");
    EXPECT_EQ(painting.BlendDisplayMask(), blend ^ (1 << 23));
    EXPECT_EQ(Count(pb::Command::SwitchDisplay), 0u);

    Tap("合图类型");
    EXPECT_TRUE(Labels(3).empty());
}

TEST_F(ExtraPage, ARIsEnteredAndItsBarShownOnEveryTap) {
    posted.clear();
    Tap("AR功能");
    EXPECT_EQ(LastQueued<pb::ArOperation>().opertype(), pb::ArOperation::EnterAR);
    EXPECT_TRUE(Heard(UIEvent::SHOW_AR_RIGHT_BAR.text));
}

TEST_F(ExtraPage, ImportKindsOfferTheirSourceFormatsAndXpsIsShownButOff) {
    Tap("文件导入");
    EXPECT_THAT(Labels(2), ElementsAre("角色", "道具", "场景", "动画", "镜头", "音频"));
    Tap("角色");
    EXPECT_THAT(Labels(3), ElementsAre("Kuvo", "MMD", "VRoid", "CC", "Daz", "XPS"));
    EXPECT_EQ(StateOf(3, "XPS"), ButtonState::Disable);
    Tap("音频");
    EXPECT_THAT(Labels(3), ElementsAre("WAV", "MP3"));

    // A format opens the import page on its items: none yet, so the add button alone.
    Tap("MP3");
    ASSERT_EQ(Labels(4).size(), 1u);
    EXPECT_EQ(Labels(4).front(), "");
}

}  // namespace
}  // namespace Kuvo3
