/*
 * Exercises the hand and foot views from button to result: bone selection, drive sliders, keys,
 * side switching, saved scenes and clip files. One fixture opens either view on a figure and reads
 * its sliders through their common base; a second adds a keyed figure and records the notices
 * shown to the user. The tests show a view, refresh it, switch it to drive mode and then compare
 * what was queued with what the panel displays. Many clear the queue just before the step under
 * test, so that older operations can't satisfy a check.
 */
#include "ui/posing/control_panel_hand_view.h"

#include "animation/curves/animation_curve_data.h"
#include "animation/curves/animation_node.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/canvas/button.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/folders.h"
#include "posing/drives/actor_driver_com.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/posing/control_panel_foot_view.h"
#include "ui/posing/posing_view_test.h"
#include "ui/timeline/time_line_controller.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ControlPanelFootView;
using KuvoLab::ControlPanelHandView;
using KuvoLab::ControlPanelLimbView;
using KuvoLab::ControlPanelSlider;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The helpers take the common base of both views, so a hand and a foot can be read the same way.
class LimbViews : public PosingViewTest {
protected:
    static std::vector<std::string> Titles(const ControlPanelLimbView& view) {
        std::vector<std::string> titles;
        for (const auto& [name, slider] : view.driveButtons) titles.push_back(slider->title->GetText());
        return titles;
    }
    // Walks the sliders in the same order as Titles, so an index means the same drive in both
    // lists.
    static std::vector<std::string> Shown(const ControlPanelLimbView& view) {
        std::vector<std::string> values;
        for (const auto& [name, slider] : view.driveButtons) values.push_back(slider->value->GetText());
        return values;
    }
    void TapAt(Vec2 at) {
        KuvoLab::UiProbe::FeedTap(at);
        RunFrames(2);
    }
    /// A figure's hand panel in drive mode, short enough that its column of sliders has to scroll.
    Ref<ControlPanelHandView> OpenDriveColumn() {
        AddFigure();
        // The explicit size makes the panel too low for ten sliders. The scrolling tests assert
        // that the last one is out of sight, so a taller panel would stop them.
        const Ref<ControlPanelHandView> view = Open<ControlPanelHandView>({700, 620});
        view->Show();
        view->Refresh();
        RunFrames(2);
        Tap("驱动模式");
        RunFrames(2);
        return view;
    }
};

TEST_F(LimbViews, TheRightHandsDrivesPoseTheFingersAndKeyTheirChannel) {
    const Ref<ArchiveActor> figure = AddFigure();
    const Ref<ControlPanelHandView> view = Open<ControlPanelHandView>();
    view->Show();
    view->Refresh();
    RunFrames(2);

    Tap("驱动模式");
    EXPECT_THAT(Titles(*view),
                ElementsAre("握拳", "放松", "爪形", "张开", "拇指", "食指", "中指", "无名指", "小指", "手腕"));

    // The number shows the value less 50: a drive at rest at 0 shows -50, the wrist, at rest at 50, shows 0.
    Fill("-50.00", "-12.2", 5);
    // The last argument of Fill picks the fifth field showing -50.00, which is the thumb. Typing
    // -12.2 means a value of -12.2 + 50 = 37.8; the operation carries whole numbers and so sends
    // 37, while the label keeps -12.20.
    const pb::ActorDriveOperation thumb = LastQueued<pb::ActorDriveOperation>();
    EXPECT_EQ(thumb.objindex(), figure->index);
    EXPECT_EQ(thumb.opername(), "RightHand_拇指");
    EXPECT_EQ(thumb.opervalue(), 37);
    EXPECT_EQ(view->driveButtons.at("拇指")->value->GetText(), "-12.20");

    // Moves the timeline off frame 0, so a key written at a fixed first frame would not pass.
    KuvoLab::AnimModel::Instance().TimeLine_Frame = 12;
    TapAt(view->driveButtons.at("拇指")->keyBtn->GetComponent<RectTransform>()->WorldRect().Center());
    const Ref<AnimCom> animation = figure->GetComponent<AnimCom>();
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->GetKeyIsInAnimFrame(0, "RightHand_拇指", nullptr), std::make_pair(true, true));
    // The drive's curve belongs to the node of the figure's own transform, not to that of a finger
    // bone.
    AnimationNode* node = animation->GetNode(0, figure->GetTransform());
    ASSERT_TRUE(node);
    const AnimationCurveData* curve = node->GetCurveData("RightHand_拇指");
    ASSERT_TRUE(curve);
    // The curve is evaluated by time, so frame 12 is divided by its frame rate. The key holds the
    // full 37.8, not the 37 that was sent to the figure.
    EXPECT_NEAR(curve->Evaluate(12 / curve->frameRate), 37.8f, 1e-3f);
    EXPECT_TRUE(Heard("TIME_LINE_PANEL_REFRESH"));

    // The reset puts every drive of the hand back to rest, and the sliders follow once that has run.
    queued.clear();
    Tap("重置");
    std::vector<std::pair<std::string, int>> sent;
    for (const auto& op : AllOf<pb::ActorDriveOperation>()) sent.emplace_back(op.opername(), op.opervalue());
    // One operation for each of the ten sliders; a drive missed by the reset would leave fewer.
    ASSERT_EQ(sent.size(), 10u);
    for (const auto& [name, value] : sent) {
        EXPECT_TRUE(name.starts_with("RightHand_")) << name;
        EXPECT_EQ(value, name == "RightHand_手腕" ? 50 : 0) << name;
    }
    // The labels are read only after a wait, because the operations go out first and the sliders
    // catch up later.
    RunSeconds(0.3);
    std::vector<std::string> rest(10, "-50.00");
    // The wrist is the last of the ten titles, hence index 9.
    rest[9] = "0.00";
    EXPECT_THAT(Shown(*view), ElementsAreArray(rest));
}

