/*
 * Checks the camera list and what opens from it: choosing a camera, the saved camera moves, the
 * creation and copying of cameras, and the functions of the view camera. The tests tap labelled
 * buttons and then look at the queued commands, the posted events and the rebuilt rows. Two
 * identities are in play: the camera number, as in 摄像机2, and the object index e2, which the
 * selection and animation commands carry. New or copied cameras appear in the list only after some
 * time has run.
 */
#include "core/bus/protocal_tools.h"
#include "platform/device/folders.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/pages/camera_menu/camera_page_test.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class CameraList : public CameraPageTest {};

TEST_F(CameraList, ChoosingACameraSelectsItAndShowsItsCategoriesThenTellsTheOutlinerAndTimeline) {
    ChooseCamera();
    // The line names the camera as its button reads, not by the bare number that the button carries.
    EXPECT_EQ(LastFeedback(), "点击底部关系菜单：摄像机2");
    ASSERT_TRUE(KuvoLab::BMCameraInfo::curCameraNode());
    EXPECT_EQ(KuvoLab::BMCameraInfo::curCameraNode()->index, e2);
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), e2);
    EXPECT_THAT(Labels(2),
                ElementsAre("功能", "镜头", "调色", "特效", "滤镜", "关系", "位置", "动画", ".", ".", ".", "."));
    EXPECT_EQ(KuvoLab::BottomMenuInfo::camUIIndex(), 0);
    const auto select = std::ranges::find(posted, "ON_OVER_VIEW_UPDATE_SELECT");
    ASSERT_NE(select, posted.end());
    // The search starts at the selection event, so a timeline refresh posted before it would not
    // count. This checks the order as well as the presence.
    EXPECT_NE(std::find(select, posted.end(), "TIME_LINE_PANEL_REFRESH"), posted.end());
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

/// With the user's own camera move "pan" saved, and the preset list open.
class CameraMoves : public CameraPageTest {
protected:
    CameraMoves() {
        // The preset has to be on disk before the 自制 list is opened below, or the list would have
        // nothing to show.
        std::filesystem::create_directories(Folder());
        pb::KuvoAnim pan;
        pan.set_totaltime(2);
        // Throws because the fatal test assertions cannot be used in a constructor.
        if (!ProtocalTools::WriteMsgToFile(Folder() / "pan.bytes", pan)) throw Error("No preset written");
        ChooseCamera();
        TapIn(2, "动画");
        Tap("自制");
    }
    static std::filesystem::path Folder() { return DataFolder() / "self" / "CamAnim"; }
    // Joined by hand with forward slashes because the commands' clip path is compared as text, and
    // the path type would join with a backslash on Windows.
    std::string PanPath() const { return DataFolder().string() + "/self/CamAnim/pan.bytes"; }
};

TEST_F(CameraMoves, APresetPutOnTheTimelineStartsAtTheCurrentFrameOnTheCurrentCamera) {
    EXPECT_THAT(Labels(3), ElementsAre("随机", "自带", "已购", "自制"));
    EXPECT_THAT(Labels(4), ElementsAre("pan"));
    AnimModel::Instance().TimeLine_Frame = 36;
    Tap("pan");
    EXPECT_THAT(Labels(5), ElementsAre("使用", "删除", "添加到"));
    Tap("添加到");
    Tap("时间线");
    const auto clip = LastQueued<pb::TimelineClipOperation>();
    EXPECT_EQ(clip.opertype(), pb::TimelineClipOperation::Add);
    EXPECT_EQ(clip.objindex(), e2);
    EXPECT_EQ(clip.tracktype(), pb::AnimationTrack);
    EXPECT_EQ(clip.clipindex(), -1);
    EXPECT_EQ(clip.clipdata().clipname(), "pan");
    // The clip begins at the playhead, given in seconds: frame 36 at 24 frames a second is 1.5.
    EXPECT_FLOAT_EQ(clip.clipdata().begin(), 1.5f);
    // The clip data is itself a packed message inside the operation and needs a second unpacking
    // to reach the type and the path.
    const auto data = Unpack<pb::AnimationClipExt>(clip.clipdata().clipdata());
    EXPECT_EQ(data.cliptype(), pb::AnimationClipExt::Kuvo);
    EXPECT_EQ(data.clippath(), PanPath());
    // Cleared after the command was queued, so that the track refresh heard below comes from
    // carrying it out.
    posted.clear();
    RunSeconds(0.1);
    EXPECT_TRUE(Heard("TIME_LINE_TRACK_PANEL_REFRESH"));
    EXPECT_THAT(Labels(4), ElementsAre("pan"));
}

