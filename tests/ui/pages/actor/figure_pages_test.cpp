// The hand gesture, expression and animation pages on a selected figure, driven by taps.

#include <filesystem>

#include "actor/asset/package_records.h"
#include "animation/keys/anim_com.h"
#include "animation/recording/record_com.h"
#include "common/models/anim_model.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/picture.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "ui/coordinator/menu_pages.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_test.h"
#include "ui/pages/page_rows.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

class FigurePages : public BottomMenuTest {
protected:
    /// Opens a folder or package button and waits for the row below `row`.
    void Open(std::string_view label, int row, int nth = 0) {
        Tap(label, nth);
        RunUntil([row] { return !Buttons(row + 1).empty(); }, label);
        RunFrames(1);
    }

    /// Selects a new figure and opens the recording rows of its own animation "walk1", the recorder's settings reset.
    RecordSettings& OpenTheRecordingOfAnOwnAnimation() {
        Select(AddFigure());
        pb::KuvoAnim walk;
        walk.set_animname("walk1");
        WriteFile(WithFolderCreated(DataFolder() / "self/ActorAnim/walk1.bytes"), walk.SerializeAsString());
        RecordSettings& settings = RecordCom::Settings();
        settings = {};
        TapCategory("动画");
        Tap("自制");
        Tap("walk1");
        Tap("录制动画");
        return settings;
    }
};

TEST_F(FigurePages, AOneHandGestureGoesOnThePalmOfItsHand) {
    Select(AddFigure());
    TapCategory("手势");
    Open("已购", 1);
    Open("单手", 2);
    EXPECT_THAT(Labels(3), ElementsAre("基础手势", "右手手势"));
    Open("基础手势", 3);
    EXPECT_THAT(Labels(4), ElementsAre("手势"));
    Open("手势", 4, 1);  // The category of row 0, lower down, has the same label.
    // Each card names its shape.
    EXPECT_THAT(Labels(5), ElementsAre("放松", "并拢", "张开", "握拳", "抓握", "指向", "剪刀手", "点赞"));
    for (const auto& button : Buttons(5)) {
        const auto view = button->GetComponent<KuvoLab::BaseButtonView>();
        EXPECT_TRUE(view->image && view->image->texture) << button->GetName() << " shows its hand";
    }
    // Seven gestures are wider than a phone: the row is scrolled to its end first.
    Drag("握拳", std::vector<Vec2>(12, Vec2{-60, 0}));
    RunFrames(30);
    queued.clear();
    messages.clear();
    Tap("剪刀手");
    const auto play = LastQueued<pb::PlayPose>();
    EXPECT_EQ(play.pose(), "victory");
    EXPECT_EQ(play.id(), "hand_basic");
    EXPECT_EQ(play.type(), pb::PlayPose::LeftPalm);
    EXPECT_EQ(play.htype(), pb::PlayPose::Left);
    EXPECT_THAT(messages, testing::Contains(testing::HasSubstr("剪刀手（左手）"))) << "the line says which hand";
    EXPECT_THAT(Labels(6), ElementsAre("使用", "预览", "加载道具", "预览中\n使用保留", "复制", "删除", "刷新"));
    EXPECT_EQ(StateOf(6, "刷新"), ButtonState::Disable) << "only an own hand pose is refreshed";

    // The right-hand package sends the other palm.
    Open("右手手势", 3);
    Open("手势", 4, 1);
    Drag("握拳", std::vector<Vec2>(12, Vec2{-60, 0}));
    RunFrames(30);
    Tap("剪刀手");
    EXPECT_EQ(LastQueued<pb::PlayPose>().type(), pb::PlayPose::RightPalm);
}

