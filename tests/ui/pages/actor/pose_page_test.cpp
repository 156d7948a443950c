// The pose page and the save dialog on a selected figure, driven by taps: library poses tried on and used, and an
// own pose saved, listed, loaded and deleted.

#include <filesystem>
#include <functional>

#include "platform/canvas/picture.h"
#include "platform/device/folders.h"
#include "scene/cameras/archive_camera.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/editmode/top_row_input.h"
#include "ui/pages/page_rows.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class PosePage : public BottomMenuTest {
protected:
    explicit PosePage(const Device& device = Device{}) : BottomMenuTest(device) {
        figure = AddFigure();
        Select(figure);
    }
    /// Opens a folder or package button and waits for the row below `row`.
    void Open(std::string_view label, int row, int nth = 0) {
        Tap(label, nth);
        RunUntil([row] { return !Buttons(row + 1).empty(); }, label);
        RunFrames(1);
    }
    static pb::SetIsPreviewPose::PreviewState LastPreview(const std::vector<pb::Command>& commands) {
        for (auto command = commands.rbegin(); command != commands.rend(); ++command) {
            if (command->main() == pb::Command::SetIsPreviewPose) {
                return Unpack<pb::SetIsPreviewPose>(command->details()).viewstate();
            }
        }
        throw Error("No preview state was sent");
    }

    int figure = 0;
};

TEST_F(PosePage, ALibraryPoseIsTriedOnThenUsedOrUndone) {
    TapCategory("动作");
    Open("已购", 1);
    Open("可动人偶", 2);
    Open("基础姿势", 3);
    EXPECT_THAT(Labels(4), ElementsAre("站姿", "动作", "低姿", "坐姿"));
    Open("站姿", 4);
    EXPECT_THAT(Labels(5), ElementsAre("动作\n1", "动作\n2", "动作\n3", "动作\n4"));
    for (const auto& button : Buttons(5)) {
        const auto view = button->GetComponent<KuvoLab::BaseButtonView>();
        EXPECT_TRUE(view->image && view->image->texture) << button->GetName() << " shows its pose";
    }

    queued.clear();
    messages.clear();
    Tap("动作\n3");
    // The row and the line say that the figure shows a preview, and what keeps it.
    EXPECT_EQ(LastMessage(), "预览中：点「使用」保留这个动作，离开则恢复原样");
    EXPECT_THAT(Labels(6),
                ElementsAre("使用", "预览", "加载道具", "预览中\n使用保留", "禁用相机", "重置力学", "复制", "删除"));
    EXPECT_EQ(StateOf(6, "预览"), ButtonState::Selected);
    EXPECT_EQ(StateOf(6, "复制"), ButtonState::Disable);
    const auto play = LastQueued<pb::PlayPose>();
    EXPECT_EQ(play.pose(), "wave");
    EXPECT_EQ(play.path(), (DataFolder() / "kuvolab_file_cache/pose/ch/movable/pose_basic.kvb").string());
    EXPECT_EQ(play.id(), "pose_basic");
    EXPECT_EQ(play.type(), pb::PlayPose::Body);
    EXPECT_TRUE(play.resetrudude());

    Tap("使用");
    EXPECT_EQ(LastPreview(queued), pb::SetIsPreviewPose::StopByUse);
    EXPECT_THAT(Labels(6), ElementsAre("使用", "预览", "加载道具", "禁用相机", "重置力学", "复制", "删除"));
    // Another category leaves the used pose alone, and says nothing of a preview.
    queued.clear();
    messages.clear();
    TapCategory("表情");
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("SetIsPreviewPose")));
    EXPECT_THAT(messages, testing::Not(testing::Contains(testing::HasSubstr("预览"))));
}

// However the preview ends without "使用", the pose goes and the line says so.
TEST_F(PosePage, ClosingThePreviewUndoesThePoseAndSaysSo) {
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"预览 off", [this] { Tap("预览"); }},
        {"another category", [this] { TapCategory("表情"); }},
    };
    for (const auto& [name, close] : closers) {
        TapCategory("动作");
        Open("已购", 1);
        Open("可动人偶", 2);
        Open("基础姿势", 3);
        Open("站姿", 4);
        Tap("动作\n3");
        queued.clear();
        messages.clear();
        close();
        EXPECT_EQ(LastPreview(queued), pb::SetIsPreviewPose::StopByClose) << name;
        // Said after what the closing tap says of itself.
        RunSeconds(0.1);
        EXPECT_EQ(LastMessage(), "已放弃预览的动作，人物回到预览前的样子") << name;
        // Said once: leaving afterwards has no preview left to drop.
        messages.clear();
        TapCategory("手势");
        RunSeconds(0.1);
        EXPECT_THAT(messages, testing::Not(testing::Contains(testing::HasSubstr("已放弃")))) << name;
    }
}

