// The assist page driven by taps and typing: the default view's aids, the clipping planes and their undo, the mask
// frame, the 3D notes, the locators and the gizmo's switches.

#include "ui/pages/assist/assist_pages.h"

#include <gmock/gmock.h>

#include "animation/keys/anim_com.h"
#include "core/world/world.h"
#include "devtools/host/ui_probe.h"
#include "platform/canvas/frame_rate_overlay.h"
#include "platform/canvas/text_input.h"
#include "scene/cameras/archive_camera.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/page_test.h"
#include "ui/widgets/composites/text_widgets.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr ButtonState kOff = ButtonState::UnSelected, kOn = ButtonState::Selected;

// Every test here starts with the assist category already open, so its first tap lands on that
// page's own rows. Taps queue commands, and the tests run frames before they look for the effect
// in the scene.
class AssistPage : public PageTest {
protected:
    AssistPage() { TapCategory("辅助工具"); }

    // Reads the last mask command the page sent, not the camera's record, so a choice can be
    // checked before any frame runs. It throws when nothing was sent, since back() on an empty
    // list is undefined.
    pb::CameraHollowOutMask Mask() const {
        const auto masks = All<pb::CameraHollowOutMask>(pb::Command::SetCameraHollowOutMask);
        if (masks.empty()) throw Error("No mask was sent");
        return masks.back();
    }
    // This is the live record, not a copy, so each call shows what the commands have done by then.
    static pb::CameraNode& DefaultView() { return *World::Com<CameraCom>()->GetDefaulCameraNode(); }
};

TEST(MaskRatio, TheStartingChoiceFollowsTheFramesProportions) {
    struct Case {
        float w, h;
        const char* ratio;
    };
    // Orientation doesn't matter: 1080x1920 gives the same choice as 1920x1080. 1400/1000 is 1.4,
    // which is 7:5, and 1250/1000 is 1.25, which is 5:4. 1200/1000 is 1.2, which matches no listed
    // ratio and falls back to the square, as does a frame of size zero.
    for (const Case& c :
         {Case{1920, 1080, "16:9"}, Case{1080, 1920, "16:9"}, Case{1400, 1000, "7:5"}, Case{1333, 1000, "4:3"},
          Case{1250, 1000, "5:4"}, Case{1200, 1000, "正方形"}, Case{0, 0, "正方形"}}) {
        EXPECT_EQ(KuvoLab::BottomMenuAssistInfo::RatioOf(c.w, c.h), c.ratio) << c.w << "x" << c.h;
    }
}

TEST_F(AssistPage, TheMaskFrameSendsItsWholeStateWithEachChoice) {
    Tap("遮罩门");
    EXPECT_THAT(Labels(3), ElementsAre("关/开", "85", "横向/纵向", "正方形", "16:9", "5:4", "7:5", "4:3"));
    EXPECT_EQ(StateOf(3, "正方形"), kOn);
    EXPECT_EQ(StateOf(3, "关/开"), kOff);

    // A ratio can be chosen while the mask is off. The command still carries the opacity and the
    // off state, so the receiver never has to merge it with an earlier one.
    Tap("16:9");
    auto mask = Mask();
    EXPECT_EQ(mask.index(), 0);
    EXPECT_EQ(mask.w(), 16);
    EXPECT_EQ(mask.h(), 9);
    EXPECT_EQ(mask.opacity(), 85);
    EXPECT_FALSE(mask.ison());

    // The turn swaps the sides of the current choice, 16 by 9 into 9 by 16, and lasts through
    // later choices: 4:3 then goes out 3 wide, and 4 wide again after the second turn.
    Tap("横向/纵向");
    mask = Mask();
    EXPECT_EQ(mask.w(), 9);
    EXPECT_EQ(mask.h(), 16);
    Tap("4:3");
    EXPECT_EQ(Mask().w(), 3) << "portrait keeps the choice upright";
    Tap("横向/纵向");
    EXPECT_EQ(Mask().w(), 4);

    Tap("关/开");
    EXPECT_TRUE(Mask().ison());
    RunFrames(2);
    EXPECT_TRUE(DefaultView().maskison());
    EXPECT_EQ(DefaultView().maskwidth(), 4);
}