// A person posing one arm means that arm's hand, whichever package the shape comes from; the line says which.
TEST_F(FigurePages, AGestureGoesToTheHandOfTheArmBeingPosed) {
    Select(AddFigure());
    RunFrames(10);
    const OptModelIkCom& handles = *World::Com<OptModelIkCom>();
    // A tap on the handle of her right hand picks it, as a person posing that arm does.
    const auto hand = std::ranges::find_if(handles.fkPoints, [](const Shared<BonePoint>& point) {
        return point->optType != OptType::FK && point->ikType == IKtype::RightHand;
    });
    ASSERT_NE(hand, handles.fkPoints.end());
    const Vec3 onScreen = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint((*hand)->tran->Position());
    KuvoLab::UiProbe::FeedTap({onScreen.x, onScreen.y});
    RunFrames(4);
    ASSERT_FALSE(handles.curSelectBones.empty()) << "the handle of her hand is selected";

    TapCategory("手势");
    Open("已购", 1);
    Open("单手", 2);
    Open("基础手势", 3);
    Open("手势", 4, 1);
    queued.clear();
    messages.clear();
    Tap("握拳");
    const auto play = LastQueued<pb::PlayPose>();
    EXPECT_EQ(play.pose(), "fist");
    EXPECT_EQ(play.type(), pb::PlayPose::RightPalm) << "the left package's shape goes to the hand being posed";
    EXPECT_EQ(play.htype(), pb::PlayPose::Right);
    EXPECT_THAT(messages, testing::Contains(testing::HasSubstr("握拳（右手）")));
}

// A shape for both hands is tried on; the first hand chosen keeps it and ends the preview, and the row then says so;
// a hand chosen after that puts the shape on that hand alone.
TEST_F(FigurePages, TheFirstHandChosenKeepsABothHandsPreviewAndTheRowShowsItEnded) {
    Select(AddFigure());
    TapCategory("手势");
    Open("已购", 1);
    Open("单手", 2);
    Open("基础手势", 3);
    Open("手势", 4, 1);
    KuvoLab::BMActorGestureInfo& page = Manager()->pages->bMActorGestureInfo;
    ASSERT_TRUE(page.poseLib);
    page.poseLib->poseType = PoseType::BothHands;  // The same shapes, as a package made for both hands.
    Tap("握拳");
    EXPECT_EQ(LastQueued<pb::PlayPose>().type(), pb::PlayPose::BothHands);
    EXPECT_THAT(Labels(6), ElementsAre("使用至", "预览", "预览中\n选手保留"));
    Tap("使用至");
    EXPECT_THAT(Labels(7), ElementsAre("右手", "左手", "双手", "右手掌", "左手掌"));

    queued.clear();
    Tap("右手");
    EXPECT_THAT(QueuedMethods(), ElementsAre("SetIsPreviewPose"));
    EXPECT_EQ(LastQueued<pb::SetIsPreviewPose>().viewstate(), pb::SetIsPreviewPose::StopByUse);
    EXPECT_THAT(Labels(6), ElementsAre("使用至", "预览")) << "the preview is over";
    EXPECT_EQ(StateOf(6, "预览"), ButtonState::UnSelected);
    EXPECT_THAT(Labels(7), ElementsAre("右手", "左手", "双手", "右手掌", "左手掌")) << "the hands stay";

    queued.clear();
    Tap("左手");
    EXPECT_THAT(QueuedMethods(), ElementsAre("PlayPose"));
    EXPECT_EQ(LastQueued<pb::PlayPose>().type(), pb::PlayPose::LeftHand);
}

// Closing a preview of an own hand pose leaves the hand as it was before: nothing is loaded again.
TEST_F(FigurePages, ClosingAnOwnHandPreviewDoesNotApplyItAgain) {
    Select(AddFigure());
    pb::Frame hand;
    WriteFile(WithFolderCreated(DataFolder() / "self/RightHand/peace.bytes"), hand.SerializeAsString());
    TapCategory("手势");
    Tap("自制");
    Tap("右手");
    EXPECT_THAT(Labels(3), ElementsAre("peace"));
    queued.clear();
    Tap("peace");
    EXPECT_EQ(LastQueued<pb::LoadKuvoPose>().opertarget(), pb::LoadKuvoPose::RightHand);
    // Below the list in row 3.
    EXPECT_THAT(Labels(4), ElementsAre("使用", "预览", "加载道具", "预览中\n使用保留", "复制", "删除", "刷新"));
    EXPECT_EQ(StateOf(4, "刷新"), ButtonState::UnSelected);
    queued.clear();
    messages.clear();
    Tap("预览");
    EXPECT_THAT(QueuedMethods(), ElementsAre("SetIsPreviewPose"));
    RunSeconds(0.1);
    EXPECT_THAT(messages, testing::Contains("已放弃预览的手势，人物回到预览前的样子"));
    TapCategory("动作");
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("LoadKuvoPose")));
}