// In a short panel the hand's ten sliders stand in a column that shows only some: a drag brings up the wrist, last,
// and the column stays there rather than springing back. A drag that starts on a slider's track scrolls as well, and
// moves no finger.
TEST_F(LimbViews, ADragThroughTheDriveColumnReachesItsLastSlider) {
    const Ref<ControlPanelHandView> view = OpenDriveColumn();
    // The window is the parent of the sliders' container. It clips the column and carries the
    // ScrollView.
    const RectTransform& window = *view->drivePanelCenter->GetObject().GetComponent<RectTransform>()->Parent();
    const RectTransform& wrist = *view->driveButtons.at("手腕")->GetComponent<RectTransform>();
    const ControlPanelSlider& fist = *view->driveButtons.at("握拳");
    const RectTransform& first = *fist.GetComponent<RectTransform>();
    for (const bool onTrack : {false, true}) {
        SCOPED_TRACE(onTrack ? "from a slider's track" : "from the titles");
        // Each round starts from the top again, since the round before leaves the column at its
        // end. Frames run before the positions are compared.
        window.GetComponent<ScrollView>()->SetNormalizedPosition(1, 1);
        RunFrames(2);
        ASSERT_TRUE(Inside(first, window));
        // Guards the test itself: if the wrist were visible from the start, the check after the
        // drag would prove nothing.
        ASSERT_FALSE(Inside(wrist, window)) << "the panel holds every slider, so there is nothing to scroll";
        const std::string before = fist.value->GetText();
        const Vec3 knob = fist.slider->circle->GetTransform().LocalPosition();
        queued.clear();

        // Without a given point, DragToTheEnd chooses where to start; the second round starts on
        // the fist's track, clear of its knob.
        DragToTheEnd(window, onTrack ? std::optional(OnTrackAwayFromKnob(fist)) : std::nullopt);
        EXPECT_TRUE(Inside(wrist, window));
        // The first slider must have left the window, which shows that the column moved and stayed
        // moved.
        EXPECT_FALSE(Inside(first, window));
        EXPECT_TRUE(AllOf<pb::ActorDriveOperation>().empty());
        EXPECT_EQ(fist.value->GetText(), before);
        EXPECT_EQ(fist.slider->circle->GetTransform().LocalPosition().x, knob.x);
    }
}