TEST_F(CameraMoves, APresetGoesToTheCurrentCameraWhateverElseIsSelectedAndNowhereWithoutOne) {
    Tap("pan");
    // The camera gives up the selection, as when a note takes it; the camera's rows stay.
    Ring::Get().GetGoEntity<SelectedTarget>()->RemoveEComponent<SelectedTarget>();
    RunFrames(2);
    ASSERT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
    Tap("使用");
    const auto use = LastQueued<pb::AnimationOperation>();
    EXPECT_EQ(use.type(), pb::AnimationOperation::UseClip);
    // Nothing is selected any more, so this index can only come from the page's current camera.
    EXPECT_EQ(use.index(), e2);
    EXPECT_EQ(use.clippath(), PanPath());

    // The function returns a reference, so this assignment takes the current camera away from the
    // page itself. After that, neither using the move nor adding it to the timeline may queue a
    // command.
    KuvoLab::BMCameraInfo::curCameraNode() = nullptr;
    queued.clear();
    Tap("使用");
    Tap("添加到");
    Tap("时间线");
    EXPECT_THAT(QueuedMethods(), IsEmpty());
}

TEST_F(CameraMoves, DeletingAPresetRemovesItsFileAndUnchoosingItRemovesItsActions) {
    Tap("pan");
    // The second tap on the same preset takes the choice back, which removes the action row and
    // empties the stored path.
    Tap("pan");
    EXPECT_FALSE(Row(5));
    EXPECT_FALSE(Manager()->pages->bMCameraInfo.objPath);

    Tap("pan");
    Tap("删除", 2);  // The right-hand one; the left bar has one too.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "pan.bytes"));
    EXPECT_THAT(Labels(4), IsEmpty()) << "the deleted move is no longer offered";
    EXPECT_FALSE(Row(5)) << "nor are its actions";
    EXPECT_FALSE(Manager()->pages->bMCameraInfo.objPath);
}

class CameraListRows : public CameraPageTest {};

TEST_F(CameraListRows, NewCamerasRebuildTheListOnceAndTheRightClickRowCopiesTheCurrentOne) {
    Tap("摄像机");
    Tap("新建");
    EXPECT_THAT(Labels(2), ElementsAre("标准摄像机", "目标摄像机"));
    Tap("目标摄像机");
    EXPECT_TRUE(LastQueued<pb::CreateCamera>().istargetcamera());
    RunSeconds(0.1);
    EXPECT_THAT(Labels(1), Contains("摄像机3"));
    EXPECT_TRUE(Heard("CAMERA_LIST_CHANGE_BY_UI"));

    Tap("摄像机2");
    Tap("右键");
    EXPECT_THAT(Labels(2), ElementsAre("复制", "粘贴", "删除", "重命名", "动画", "切换至该视图"));
    TapIn(2, "复制");
    RunSeconds(0.1);
    // Three cameras from the fixture, the target camera created above and the copy make five.
    EXPECT_EQ(Ring::Get().Collect<ArchiveCamera>().size(), 5u);
    EXPECT_THAT(Labels(1), Contains("摄像机4"));

    queued.clear();
    Tap("右键");
    TapIn(2, "粘贴");
    // A paste must not remove the current camera, though the delete button is its neighbour in the
    // row.
    EXPECT_THAT(QueuedMethods(), Not(Contains("DelObject")));
    EXPECT_EQ(LastFeedback(), "点击底部关系菜单：右键粘贴");
}

TEST_F(CameraListRows, TheViewFunctionsSelectCopyOrCaptureTheViewCamera) {
    Tap("摄像机");
    Tap("视图功能");
    EXPECT_THAT(Labels(2), ElementsAre("选定视图", "新建视图", "快照视图", "显示类型", "Mini类型"));
    // Each runs in a later frame, and a selection rebuilds the rows: the row is opened again for each.
    Tap("快照视图");
    EXPECT_EQ(LastQueued<pb::ViewOperation>().operation(), pb::ViewOperation::CopyView);
    Tap("视图功能");
    Tap("选定视图");
    // The fixture set c_2 as the view camera and left nothing selected, so e2 here shows that the
    // view's camera was picked.
    EXPECT_EQ(LastQueued<pb::SelectObject>().object(), e2);
    Tap("视图功能");
    Tap("新建视图");
}

}  // namespace
}  // namespace Kuvo3