TEST_F(FigurePages, TheBaseBodysOwnExpressionsApplyByGroup) {
    Select(Add<ArchiveActor, pb::AddActor>("ch/ch_vriod_002"));
    TapCategory("表情");
    Open("自带", 1);
    EXPECT_THAT(Labels(2), ElementsAre("喜", "怒", "哀", "惊"));
    Tap("喜");
    EXPECT_THAT(Labels(3), ElementsAre("微笑", "开心", "眨眼"));
    queued.clear();
    Tap("眨眼");
    const auto play = LastQueued<pb::PlayPose>();
    EXPECT_EQ(play.id(), "face_ch_vriod_002");
    EXPECT_EQ(play.pose(), "wink");
    EXPECT_EQ(play.type(), pb::PlayPose::PoseFace);
    EXPECT_TRUE(std::filesystem::exists(play.path()));
}

// A CC body has no set of its own; the general set of its kind applies, each expression shown by its picture.
TEST_F(FigurePages, ACcBodyTakesTheGeneralExpressionsOfItsKind) {
    Select(Add<ArchiveActor, pb::AddActor>("ch/ch_cc_001"));
    TapCategory("表情");
    Open("已购", 1);
    EXPECT_THAT(Labels(2), ElementsAre("喜", "怒", "哀", "惊"));
    Tap("喜");
    RunUntil(
        [] {
            const auto buttons = Buttons(3);
            return !buttons.empty() && std::ranges::all_of(buttons, [](const auto& button) {
                const auto view = button->template GetComponent<KuvoLab::BaseButtonView>();
                return view && view->image && view->image->texture;
            });
        },
        "each expression's picture");
    queued.clear();
    Tap("微笑");
    const auto play = LastQueued<pb::PlayPose>();
    EXPECT_EQ(play.id(), "face_iclone");
    EXPECT_EQ(play.pose(), "smile");
}

TEST_F(FigurePages, AFigureWithoutExpressionsGetsATipAndARowThatSaysSo) {
    Select(AddFigure());
    TapCategory("表情");
    Tap("自带");
    RunFrames(5);
    EXPECT_THAT(Labels(2), ElementsAre(std::string(PageRows::kEmptyShelf)));
    EXPECT_EQ(LastMessage(), "这个角色没有自带的表情") << "in the user's words, without the package's id";
    TakeErrors();
}

// The figure's own animations are the packages made for it, and only those.
TEST_F(FigurePages, AFiguresOwnAnimationsAreThoseMadeForIt) {
    Select(AddFigure());
    TapCategory("动画");
    Tap("自带");
    RunUntil([] { return !Labels(2).empty(); }, "the figure's own packages");
    EXPECT_THAT(Labels(2), ElementsAre("自带动作"));
    Tap("自带动作");
    RunUntil([] { return !Labels(3).empty(); }, "the package's clips");
    EXPECT_THAT(Labels(3), ElementsAre("挥手", "走路"));
}

TEST_F(FigurePages, ALibraryAnimationOfTheStarterSetBecomesAClip) {
    const int figure = AddFigure();
    Select(figure);
    TapCategory("动画");
    Tap("已购");
    RunUntil([] { return !Labels(2).empty(); }, "the animation packages");
    EXPECT_THAT(Labels(2), ElementsAre("基础动作"));
    Tap("基础动作");
    RunUntil([] { return !Labels(3).empty(); }, "the package's clips");
    EXPECT_THAT(Labels(3), ElementsAre("挥手", "走路"));
    Tap("挥手");
    queued.clear();
    Tap("添加片段");
    const auto clip = LastQueued<pb::TimelineClipOperation>();
    EXPECT_EQ(clip.objindex(), figure);
    EXPECT_EQ(clip.clipdata().clipname(), "挥手");
    pb::AnimationClipExt ext;
    ASSERT_TRUE(clip.clipdata().clipdata().UnpackTo(&ext));
    EXPECT_EQ(ext.clipanim().animname(), "wave");
    EXPECT_GT(ext.clipanim().node_data_size(), 0);
}