// In the column, the slider itself has a drag along its track, one from its knob whichever way it goes, and a tap.
TEST_F(LimbViews, ADriveSliderMovesByADragAlongItsTrackFromItsKnobOrByATap) {
    const Ref<ControlPanelHandView> view = OpenDriveColumn();
    const ControlPanelSlider& fist = *view->driveButtons.at("握拳");
    const Rect track = fist.slider->GetComponent<RectTransform>()->WorldRect();
    // Measured anew on every call, because the knob moves between the checks. The track stays put
    // and is measured once.
    const auto knob = [&] { return fist.slider->circle->GetComponent<RectTransform>()->WorldRect().Center(); };
    // Gives the last value sent, or -1 when nothing was queued. Values here are not negative, so a
    // check for at least 0 tells whether the gesture reached the drive.
    const auto sent = [&] {
        const auto ops = AllOf<pb::ActorDriveOperation>();
        return ops.empty() ? -1 : ops.back().opervalue();
    };

    queued.clear();
    // Ten steps of a twentieth add up to half the track leftwards, so a start at 0.9 ends at 0.4.
    // The small upward part of each step keeps the drag mostly horizontal, and it must still count
    // as the slider's own.
    FingerDrag(OnTrackAwayFromKnob(fist), std::vector<Vec2>(10, Vec2{-track.width / 20, 2}));
    RunFrames(2);
    EXPECT_GE(sent(), 0) << "a drag along the track moves nothing";
    EXPECT_NEAR(knob().x, track.x + 0.4f * track.width, 0.1f * track.width);

    // Straight up from the knob, then along: the knob follows the pointer's place across the track.
    queued.clear();
    // Six steps go 36 units straight up, a direction that would otherwise scroll the column. Four
    // steps of a tenth then carry the knob from about 0.4 to 0.8 of the track.
    std::vector<Vec2> steps(6, Vec2{0, 6});
    steps.insert(steps.end(), 4, Vec2{track.width / 10, 0});
    FingerDrag(knob(), steps);
    RunFrames(2);
    EXPECT_GE(sent(), 0) << "a drag from the knob moves nothing";
    EXPECT_NEAR(knob().x, track.x + 0.8f * track.width, 0.1f * track.width);

    queued.clear();
    // A tap has no path to follow, so the knob has to jump to the place touched, a fifth of the
    // way along.
    TapAt({track.x + 0.2f * track.width, track.Center().y});
    EXPECT_GE(sent(), 0) << "a tap on the track moves nothing";
    EXPECT_NEAR(knob().x, track.x + 0.2f * track.width, 0.1f * track.width);
}

TEST_F(LimbViews, TheSelectToggleLetsTheTimelineMarkThatChannelUntilTheViewHides) {
    AddFigure();
    const Ref<ControlPanelHandView> view = Open<ControlPanelHandView>();
    view->Show();
    view->Refresh();
    Tap("驱动模式");
    // Two toggles are set, to show that the second adds its channel and does not replace the
    // first.
    for (const char* drive : {"拇指", "小指"}) {
        TapAt(view->driveButtons.at(drive)->selectTog->GetComponent<RectTransform>()->WorldRect().Center());
    }
    ASSERT_TRUE(KuvoLab::TimeLineController::showKeyNames());
    // The names carry the side's prefix, as the animation channels do, unlike the bare titles on
    // the sliders.
    EXPECT_THAT(*KuvoLab::TimeLineController::showKeyNames(), ElementsAre("RightHand_拇指", "RightHand_小指"));
    view->Hide();
    EXPECT_TRUE(KuvoLab::TimeLineController::showKeyNames()->empty());
}