TEST_F(AssistPage, ClippingPlanesUseTheCamerasScaleAndAreUndone) {
    TapRow(1, "视图");
    TapRow(3, "截面");
    // The first switch, field and key belong to the near plane and the next three to the far
    // plane. A field's label starts with its current value, so it changes with each edit.
    EXPECT_THAT(Labels(4), ElementsAre("开关", "0/0/100", "key", "开关", "50/0/100", "key", "重置"));

    // The field is picked by its current text, which works because the two planes start at
    // different values, 0 and 50.
    FillRow(4, "0/0/100", "5");
    auto near = LastQueued<pb::EditCameraNode>();
    EXPECT_EQ(near.ctype(), pb::EditCameraNode::DefaultView);
    EXPECT_EQ(near.opertype(), pb::EditCameraNode::SetNearPlan);
    EXPECT_EQ(near.optvalue(), 5);
    RunFrames(2);
    EXPECT_EQ(DefaultView().near(), 5);

    Queue(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
    RunFrames(2);
    EXPECT_EQ(DefaultView().near(), 0) << "the record was the command's to change, so undo gives the old value back";

    // A near setting past the far one takes the far one along.
    queued.clear();
    // Finding the field as "0/0/100" again relies on the undo above having brought the row's text
    // back along with the record.
    FillRow(4, "0/0/100", "80");
    const auto pushed = All<pb::EditCameraNode>();
    ASSERT_GE(pushed.size(), 2u);
    // Only the last two commands are compared, so any that the typing sends earlier don't matter.
    // The order does: near goes first, then the far plane that it pushed from 50 to 80.
    const pb::EditCameraNode& near80 = pushed[pushed.size() - 2];
    const pb::EditCameraNode& far80 = pushed.back();
    EXPECT_EQ(std::tuple(near80.opertype(), near80.optvalue()), std::tuple(pb::EditCameraNode::SetNearPlan, 80.0f));
    EXPECT_EQ(std::tuple(far80.opertype(), far80.optvalue()), std::tuple(pb::EditCameraNode::SetFarPlan, 80.0f));
    EXPECT_THAT(Labels(4), ElementsAre("开关", "80/0/100", "key", "开关", "80/0/100", "key", "重置"));
    RunFrames(2);
    EXPECT_EQ(DefaultView().far(), 80);
    queued.clear();
    TapRow(4, "重置");
    const auto planes = All<pb::EditCameraNode>();
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_EQ(planes[0].opertype(), pb::EditCameraNode::SetNearPlan);
    EXPECT_EQ(planes[0].optvalue(), ArchiveCamera::kNewNear);
    EXPECT_EQ(planes[1].opertype(), pb::EditCameraNode::SetFarPlan);
    EXPECT_EQ(planes[1].optvalue(), ArchiveCamera::kNewFar);
    RunFrames(2);
    EXPECT_EQ(DefaultView().far(), 50);
}

TEST_F(AssistPage, AClippingPlaneKeyGoesOnTheCameraLookedThrough) {
    TapRow(1, "视图");
    TapRow(3, "截面");
    posted.clear();
    // The row has two buttons labelled "key"; the 2 takes the second, which belongs to the far
    // plane. That is why cam_rear gets a key and cam_near must not.
    TapRow(4, "key", 2);
    const Ref<ArchiveCamera> camera = CameraCom::FindCamera(World::Com<CameraCom>()->curVCameraId);
    ASSERT_TRUE(camera);
    const Ref<AnimCom> animation = camera->GetComponent<AnimCom>();
    ASSERT_TRUE(animation);
    EXPECT_TRUE(animation->HasKey("cam_rear"));
    EXPECT_FALSE(animation->HasKey("cam_near"));
    EXPECT_TRUE(Heard("TIME_LINE_PANEL_REFRESH"));
}

TEST_F(AssistPage, AGridToggleChangesOneBit) {
    const int before = DefaultView().gridstate();
    TapRow(1, "视图");
    TapRow(3, "网格");
    EXPECT_THAT(Labels(4), ElementsAre("X轴开关", "Y轴开关", "Z轴开关"));
    // Bit value 2 is the Y axis. The toggle sends the whole state with that bit flipped, so a
    // state of 7 would go out as 5 and the X and Z bits keep their values.
    const bool yOn = (before & 2) != 0;
    EXPECT_EQ(StateOf(4, "Y轴开关"), yOn ? kOn : kOff);
    TapRow(4, "Y轴开关");
    EXPECT_EQ(LastQueued<pb::EditCameraNode>().opertype(), pb::EditCameraNode::SetGridState);
    EXPECT_EQ(static_cast<int>(LastQueued<pb::EditCameraNode>().optvalue()), before ^ 2);
    // Tapping the open entry a second time closes it, which empties the row below.
    TapRow(3, "网格");
    EXPECT_TRUE(Labels(4).empty());
}

TEST_F(AssistPage, TheFrameRateOverlayShowsAndHides) {
    TapRow(1, "视图");
    TapRow(3, "显示");
    EXPECT_EQ(StateOf(4, "消耗详情"), kOff);
    queued.clear();
    TapRow(4, "消耗详情");
    EXPECT_TRUE(platform::FrameRateOverlay::IsShown());
    RunSeconds(0.6);
    EXPECT_THAT(platform::FrameRateOverlay::ShownText(), testing::HasSubstr("FPS"));
    EXPECT_THAT(queued, IsEmpty()) << "no command for the overlay";
    TapRow(4, "消耗详情");
    EXPECT_FALSE(platform::FrameRateOverlay::IsShown());
    // 30 frames in 0.5 seconds are 60 per second, and 0.5 s / 30 is 16.7 ms a frame.
    EXPECT_EQ(platform::FrameRateOverlay::Describe(30, 0.5), "60.0 FPS  16.7 ms");
}

TEST_F(AssistPage, ShortcutAndFramingViewsAddressTheDefaultView) {
    TapRow(1, "视图");
    TapRow(3, "快捷");
    TapRow(4, "快捷视图");
    TapRow(5, "前视图");
    const auto view = LastQueued<pb::SetCameraShortcutViewType>();
    EXPECT_EQ(view.stype(), pb::FrontView);
    EXPECT_EQ(view.targetindex(), 0);
    TapRow(4, "框显视图");
    TapRow(5, "框显全部");
    EXPECT_EQ(LastQueued<pb::UpdateBoxShow>().cname(), "c_0");
    EXPECT_EQ(LastQueued<pb::UpdateBoxShow>().stype(), pb::UpdateBoxShow::All);
    TapRow(5, "框显脸部");
    EXPECT_EQ(LastQueued<pb::UpdateBoxShow>().index(), -1) << "without a selected figure, the nearest face";

    // Selecting a figure rebuilds the rows; the framing then names it.
    const int figure = AddFigure();
    Select(figure);
    // The click is posted with its path through the rows, joined by underscores, so the test
    // needn't tap its way down again after the selection rebuilt them.
    EventManager::Post(KuvoLab::PageRows::Clicks(KuvoLab::BottomMenuAssistInfo::viewKey), true,
                       std::any(std::string("快捷_框显视图_框显脸部")));
    const auto frame = LastQueued<pb::UpdateBoxShow>();
    EXPECT_EQ(frame.stype(), pb::UpdateBoxShow::Face);
    EXPECT_EQ(frame.index(), figure);
}

// ---- Notes

class NotesPage : public AssistPage {
protected:
    NotesPage() {
        // Notes belong to the default view, and exist as objects only while it is looked through.
        Tap("3D注解");
    }
    // Taps the middle of the text field to focus it, then types one byte at a time. The text must
    // therefore be ASCII: a Chinese character would be split into broken pieces.
    void TypeIntoNote(std::string_view text) {
        const Ref<KuvoLab::ButtonGroup> row = Bar().BottomRow(3);
        for (const Ref<BaseButtonCombine>& combine : *row->combinesList) {
            if (const auto area = combine.As<KuvoLab::TextArea>()) {
                KuvoLab::UiProbe::FeedTap(area->textArea->GetComponent<RectTransform>()->WorldRect().Center());
                RunFrames(2);
                for (const char c : std::string(text)) Type(std::string(1, c));
                return;
            }
        }
        throw Error("Row 3 holds no note text");
    }
};

TEST_F(NotesPage, ANewNoteIsChosenAndEveryKeystrokeIsStored) {
    EXPECT_THAT(Labels(3), ElementsAre("新建注解", "刷新注解", "删除注解"));
    EXPECT_EQ(StateOf(3, "删除注解"), ButtonState::Disable);

    Tap("新建注解");
    const auto created = LastQueued<pb::OperNote3D>();
    EXPECT_EQ(created.opertype(), pb::OperNote3D::Create);
    EXPECT_EQ(created.cameraindex(), 0) << "the number of c_0";
    EXPECT_EQ(created.title(), "1");
    EXPECT_EQ(created.des(), "");
    RunSeconds(0.1);
    EXPECT_EQ(StateOf(4, "注解1"), kOn);
    EXPECT_EQ(StateOf(3, "删除注解"), ButtonState::Enable);

    queued.clear();
    TypeIntoNote("ab");
    const auto edits = All<pb::OperNote3D>();
    // Each keystroke sends one command with the whole text so far, not just the new letter.
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].des(), "a");
    EXPECT_EQ(edits[1].des(), "ab");
    EXPECT_EQ(edits[1].title(), "1");

    Tap("新建注解");
    EXPECT_EQ(LastQueued<pb::OperNote3D>().title(), "2");
}