// A package's camera animation goes on a camera made for it, as a clip or as keys.
TEST_F(FigurePages, ALibraryCameraAnimationGoesOnANewCamera) {
    Select(AddFigure());
    TapCategory("动画");
    Tap("已购");
    RunUntil([] { return !Labels(2).empty(); }, "the animation packages");
    Tap("基础动作");
    RunUntil([] { return !Labels(3).empty(); }, "the package's clips");
    Tap("挥手");
    // The starter set has no camera animation: the package's clip gets one.
    KuvoLab::BMActorAnimInfo& page = Manager()->pages->bMActorAnmiInfo;
    pb::KuvoAnim sweep;
    sweep.set_animname("sweep");
    sweep.set_totaltime(1);
    pb::KuvoCurve& slide = *sweep.add_node_data()->mutable_curve()->Add();
    slide.set_channelname("localPosition.x");
    for (const float time : {0.0f, 1.0f}) {
        pb::KuvoKeyframe& key = *slide.add_framelist();
        key.set_time(time);
        key.set_value(time * 2);
    }
    sweep.mutable_node_data(0)->set_relatepath("root");
    for (auto& clip : *page.curAnimCollection.mutable_collection()) {
        auto& cam = *clip.mutable_value()->add_anims();
        cam.set_key("cam");
        *cam.mutable_value() = sweep;
    }

    queued.clear();
    Tap("添加片段");
    const Ref<ArchiveCamera> made = CameraCom::FindCamera(2);
    ASSERT_TRUE(made);
    EXPECT_EQ(LastQueued<pb::TimelineClipOperation>().objindex(), made->index) << "the clip is the new camera's";

    Tap("添加曲线");
    const Ref<ArchiveCamera> next = CameraCom::FindCamera(3);
    ASSERT_TRUE(next);
    const Ref<AnimCom> keys = next->GetComponent<AnimCom>();
    EXPECT_TRUE(keys) << "the keys are the new camera's";
}

TEST_F(FigurePages, AnOwnAnimationBecomesAClipAtThePlayhead) {
    const int figure = AddFigure();
    Select(figure);
    pb::KuvoAnim walk;
    walk.set_animname("walk1");
    WriteFile(WithFolderCreated(DataFolder() / "self/ActorAnim/walk1.bytes"), walk.SerializeAsString());
    WriteFile(DataFolder() / "self/ActorAnim/broken.bytes", std::string("\xff\xff\x01", 3));
    AnimModel::Instance().TimeLine_Frame = 36;
    TapCategory("动画");
    Tap("自制");
    EXPECT_THAT(Labels(2), ElementsAre("walk1")) << "a damaged file is left out";
    Tap("walk1");
    EXPECT_THAT(Labels(3), ElementsAre("使用", "删除", "添加到", "录制动画"));
    Tap("添加到");
    posted.clear();
    queued.clear();
    Tap("片段");
    const auto clip = LastQueued<pb::TimelineClipOperation>();
    EXPECT_EQ(clip.opertype(), pb::TimelineClipOperation::Add);
    EXPECT_EQ(clip.objindex(), figure);
    EXPECT_EQ(clip.tracktype(), pb::AnimationTrack);
    EXPECT_EQ(clip.clipindex(), -1);
    EXPECT_EQ(clip.clipdata().clipname(), "walk1");
    EXPECT_FLOAT_EQ(clip.clipdata().begin(), 1.5f);
    pb::AnimationClipExt ext;
    ASSERT_TRUE(clip.clipdata().clipdata().UnpackTo(&ext));
    EXPECT_EQ(ext.cliptype(), pb::AnimationClipExt::Kuvo);
    EXPECT_EQ(ext.clippath(), (DataFolder() / "self/ActorAnim/walk1.bytes").string());
    RunSeconds(0.1);
    EXPECT_TRUE(Heard("TIME_LINE_TRACK_PANEL_REFRESH"));

    // Deleting takes the file; the list is read again.
    Tap("walk1");
    Tap("删除", 2);  // The top row has one for the figure.
    RunSeconds(0.2);
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "self/ActorAnim/walk1.bytes"));
    EXPECT_THAT(Labels(2), ElementsAre(std::string(PageRows::kEmptyShelf)));
    TakeErrors();
}