TEST_F(LimbViews, AControlTapSelectsItsIKControlOrElseItsBone) {
    AddFigure();
    const Ref<ControlPanelHandView> hand = Open<ControlPanelHandView>();
    hand->Show();
    hand->Refresh();
    RunFrames(2);
    struct Case {
        const char* button;
        const char* sent;
    };
    // Root stands for the hand bone itself, so its button adds nothing to the side's name. Thumb2
    // becomes "fk" + "RightHand" + "Thumb2", and Finger0 takes the "ik" prefix because it has an
    // IK control.
    for (const Case& c :
         {Case{"Root", "fkRightHand"}, Case{"Thumb2", "fkRightHandThumb2"}, Case{"Finger0", "ikRightHandFinger0"}}) {
        Tap(c.button);
        const pb::IKFKOperation select = LastQueued<pb::IKFKOperation>();
        EXPECT_EQ(select.opertype(), pb::IKFKOperation::Select) << c.button;
        EXPECT_EQ(select.ikfkname(), c.sent) << c.button;
        EXPECT_TRUE(select.optbool()) << c.button;
        // The view remembers the button's own name, not the longer one that was sent.
        EXPECT_EQ(hand->curSelectedIKName, c.button);
    }
    // The selection that the rig reports is marked on the side shown only.
    hand->UpdateSelect({"fkRightHand", "ikRightHandFinger0", "fkLeftHandThumb1"});
    EXPECT_EQ(hand->buttonDic.at("Root")->curState, KuvoLab::ButtonState::Selected);
    EXPECT_EQ(hand->buttonDic.at("Finger0")->curState, KuvoLab::ButtonState::Selected);
    // The left thumb was reported, but the button of that name stands for the right one here, so
    // it must stay unmarked.
    EXPECT_EQ(hand->buttonDic.at("Thumb1")->curState, KuvoLab::ButtonState::UnSelected);
    // The hand is hidden before the foot opens, so that the taps below meet the foot's buttons
    // alone.
    hand->Hide();

    const Ref<ControlPanelFootView> foot = Open<ControlPanelFootView>();
    foot->Show();
    foot->Refresh();
    RunFrames(2);
    // The ankle is always its bone, though an IK control of that name exists.
    for (const Case& c : {Case{"Foot", "fkRightFoot"}, Case{"ToeBase", "fkRightToeBase"}}) {
        Tap(c.button);
        EXPECT_EQ(LastQueued<pb::IKFKOperation>().ikfkname(), c.sent) << c.button;
    }
    // The name is asked for directly, with no tap: the heel goes to its IK control, in contrast to
    // the ankle.
    EXPECT_EQ(foot->SentName("Heel"), "ikRightHeel");
    // The starter figure has no toes: their buttons cannot be picked, and a tap sends nothing.
    EXPECT_EQ(foot->buttonDic.at("Index1")->curState, KuvoLab::ButtonState::Disable);
    // The selections made above are still queued and would hide the fact that this tap sends
    // nothing.
    queued.clear();
    Tap("Index1");
    EXPECT_TRUE(AllOf<pb::IKFKOperation>().empty());
}

TEST_F(LimbViews, TheFootShowsTheSideThatWasSetBeforeItFirstShows) {
    AddFigure();
    const Ref<ControlPanelFootView> foot = Open<ControlPanelFootView>();
    // The side is set before the first Show, so that showing the view must not put it back to a
    // default.
    foot->SetIsRightFoot(false);
    foot->Show();
    foot->Refresh();
    RunFrames(2);
    // The corner's switch and the diagram's both name the side to go to; the diagram's keeps its name.
    EXPECT_EQ(Matches("切换至右脚掌").size(), 2u);
    EXPECT_EQ(foot->buttonDic.at("切换至左脚掌")->text->GetText(), "切换至右脚掌");

    Tap("驱动模式");
    // An empty list would let the loop below pass without checking a single drive.
    ASSERT_FALSE(foot->curInfo.empty());
    for (const DriveInfo& drive : foot->curInfo) EXPECT_EQ(drive.type, "LeftFoot");
    queued.clear();
    Tap("重置");
    const auto resets = AllOf<pb::ActorDriveOperation>();
    // One reset for each drive listed, and all of them for the left foot.
    ASSERT_EQ(resets.size(), foot->curInfo.size());
    for (const auto& op : resets) EXPECT_TRUE(op.opername().starts_with("LeftFoot_")) << op.opername();
}

