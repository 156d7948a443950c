/*
 * Drives the camera's background page through taps on labelled buttons and checks the outcome at
 * three points: the labels and states of the menu rows, the commands that the taps queue, and the
 * camera node once those commands have run. Row 3 opens the page, row 4 holds the background types
 * and row 5 the controls of the chosen type. The queue keeps growing until a test clears it, so an
 * expected list covers everything since the last clear. Frames have to run between a tap and a
 * check of the node.
 */
#include "ui/pages/camera_menu/function_page_test.h"
#include "ui/widgets/colour/hsv_color_board.h"

namespace Kuvo3 {
namespace {

using KuvoLab::BMCamFunctionBgInfo;
using testing::ElementsAre;

class BackgroundPage : public FunctionPageTest {
protected:
    BackgroundPage() {
        OpenFunctions();
        TapIn(3, "背景");
        queued.clear();
    }
    // Reduces the queued node edits to their target, oldest first, so that a test can tell edits
    // of the focused camera from edits of the default view.
    std::vector<pb::EditCameraNode::CameraType> Addressing() const {
        std::vector<pb::EditCameraNode::CameraType> types;
        for (const pb::EditCameraNode& edit : NodeEdits()) types.push_back(edit.ctype());
        return types;
    }
};

TEST_F(BackgroundPage, ItOpensOnTheCurrentTypeAndEachTypeShowsItsControls) {
    EXPECT_THAT(Labels(4), ElementsAre("关闭背景", "HDR", "填充色", "背景面片"));
    EXPECT_EQ(StateOf(4, "填充色"), ButtonState::Selected);
    EXPECT_THAT(Labels(5), ElementsAre("纯色", "颜色", "编辑", "Key", "缩放", "30", "重置")) << "on opening";
    EXPECT_EQ(StateOf(5, "Key"), ButtonState::Disable) << "the colour has nothing to key";

    Tap("HDR");
    EXPECT_THAT(Labels(5), ElementsAre("white", "dusk"));
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetBgType 0"));
    Tap("dusk");
    EXPECT_EQ(NodeEdits().back().optstr(), "dusk");

    queued.clear();
    Tap("填充色");
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetBgType 1"));
    EXPECT_THAT(Labels(5), ElementsAre("纯色", "颜色", "编辑", "Key", "缩放", "30", "重置"));
    Tap("纯色");
    // The first entry is still the tap on 填充色, as the queue was not cleared in between. The tap on
    // 纯色 adds the colour type and then the background type again.
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetBgType 1", "SetFillBgColorType 1", "SetBgType 1"));
    EXPECT_THAT(Labels(5), ElementsAre("线性", "颜色", "编辑", "Key", "缩放", "30", "角度", "0/0/360", "重置"));
    RunFrames(2);
    // The button carries the name of the current fill type and a tap moves on to the next one. It
    // already reads 线性 here, so three more taps pass 径向 and 对称 and end at 纯色.
    for (const char* type : {"线性", "径向", "对称"}) Tap(type);
    EXPECT_THAT(Labels(5), ElementsAre("纯色", "颜色", "编辑", "Key", "缩放", "30", "重置")) << "round again";

    queued.clear();
    Tap("关闭背景");
    EXPECT_THAT(QueuedEdits(), ElementsAre("SetBgType 3"));
    EXPECT_TRUE(Labels(5).empty());
    EXPECT_THAT(Addressing(), ElementsAre(pb::EditCameraNode::CurFocus));
}

TEST_F(BackgroundPage, OneUndoTakesBackAResetWithTheUsersColour) {
    Tap("纯色");
    // The second tap goes from linear to round, the type that the undo at the end has to bring
    // back.
    Tap("线性");
    RunFrames(2);
    Tap("编辑");
    // The board gives its channels from 0 to 1 while the node stores them from 0 to 255, so a red
    // of 1 is read back as 255.
    KuvoLab::PostColorBoard({std::string("color1"), Color{1, 0, 0, 1}});
    KuvoLab::PostColorBoard({std::string("color2"), Color{0, 0, 1, 1}});
    RunFrames(2);
    const pb::CameraNode& node = camera->cameraNode();
    EXPECT_EQ(std::tuple(node.bgcolorstart().r(), node.bgcolorstart().b()), std::tuple(255, 0));
    EXPECT_EQ(std::tuple(node.bgcolorend().r(), node.bgcolorend().b()), std::tuple(0, 255));

    // The finger that picked lifts from the board as it closes it.
    const auto boards = SceneObject::FindAll<KuvoLab::HSVColorBoard>();
    // The assertion has to stop the test here, since front() on an empty list is undefined.
    ASSERT_EQ(boards.size(), 1u);
    KuvoLab::UiProbe::FeedTap(boards.front()->closeBtn->GetComponent<RectTransform>()->WorldRect().Center());
    RunFrames(3);
    Tap("重置");
    RunFrames(2);
    EXPECT_EQ(node.fillbgcolortype(), pb::Pure);
    EXPECT_EQ(std::tuple(node.bgcolorstart().r(), node.bgcolorstart().g(), node.bgcolorstart().a()),
              std::tuple(71, 71, 255));
    EXPECT_EQ(node.bgcolorend().b(), 255) << "the end colour stays";
    // The reset changed both the fill type and the start colour, and this single step must restore
    // the two together.
    Undo();
    EXPECT_EQ(node.fillbgcolortype(), pb::Round);
    EXPECT_EQ(std::tuple(node.bgcolorstart().r(), node.bgcolorstart().g()), std::tuple(255, 0));
}

TEST_F(BackgroundPage, ThePictureLocksTheMenuUntilAnotherTypeIsChosen) {
    Tap("背景面片");
    EXPECT_THAT(Labels(5), ElementsAre("加载背景", "复位背景", "删除背景", "水平翻转", "垂直翻转", "退出"));
    EXPECT_TRUE(Manager()->_labView->isMenuLocked);
    EXPECT_THAT(QueuedEdits(), ElementsAre("QuadOperation", "SetBgType 2"));
    Tap("HDR");
    EXPECT_FALSE(Manager()->_labView->isMenuLocked);
    EXPECT_THAT(Labels(5), ElementsAre("white", "dusk"));
}

// Opened on a camera that already shows a picture, the page is in the picture's editing at once, as after a tap.
TEST_F(BackgroundPage, OpenedOnAPictureItEditsTheQuadUntilAnotherTypeIsChosen) {
    Send(Msg<pb::EditCameraNode>(R"({"cType": "CurFocus", "operType": "SetBgType", "optValue": 2})"));
    // The edit above changed the type without a tap on the page. Posting the page's click event
    // opens it again, so that it has to take its state from the node. The false stands for the
    // camera menu; the assist tools pass true.
    EventManager::Post(KuvoLab::PageRows::Clicks(BMCamFunctionBgInfo::evtKey), true, std::any(false));
    RunFrames(2);
    EXPECT_EQ(StateOf(4, "背景面片"), ButtonState::Selected);
    EXPECT_THAT(Labels(5), ElementsAre("加载背景", "复位背景", "删除背景", "水平翻转", "垂直翻转", "退出"));
    EXPECT_TRUE(Manager()->_labView->isMenuLocked);
    ASSERT_EQ(LastQueued<pb::QuadOperation>().opertype(), pb::QuadOperation::Edit);
    EXPECT_EQ(LastQueued<pb::QuadOperation>().quadtype(), pb::BackGround);
    Tap("HDR");
    EXPECT_FALSE(Manager()->_labView->isMenuLocked);
    EXPECT_THAT(Labels(5), ElementsAre("white", "dusk"));
    EXPECT_EQ(LastQueued<pb::QuadOperation>().opertype(), pb::QuadOperation::EndEdit);
}

TEST_F(BackgroundPage, ThePictureRowActsOnTheCamerasQuadAndItsExitUnlocksTheMenu) {
    Tap("背景面片");
    // Reads the queue at the time of each call, so it can be used again after a clear. It also
    // checks that every quad command is aimed at the background.
    const auto quads = [this] {
        std::vector<std::tuple<pb::QuadOperation::OperType, int>> found;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::QuadOperation) continue;
            const auto quad = Unpack<pb::QuadOperation>(command.details());
            EXPECT_EQ(quad.quadtype(), pb::BackGround);
            found.emplace_back(quad.opertype(), quad.index());
        }
        return found;
    };
    queued.clear();
    TapIn(5, "水平翻转");
    TapIn(5, "复位背景");
    // The index is the camera's number, 2 for c_2, whereas the EndEdit further down carries 0.
    EXPECT_THAT(quads(),
                ElementsAre(std::tuple(pb::QuadOperation::ReverseX, 2), std::tuple(pb::QuadOperation::Reset, 2)));
    queued.clear();
    TapIn(5, "退出");
    EXPECT_FALSE(Manager()->_labView->isMenuLocked);
    EXPECT_FALSE(Row(5));
    EXPECT_THAT(quads(), ElementsAre(std::tuple(pb::QuadOperation::EndEdit, 0)));
}

TEST_F(BackgroundPage, FromTheAssistToolsItEditsTheFreeViewTwoRowsHigher) {
    EventManager::Post(KuvoLab::PageRows::Clicks(BMCamFunctionBgInfo::evtKey), true, std::any(true));
    RunFrames(2);
    // The offset of -2 moves the type row from row 4 to row 2.
    EXPECT_EQ(KuvoLab::BottomMenuInfo::camUIIndex(), -2);
    EXPECT_THAT(Labels(2), ElementsAre("关闭背景", "HDR", "填充色", "背景面片"));
    queued.clear();
    Tap("HDR");
    Tap("white");
    EXPECT_THAT(Addressing(), ElementsAre(pb::EditCameraNode::DefaultView, pb::EditCameraNode::DefaultView));
    RunFrames(2);
    // The free view is camera 0 here. The fixture's camera must stay as it was, even though the
    // view looks through it.
    EXPECT_EQ(CameraCom::FindCamera(0)->cameraNode().hdrbgname(), "white");
    EXPECT_NE(camera->cameraNode().hdrbgname(), "white");
}

}  // namespace
}  // namespace Kuvo3