// A pose for two figures speaks a person's words: the line names the card and the role as their buttons read, and
// the scene's figures are offered under their library names, never by a package id or a bare number.
TEST_F(PosePage, ATwoFigurePoseNamesItsCardRoleAndFiguresAsTheyRead) {
    TapCategory("动作");
    Open("已购", 1);
    Open("可动人偶", 2);
    Open("双人姿势", 3);
    Open("双人", 4);
    Tap("动作\n1");
    EXPECT_EQ(LastMessage(), "点击底部关系菜单：动作 1");
    Tap("角色2");
    EXPECT_EQ(LastMessage(), "点击底部关系菜单：角色2");
    const std::string name = fmt::format("关节人偶#{}", figure);
    ASSERT_THAT(Matches(name), testing::SizeIs(1)) << "the figures offered for the role";
    Tap(name);
    EXPECT_EQ(LastMessage(), "点击底部关系菜单：" + name);
    EXPECT_EQ(LastQueued<pb::PlayPose>().actors(0), figure);
}

class OwnPose : public PosePage {
protected:
    OwnPose() : PosePage(Device{.drawing = Drawing::On}) {}
};

// On a fresh data folder: the first own pose makes its folder, shows with its picture, loads and goes away again.
TEST_F(OwnPose, IsSavedListedLoadedCopiedAndDeleted) {
    const auto cameras = World::Com<CameraCom>();
    // The camera's mask is on, as a user who frames the page with it has it; saving an item leaves it so.
    cameras->SetHollowOutMaskInside(cameras->curArchive->cameraIndex, 4, 3, 60, true);
    const auto before = cameras->GetHollowOutMaskByIndex(-1);
    Tap("保存自制");
    Tap("保存动作");
    EXPECT_EQ(cameras->GetHollowOutMaskByIndex(-1), std::make_tuple(1, 1, 85.0f, true));
    // A second save button keeps the camera's own mask to give back.
    EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BMActorActionInfo::saveEvtKey), true,
                       std::any(std::string("保存动作")));
    Fill(TopRowInput(2), "wave1");
    queued.clear();
    Tap("确定");
    const std::string file = (DataFolder() / "self/Pose/wave1.bytes").string();
    const auto save = LastQueued<pb::SaveKuvoPose>();
    EXPECT_EQ(save.opertype(), pb::SaveKuvoPose::Save);
    EXPECT_EQ(save.opertarget(), pb::SaveKuvoPose::Pose);
    EXPECT_EQ(save.path(), file);
    EXPECT_EQ(save.id(), "wave1");
    EXPECT_THAT(messages, testing::Not(testing::Contains(testing::HasSubstr("已完成！")))) << "not before it is saved";
    RunSeconds(0.6);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_THAT(messages, testing::Contains("wave1" + file + "  已完成！"));
    EXPECT_EQ(cameras->GetHollowOutMaskByIndex(-1), before);

    TapCategory("动作");
    Tap("自制");
    EXPECT_THAT(Labels(2), ElementsAre("wave1"));
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / "self/Pose/wave1.png"));
    const auto view = Buttons(2).front()->GetComponent<KuvoLab::BaseButtonView>();
    EXPECT_TRUE(view && view->image && view->image->texture) << "listed with its picture";
    queued.clear();
    Tap("wave1");
    EXPECT_EQ(LastQueued<pb::LoadKuvoPose>().path(), file);
    EXPECT_EQ(LastQueued<pb::LoadKuvoPose>().opertarget(), pb::LoadKuvoPose::Pose);
    // An own pose can be copied, deleted and overwritten as well.
    EXPECT_THAT(Labels(5), ElementsAre("使用", "预览", "加载道具", "预览中\n使用保留", "禁用相机", "重置力学", "复制",
                                       "删除", "保存覆盖"));
    EXPECT_EQ(StateOf(5, "复制"), ButtonState::UnSelected);
    Tap("复制", 2);  // The top row has one for the figure.
    RunSeconds(0.2);
    EXPECT_THAT(Labels(2), testing::UnorderedElementsAre("wave1", "wave1_1"));
    Tap("wave1");
    Tap("删除", 2);
    RunSeconds(0.2);
    EXPECT_THAT(Labels(2), ElementsAre("wave1_1"));
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A name the store refuses keeps the dialog open and sends nothing.
TEST_F(PosePage, TheSaveDialogRefusesANameThatLeadsOutOfTheStore) {
    Tap("保存自制");
    Tap("保存动作");
    for (const char* name : {"../../x", "."}) {
        Fill(TopRowInput(2), name);
        queued.clear();
        Tap("确定");
        EXPECT_THAT(QueuedMethods(), testing::IsEmpty()) << name;
    }
    EXPECT_FALSE(TopRowLabels(2).empty());
    Tap("取消");
    RunSeconds(0.6);
    EXPECT_TRUE(TopRowLabels(2).empty());
}

}  // namespace
}  // namespace Kuvo3