TEST_F(LimbViews, TheOtherSideMirrorsTheDiagramButEveryLabelReadsForward) {
    AddFigure();
    struct Case {
        bool isHand;
        std::vector<std::string> labels;  // The second is the diagram's switch to the other side.
        const char* otherSide;
    };
    for (const Case& c : {Case{true, {"切换至躯干", "切换至左手掌", "保存最小", "保存最大"}, "切换至右手掌"},
                          Case{false, {"切换至躯干", "切换至左脚掌"}, "切换至左脚掌"}}) {
        SCOPED_TRACE(c.otherSide);
        // The side that the template does not draw: the left hand, the right foot.
        Ref<ControlPanelLimbView> view;
        if (c.isHand) {
            const Ref<ControlPanelHandView> hand = Open<ControlPanelHandView>();
            hand->SetIsRightHand(false);
            view = hand;
        } else {
            const Ref<ControlPanelFootView> foot = Open<ControlPanelFootView>();
            foot->SetIsRightFoot(true);
            view = foot;
        }
        // Noted before the switch is tapped, so the check after it works for both cases, whichever
        // side each starts on.
        const bool shownSide = view->isRight;
        view->Show();
        view->Refresh();
        RunFrames(2);
        const Transform& diagram = *view->GetTransform().Find("right/normal/center");
        // A negative world scale in x means the drawing is mirrored. A label inside it has to be
        // flipped once more, so that the two signs cancel and its own world scale is positive.
        EXPECT_LT(diagram.WorldScale().x, 0) << "the diagram is drawn for the other side";
        for (const std::string& label : c.labels) {
            EXPECT_GT(view->buttonDic.at(label)->GetTransform().WorldScale().x, 0) << label << " reads backwards";
        }
        // The dictionary key is the button's fixed name, while the text names the side to go to.
        // With the left hand shown, the button named 切换至左手掌 must read 切换至右手掌; with the right foot
        // shown, name and text agree.
        EXPECT_EQ(view->buttonDic.at(c.labels[1])->text->GetText(), c.otherSide);
        // The diagram's switch goes to the other side, as the corner's does.
        TapAt(view->buttonDic.at(c.labels[1])->GetComponent<RectTransform>()->WorldRect().Center());
        EXPECT_NE(view->isRight, shownSide);
        // The side now shown is the one the template draws, so the diagram is no longer mirrored.
        EXPECT_GT(diagram.WorldScale().x, 0);
        // The one back to the body asks the panel for its body view.
        posted.clear();
        TapAt(view->buttonDic.at("切换至躯干")->GetComponent<RectTransform>()->WorldRect().Center());
        EXPECT_TRUE(Heard("CONTROL_PANEL_MAIN_VIEW_EVENT"));
        // Destroys the view together with its parent, and a frame runs to let that finish, so the
        // first round leaves nothing in the way of the second.
        view->GetTransform().Parent()->GetObject().Destroy();
        RunFrames(1);
    }
}

// The view is not refreshed again after drive mode is chosen, so it has to add the sliders by
// itself. The wait is on their number, because the packages take no fixed count of frames to
// arrive.
TEST_F(LimbViews, AFigureAddedWithoutItsPackagesGetsItsSlidersWhenTheyArrive) {
    AddFigure("ch_vriod_002", true);
    const Ref<ControlPanelHandView> view = Open<ControlPanelHandView>();
    view->Show();
    view->Refresh();
    Tap("驱动模式");
    RunUntil([&] { return view->driveButtons.size() == 10; }, "the hand's sliders");
}

TEST_F(LimbViews, ADeletedFigureLeavesTheControlsDisabledAndNothingThrows) {
    const Ref<ArchiveActor> figure = AddFigure();
    const Ref<ControlPanelHandView> view = Open<ControlPanelHandView>();
    view->Show();
    view->Refresh();
    pb::DelObject remove;
    remove.set_object(figure->index);
    // The figure is deleted through a queued operation while the view is open, and frames run to
    // carry it out.
    Queue(remove);
    RunFrames(3);
    // The control component is refreshed before the view, so that the view doesn't read a
    // selection of the deleted figure.
    World::Com<IKFKControlCom>()->Refresh();
    view->Refresh();
    RunFrames(2);
    EXPECT_EQ(view->buttonDic.at("Thumb1")->curState, KuvoLab::ButtonState::Disable);
    Tap("驱动模式");
    Tap("重置");
    // The queue is never cleared in this test, so this covers every step from the opening of the
    // view onwards.
    EXPECT_TRUE(AllOf<pb::ActorDriveOperation>().empty());
}