TEST_F(NotesPage, ChineseNotesAreStoredAsTypedAndOverlongOnesAreRefused) {
    Tap("新建注解");
    RunSeconds(0.1);
    queued.clear();
    // Posts the text event directly, since the typing helper can't feed multi-byte characters. The
    // empty text that follows must be stored too, as that is how a note is cleared.
    EventManager::Post(KuvoLab::PageRows::Texts(KuvoLab::BottomMenuAssistInfo::textAreaKey), std::string("人物在左"),
                       std::any(std::string("3DText")));
    EventManager::Post(KuvoLab::PageRows::Texts(KuvoLab::BottomMenuAssistInfo::textAreaKey), std::string(),
                       std::any(std::string("3DText")));
    const auto edits = All<pb::OperNote3D>();
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].des(), "人物在左");
    EXPECT_EQ(edits[1].des(), "");

    std::string tooLong;
    // The <= makes the text one character longer than the limit, the shortest that must be
    // refused: no command goes out and a message tells the user.
    for (size_t i = 0; i <= KuvoLab::BottomMenuAssistInfo::kMaxNoteLength; ++i) tooLong += "字";
    queued.clear();
    EventManager::Post(KuvoLab::PageRows::Texts(KuvoLab::BottomMenuAssistInfo::textAreaKey), tooLong,
                       std::any(std::string("3DText")));
    EXPECT_THAT(All<pb::OperNote3D>(), IsEmpty());
    EXPECT_THAT(LastMessage(), testing::HasSubstr("注解不能超过"));
}