TEST_F(FigurePages, AnOwnAnimationsRecordingStepIsAtLeastOne) {
    RecordSettings& settings = OpenTheRecordingOfAnOwnAnimation();
    Tap("录制设置");
    EXPECT_THAT(Labels(LastRow()), ElementsAre("高", "中", "低", "0/0/1000", "50/0/1000", "1/0/1000"));
    const auto step = [](int value) {
        EventManager::Post(PageRows::Values(BMActorAnimInfo::recordValueKey), value, std::any(std::string("帧间隔")));
    };
    step(2);
    EXPECT_EQ(settings.recordFrameSpace, 2);
    step(0);
    EXPECT_EQ(settings.recordFrameSpace, 2) << "the step stays as it was";
    EXPECT_EQ(LastMessage(), "帧间隔至少为1");
    settings = {};
}

// A recording that makes no video says why on the message line, and the row offers no preview to use.
TEST_F(FigurePages, ARecordingThatMakesNoVideoSaysWhy) {
    RecordSettings& settings = OpenTheRecordingOfAnOwnAnimation();
    const auto startRecording = [this] {
        messages.clear();
        Tap("开始录制");
        RunUntil([] { return !World::Com<RecordCom>()->isRecording; }, "the recording");
        RunFrames(2);
        EXPECT_TRUE(Matches("取消").empty()) << "no preview is offered";
    };

    // The recorder's folder cannot be made where a file stands in its way.
    WriteFile(DataFolder() / "videos", "a file, not a folder");
    startRecording();
    EXPECT_EQ(LastMessage(), "录制失败，没有录下视频");
    std::filesystem::remove(DataFolder() / "videos");

    Tap("录制设置");
    Fill("0/0/1000", "60");
    EXPECT_EQ(settings.recordBeginFrame, 60);
    startRecording();
    EXPECT_EQ(LastMessage(), "结束帧须晚于起始帧，没有可录的帧");
    settings = {};

    // While another recording runs, the tap is answered at once.
    World::Com<RecordCom>()->Record(home.Path() / "film.mp4", [](bool, const std::string&) {});
    ASSERT_TRUE(World::Com<RecordCom>()->isRecording);
    messages.clear();
    Tap("开始录制");
    EXPECT_EQ(LastMessage(), "正在录制，请等它录完");
    RunUntil([] { return !World::Com<RecordCom>()->isRecording; }, "the other recording");
    TakeErrors();
}

// The square frame of a recording goes when the recording row closes, and the camera has its own mask again, on as
// the user had it.
TEST_F(FigurePages, ClosingTheRecordingGivesTheCameraItsOwnMaskBack) {
    Select(AddFigure());
    pb::KuvoAnim walk;
    walk.set_animname("walk1");
    WriteFile(WithFolderCreated(DataFolder() / "self/ActorAnim/walk1.bytes"), walk.SerializeAsString());
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    cameras->SetHollowOutMaskInside(cameras->curArchive->cameraIndex, 4, 3, 60, true);
    TapCategory("动画");
    Tap("自制");
    Tap("walk1");
    Tap("录制动画");
    EXPECT_EQ(cameras->GetHollowOutMaskByIndex(-1), std::make_tuple(1, 1, 85.0f, true));
    Tap("录制动画");
    EXPECT_EQ(cameras->GetHollowOutMaskByIndex(-1), std::make_tuple(4, 3, 60.0f, true));
}

}  // namespace
}  // namespace Kuvo3