TEST_F(LimbViews, FingersBentByTheirSlidersComeBackWithTheSavedScene) {
    const Ref<ArchiveActor> figure = AddFigure();
    const Ref<ControlPanelHandView> view = Open<ControlPanelHandView>();
    view->Show();
    view->Refresh();
    Tap("驱动模式");
    Fill("-50.00", "30", 1);  // 握拳, the fist, to 80.
    RunFrames(2);
    // Confirms the value before saving: 30 typed plus the offset of 50 is 80. If this failed, the
    // comparison after loading would mean little.
    ASSERT_EQ(figure->GetDriveValue("RightHand_握拳"), 80);
    const std::string id = figure->id;

    const std::filesystem::path path = home.Path() / "fist.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(path.string());
    Queue(save);
    // Saving is queued as well, so frames have to run before the file can be looked for, and
    // loading starts only once it exists.
    RunFrames(3);
    ASSERT_TRUE(std::filesystem::exists(path));
    pb::LoadKuvoScene load;
    load.set_path(path.string());
    Queue(load);
    RunUntil(
        [&] {
            // The old figure may still be the one found for a while after the load is queued.
            // Checking only that a figure exists would end the wait too early.
            return Ring::Get().GetGoEntityCom<ArchiveActor>() && Ring::Get().GetGoEntityCom<ArchiveActor>() != figure;
        },
        "the figure of the saved scene");
    RunFrames(3);
    const Ref<ArchiveActor> loaded = Ring::Get().GetGoEntityCom<ArchiveActor>();
    // It is a new object with the same id, so the drive value read next comes from the file and
    // not from the figure that was bent.
    EXPECT_EQ(loaded->id, id);
    EXPECT_EQ(loaded->GetDriveValue("RightHand_握拳"), 80);
}

// Works on a hand-built animation, with no figure or view. Thumb1 loses its position and scale
// curves and keeps two rotations; Index1 belongs to another finger, Thumb2 is an IK node and one
// node has no human path, so these three go; Thumb3 stays whole.
TEST(DriveClips, OnlyTheRotationsOfTheDrivesBonesStay) {
    pb::KuvoAnim anim;
    anim.set_totaltime(2.5f);
    anim.set_ishuman(true);
    // Adds one node with the given curves. They hold no keys, as the reduction is checked by the
    // names of paths alone.
    const auto bone = [&anim](const std::string& human, bool isIK, std::initializer_list<const char*> paths) {
        pb::KuvoTransform& transform = *anim.add_node_data();
        transform.set_humanpath(human);
        transform.set_isik(isIK);
        for (const char* path : paths) transform.add_curve()->set_keypath(path);
    };
    bone("RightHandThumb1", false, {"localPosition.x", "localEulerAngles.x", "localEulerAngles.z", "localScale.y"});
    bone("RightHandIndex1", false, {"localEulerAngles.x"});
    bone("RightHandThumb2", true, {"localEulerAngles.y"});
    bone("", false, {"localEulerAngles.y"});
    bone("RightHandThumb3", false, {"localEulerAngles.y"});

    // The bone table is looked up by 右拇指, whereas the clip is named after the drive's channel,
    // RightHand_拇指.
    const pb::KuvoAnim clip = KuvoLab::ReduceToDriveClip(anim, KuvoLab::FingerBones().at("右拇指"), "RightHand_拇指");
    EXPECT_EQ(clip.animname(), "RightHand_拇指");
    EXPECT_EQ(clip.totaltime(), 2.5f) << "the times of the whole animation stay";
    EXPECT_TRUE(clip.ishuman());
    std::vector<std::string> kept;
    for (const pb::KuvoTransform& transform : clip.node_data()) {
        for (const pb::KuvoCurve& curve : transform.curve())
            kept.push_back(transform.humanpath() + " " + curve.keypath());
    }
    EXPECT_THAT(kept, ElementsAre("RightHandThumb1 localEulerAngles.x", "RightHandThumb1 localEulerAngles.z",
                                  "RightHandThumb3 localEulerAngles.y"));
}