TEST_F(AssistPage, ANewLocatorIsListedAndChosenFromTheList) {
    Tap("定位器");
    EXPECT_THAT(Labels(3), ElementsAre("新建定位"));
    EXPECT_TRUE(Labels(4).empty());
    Tap("新建定位");
    EXPECT_EQ(LastQueued<pb::OperLocator>().opertype(), pb::OperLocator::Add);
    // Row 4 lists locators that exist in the scene, so the queued command needs time to run before
    // the new one shows.
    RunSeconds(0.1);
    EXPECT_THAT(Labels(4), ElementsAre("定位器0"));
    queued.clear();
    Tap("定位器0");
    EXPECT_GT(LastQueued<pb::SelectObject>().object(), 0);
}

TEST_F(AssistPage, UniformScaleMarksEveryObjectAndSendsNothing) {
    // The box is added before the switches are tapped, to show that they reach objects already in
    // the scene as well as the global flags.
    const int box = AddBox();
    Tap("辅助控制");
    EXPECT_THAT(Labels(2), ElementsAre("等比位移", "等比旋转", "等比缩放"));
    queued.clear();
    Tap("等比缩放");
    Tap("等比旋转");
    Tap("等比位移");
    EXPECT_TRUE(World::Com<ModelSublineCom>()->isGlobalUniformScale);
    EXPECT_TRUE(World::Com<ModelSublineCom>()->isGlobalUniformRotate);
    EXPECT_TRUE(World::Com<ModelSublineCom>()->isGlobalUniformMove);
    EXPECT_TRUE(Ring::Get().GetGoEntity(box)->GetObject().GetComponent<ArchiveBase>()->tranInfo->isuniformscale());
    EXPECT_THAT(queued, IsEmpty());
}

}  // namespace
}  // namespace Kuvo3