class DriveClipFiles : public LimbViews {
protected:
    DriveClipFiles() {
        // Collects the texts shown to the user, so a test can compare the exact notices and also
        // see that there were none.
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { told.push_back(text); });
    }

    /// The figure, keyed in full at the frame, and the right hand's view.
    Ref<ControlPanelHandView> KeyedHand() {
        figure = AddFigure();
        // Keys the figure before a clip is saved, since the clip is cut from the figure's
        // animation and would otherwise have no motion to take.
        AnimCom::CheckAnimation(figure->GetTransform())->FullKey(0);
        const Ref<ControlPanelHandView> view = Open<ControlPanelHandView>();
        view->Show();
        view->Refresh();
        return view;
    }
    // Posts the hand view's save event directly. The view must already be open, as it is the one
    // that answers.
    static void Save(std::string_view drive) {
        EventManager::Post(EventKey<std::any>{ControlPanelHandView::kTraits.saveDriveEvent},
                           std::any(std::string(drive)));
    }
    // Builds the expected path by hand instead of asking the view's code: for ch_vriod_002 the
    // folder is assets/drive/drive_ch_vriod_002/finger.
    std::filesystem::path Clip(const std::string& id) const {
        return DataFolder() / "assets/drive" / ("drive_" + id) / "finger/RightHand_拇指.bytes";
    }

    Ref<ArchiveActor> figure;
    std::vector<std::string> told;
};

TEST_F(DriveClipFiles, TheThumbsKeyedMotionIsWrittenBesideThePresets) {
    KeyedHand();
    Save("拇指");
    const auto clip = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(Clip(figure->id));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->animname(), "RightHand_拇指");
    // Without this, a clip with no bones would pass the loop below unchecked.
    ASSERT_GT(clip->node_data_size(), 0);
    for (const pb::KuvoTransform& bone : clip->node_data()) {
        EXPECT_TRUE(bone.humanpath().starts_with("RightHandThumb")) << bone.humanpath();
        for (const pb::KuvoCurve& curve : bone.curve()) EXPECT_TRUE(curve.keypath().starts_with("localEulerAngles."));
    }
    EXPECT_THAT(told, ElementsAre("保存成功 RightHand_拇指"));
}

TEST_F(DriveClipFiles, AFailedWriteIsReportedAsSuch) {
    KeyedHand();
    // A folder where the file should go: the write cannot replace it.
    std::filesystem::create_directories(Clip(figure->id));
    Save("拇指");
    EXPECT_THAT(told, ElementsAre("保存失败 RightHand_拇指"));
    EXPECT_FALSE(TakeErrors().empty());
}

// The id comes from scene data and becomes part of a folder's name, so one that holds path
// separators must be refused before anything is written.
TEST_F(DriveClipFiles, AnIdFromTheSceneWritesOnlyIntoItsOwnFolder) {
    KeyedHand();
    const std::filesystem::path drives = DataFolder() / "assets/drive";
    // Each would have written outside the figure's folder: above the drives, or into another figure's clips.
    for (const std::string id : {"../../../escape", "x/../drive_other", "x\\..\\drive_other", "other/finger", ""}) {
        SCOPED_TRACE(id);
        figure->id = id;
        Save("拇指");
        // A refused id brings up neither the success nor the failure notice; it is only logged as
        // an error.
        EXPECT_TRUE(told.empty());
        EXPECT_FALSE(TakeErrors().empty());
    }
    // Behind the prefix, the first id would give drive_../../../escape: one step down, then two up
    // from assets/drive, which ends at assets/escape.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "assets/escape"));
    EXPECT_FALSE(std::filesystem::exists(drives / "drive_other"));
    // The folder drive_x would be a mere step on the way to drive_other, so its absence shows that
    // no folders were created before the refusal.
    EXPECT_FALSE(std::filesystem::exists(drives / "drive_x"));
    // An ordinary id still maps to its own folder, so the check does not turn away valid figures.
    EXPECT_EQ(KuvoLab::DriveFolderOf("ch_vriod_002"), drives / "drive_ch_vriod_002");
}

}  // namespace
}  // namespace Kuvo3
