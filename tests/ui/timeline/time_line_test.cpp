// The timeline panel, its ruler and its key tools, driven by taps, drags and typing.

#include <filesystem>

#include "animation/commands/animation_com.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "core/bus/protocal_tools.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/timeline/curve/curve_widgets.h"
#include "ui/timeline/curve/time_line_curve.h"
#include "ui/timeline/timeline_test.h"
#include "ui/views/left_panel.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/kuvo_icon_utils.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using KeyOp = pb::AnimationKeyOperation;

// Drives the open timeline panel through its buttons, fields and drag handles, then checks the
// model, the ruler's marks, the posed prop and the key operations that were queued. The fixture
// records three events from its construction on, so a test clears those lists before the step it
// measures. Operations are counted the same way: the size of the queue is noted first and only
// later entries are read. Queued messages, marks and layout take effect over the following frames,
// so checks wait with RunFrames, RunSeconds or RunUntil. The helpers type and tap as a person
// would, and they need the panel's controls to be on show.
class TimelinePanel : public TimelineTest {
protected:
    TimelinePanel() {
        // Registered in the constructor, so events posted while the rest of the set-up runs are
        // recorded as well.
        EventManager::AddEventListener(UIEvent::TIME_LINE_PANEL_UPDATE,
                                       [this](const int& frame) { updates.push_back(frame); });
        EventManager::AddEventListener(AnimEvent::PLAY_FRAME, [this](const float& frame) { played.push_back(frame); });
        EventManager::AddEventListener(AnimEvent::PLAY_LISTEN, [this](const bool& on) { listens.push_back(on); });
    }

    // Finds the button by its refreshID, which does not depend on its place in the row or on the
    // text it shows. Callers use the result without a check, so the row must contain it.
    static Ref<CommonButton> FrameButton() {
        for (const Ref<CommonButton>& button : *Panel()->group1->buttonList) {
            if (button->refreshID == "跳帧") return button;
        }
        return nullptr;
    }

    // The same search as for the frame field. The ID names both states, so it finds the button
    // whether the timeline plays or is paused.
    static Ref<CommonButton> PlayButton() {
        for (const Ref<CommonButton>& button : *Panel()->group1->buttonList) {
            if (button->refreshID == "暂停/播放") return button;
        }
        return nullptr;
    }

    /// The frame field's value, minimum and maximum.
    static std::string FrameField() {
        // The parts are joined with slashes, so a single comparison covers all three: frame 24 in
        // the range 0 to 200 reads "24/0/200".
        const std::vector<std::string>& parts = FrameButton()->button->names;
        std::string joined;
        for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
        return joined;
    }

    /// Types into the frame field as a person does: a tap on it, the number, Return.
    void TypeFrame(int frame) {
        // The frame that runs after it lets the scrolled row settle before the field is tapped.
        ShowEndOf(*Panel()->group1);
        RunFrames(1);
        // The field is looked up by the text it shows at this moment, its current value, so the
        // name is read anew on each call.
        Fill(FrameButton()->button->names.at(0), std::to_string(frame));
        RunFrames(2);
    }

    /// Keys the prop at these frames, as the panel's "添加Key" does, and lets the marks follow.
    void KeyAt(std::initializer_list<int> frames) {
        // Each frame is typed before its key is added, since the key goes to the current frame.
        // Afterwards the last frame in the list stays current, which later steps of a test may
        // rely on.
        for (const int frame : frames) {
            TypeFrame(frame);
            TapInPanel("添加Key");
            RunFrames(2);
        }
        // A pause in seconds rather than frames, as the marks catch up with the keys a little
        // later.
        RunSeconds(0.2);
    }

    /// Multi-select around frame 199, in scale mode.
    void SelectAroundTheEnd() {
        // Multi-select spans one frame to each side of the current one, so 199 gives 198 to 200
        // and the right end sits on the last frame.
        TypeFrame(199);
        TapInPanel("多选");
        Tap("缩放", 2);  // The left bar has one too, higher up.
        // A fatal check here leaves only this helper; the calling test goes on.
        ASSERT_EQ(Ruler().rightFrame, 200);
    }

    /// Types into a range field of the preferences row: the value button of a group titled with its name.
    void TypeRange(std::string_view title, int value) {
        for (const Ref<KuvoLab::GroupButton>& group : SceneObject::FindAll<KuvoLab::GroupButton>()) {
            // Groups that are not running or have no title are passed over, so a hidden one with
            // the same title is not typed into.
            if (!group->IsRunning() || !group->text || group->text->GetText() != title) continue;
            ASSERT_FALSE(group->buttons.empty());
            TapAt(CentreOf(*group->buttons.front()));
            // The text goes to whatever the tap has just focused, and Return commits it. A value
            // that the panel refuses is still typed without an error here, so the caller checks
            // the outcome.
            Input::FeedText(std::to_string(value));
            RunFrames();
            Input::FeedKey(Key::Return, true);
            Input::FeedKey(Key::Return, false);
            RunFrames(2);
            return;
        }
        // Reached only when no running group has the title. It fails the test but returns only
        // from this helper.
        FAIL() << "no field " << title;
    }

    // Frames sent with the panel's update event, in order and with repeats, so a step that posts
    // twice shows as two entries.
    std::vector<int> updates;
    // Frames that were asked to be posed. They are floats, hence the 24.0f in the check on a typed
    // frame.
    std::vector<float> played;
    // True when playing starts and false when it stops, one entry for each post.
    std::vector<bool> listens;
};

TEST_F(TimelinePanel, OpensWithATickPerFrameAndTheRangesOfTheScene) {
    EXPECT_TRUE(Panel()->IsShowing());
    // Both ends have a tick: frames 0 to 200 make 201.
    ASSERT_EQ(Ruler().timeLineElements.size(), 201u);
    int medium = 0;
    for (const auto& [frame, tick] : Ruler().timeLineElements) {
        medium += tick->elementType == KuvoLab::TimeLineElement::ElementType::Medium;
    }
    // One medium tick for every ten frames, both ends included: 200 / 10 + 1 = 21.
    EXPECT_EQ(medium, 21);
    // An anchored position inside the strip, so it does not change with the screen's scale or with
    // scrolling.
    EXPECT_FLOAT_EQ(Ruler().timeLineElements.at(200)->rect->AnchoredPosition().x, 10840);
    EXPECT_EQ(Ruler().leftTime1->GetText(), "0");
    EXPECT_EQ(Ruler().leftTime2->GetText(), "200");
    // The play range is compared with the model instead of fixed numbers, so this holds whatever
    // play range the scene opens with.
    EXPECT_EQ(Ruler().rightTime1->GetText(), std::to_string(Model().animPlayFrame));
    EXPECT_EQ(Ruler().rightTime2->GetText(), std::to_string(Model().animStopFrame));
    EXPECT_EQ(FrameField(), "0/0/200");
    // A phone's main row ends in a spacer.
    EXPECT_EQ(Panel()->group1->buttonList->size(), 15u);
}

TEST_F(TimelinePanel, ATypedFrameIsPosedAndAKeyAddedThereIsMarked) {
    // Opening the panel may already have posted frames, so both lists start empty here.
    updates.clear();
    played.clear();
    TypeFrame(24);
    EXPECT_EQ(Model().TimeLine_Frame, 24);
    // Contains rather than an exact list: it matters that frame 24 was posed, not how often.
    EXPECT_THAT(played, testing::Contains(24.0f));
    EXPECT_TRUE(Heard("END_DRAG"));
    EXPECT_TRUE(Heard("GLOBAL_END_DRAG"));
    EXPECT_EQ(FrameField(), "24/0/200");

    // Only operations queued after this point are read, so one tap must give exactly one.
    const size_t from = queued.size();
    TapInPanel("添加Key");
    const std::vector<KeyOp> keys = KeyOperations(from);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].index(), prop->index);
    EXPECT_EQ(keys[0].layerindex(), 0);
    EXPECT_EQ(keys[0].path(), "");
    EXPECT_EQ(keys[0].type(), KeyOp::Add);
    // A key at a single frame is a range whose two ends are equal.
    EXPECT_EQ(keys[0].beginframe(), 24);
    EXPECT_EQ(keys[0].endframe(), 24);
    EXPECT_TRUE(keys[0].neettosaveundo());
    RunSeconds(0.2);
    EXPECT_THAT(Marks(), ElementsAre(24));
    EXPECT_TRUE(Ruler().timeLineElements.at(24)->IsKey());
}

// Closing the panel and opening it again at the same frame keeps a change made there that is not keyed yet; a
// frame reached while it was closed is posed from the keys.
TEST_F(TimelinePanel, OpeningThePanelAgainKeepsWhatIsNotKeyedYet) {
    // With 0 keyed at both ends, the keys pose frame 5 at x = 0, so the 2 set below can only be
    // the unkeyed move.
    KeyX({{0, 0.0f}, {10, 0.0f}});
    GoTo(5);
    Vec3 moved = prop->GetTransform().LocalPosition();
    moved.x = 2;
    prop->GetTransform().SetLocalPosition(moved);
    TapInPanel("关闭");
    Deselect();
    Tap("时间线");
    RunFrames(2);
    EXPECT_FLOAT_EQ(prop->GetTransform().LocalPosition().x, 2) << "the unkeyed move was undone";

    Select(prop->index);
    TapInPanel("关闭");
    // The frame is changed in the model while the panel is closed, so nothing has posed it yet;
    // opening the panel has to notice that 7 is not the frame it last showed.
    Model().TimeLine_Frame = 7;
    Deselect();
    Tap("时间线");
    RunFrames(2);
    EXPECT_FLOAT_EQ(prop->GetTransform().LocalPosition().x, 0) << "a frame reached elsewhere is posed from the keys";
}

TEST_F(TimelinePanel, StepsGoToKeysAndFramesTwiceEach) {
    KeyAt({24});
    TapInPanel("最前一帧");
    EXPECT_EQ(Model().TimeLine_Frame, 0);
    updates.clear();
    TapInPanel("下一Key");
    // One tap posts the update twice with the same frame, hence the two entries of 24.
    EXPECT_THAT(updates, ElementsAre(24, 24));
    TapInPanel("下一Key");
    EXPECT_EQ(Model().TimeLine_Frame, 24) << "the last key is as far as it goes";
    // Sets up the next step: frame 23 lies before the only key, so a step to the previous key
    // finds none.
    TapInPanel("后退一帧");
    EXPECT_EQ(Model().TimeLine_Frame, 23);
    TapInPanel("上一Key");
    EXPECT_EQ(Model().TimeLine_Frame, 24) << "with none before, the first key";
}

// Keys that a host adds or removes are marked on the open panel, and its key steps find them, with nothing else
// refreshing it.
TEST_F(TimelinePanel, AHostsKeysAreMarkedOnTheOpenPanelAndStepsFindThem) {
    KeyX({{12, 1}, {30, 2}});
    RunSeconds(0.2);
    EXPECT_THAT(Marks(), ElementsAre(12, 30));
    // Back to the start, so that the next key step has to find 12, which it can only know from the
    // host's operation.
    GoTo(0);
    TapInPanel("下一Key");
    EXPECT_EQ(Model().TimeLine_Frame, 12);

    KeyOp remove;
    remove.set_index(prop->index);
    remove.set_type(KeyOp::Delete);
    // The range holds only the key at 30; the one at 12 lies outside and must stay.
    remove.set_beginframe(20);
    remove.set_endframe(40);
    Queue(remove);
    RunSeconds(0.2);
    EXPECT_THAT(Marks(), ElementsAre(12));
    // The frame is still 12. Were the deleted key remembered, this step would go on to 30.
    TapInPanel("下一Key");
    EXPECT_EQ(Model().TimeLine_Frame, 12) << "the removed key is no step";
}

// A tangent mode that a host sets changes the curves between the marks: the open curve editor draws the new slopes,
// and the key selected in it stays selected.
TEST_F(TimelinePanel, AHostsTangentModeReshapesTheOpenCurvesAndKeepsTheSelectedKey) {
    KeyX({{0, 0}, {10, 1}, {20, 0}});
    RunSeconds(0.2);
    TapInPanel("面板样式");
    RunFrames(2);
    // Held as a Ref across the host's change below, so the later checks look at the same editor.
    const Ref<KuvoLab::TimeLineCurve> curve = Panel()->curve;
    ASSERT_TRUE(curve && curve->IsShowing());
    Tap("位移X");
    RunFrames(2);
    const auto points =
        curve->curveElementDic.find(KuvoLab::TimeLineCurve::ChannelKey(prop->index, "root", "localPosition.x"));
    ASSERT_NE(points, curve->curveElementDic.end());
    const auto middle = std::ranges::find(points->second, 10, &KuvoLab::TimeLineCurveElement::frame);
    ASSERT_NE(middle, points->second.end());
    // Keeps the very element, not only its frame, so that the last check can tell whether the
    // selection still points at it.
    const Ref<KuvoLab::TimeLineCurveElement> peak = *middle;
    // Comes before the tap, because the tap is aimed at where the point stands once the panel is
    // at its frame.
    GoTo(10);
    TapAt(CentreOf(*peak));
    RunFrames(2);
    ASSERT_EQ(curve->curElement, peak);

    KeyOp linear;
    linear.set_index(prop->index);
    linear.set_type(KeyOp::LINEAR);
    // The range takes in the neighbours as well, so both segments that meet at frame 10 turn
    // straight.
    linear.set_beginframe(0);
    linear.set_endframe(20);
    Queue(linear);
    RunSeconds(0.2);
    // Straight lines to the neighbours: up 1 in the 10 frames before, at 24 frames a second, and down as much after.
    EXPECT_NEAR(peak->inTangent, 2.4f, 1e-4f);
    EXPECT_NEAR(peak->outTangent, -2.4f, 1e-4f);
    // Compares with the element held since before the change: the refresh has to update it in
    // place, as rebuilt points would leave the selection on another object.
    EXPECT_EQ(curve->curElement, peak);
}

TEST_F(TimelinePanel, PlayHandsTheRigsToTheKeysLoopsAndStopsWhereItIs) {
    // A short range of 50 frames, so that playing loops within the few seconds of this test.
    Model().animPlayFrame = 0;
    Model().animStopFrame = 50;
    listens.clear();
    TapAt(CentreOf(*PlayButton()));
    EXPECT_THAT(listens, ElementsAre(true));
    EXPECT_TRUE(Model().isPlaying);
    RunSeconds(1);
    const int reached = Model().TimeLine_Frame;
    // A second at about 24 frames a second ends near frame 24; the bounds leave room for the
    // frames that run around the tap.
    EXPECT_GE(reached, 20);
    EXPECT_LE(reached, 26);
    // The part before the first slash is the current value, which has to follow while playing.
    EXPECT_EQ(FrameField().substr(0, FrameField().find('/')), std::to_string(reached));
    // 2.5 seconds make about 60 frames, past the stop frame of 50, so the frame has wrapped to
    // around 10, below the one reached first.
    RunSeconds(1.5);
    EXPECT_LT(Model().TimeLine_Frame, reached) << "looped back to the start of the play range";

    updates.clear();
    TapAt(CentreOf(*PlayButton()));
    EXPECT_THAT(listens, ElementsAre(true, false));
    EXPECT_FALSE(Model().isPlaying);
    // Pausing posts one update, with the frame where playing stopped; it does not jump back to the
    // start.
    EXPECT_THAT(updates, ElementsAre(Model().TimeLine_Frame));
}

TEST_F(TimelinePanel, ThePlayButtonShowsThePlayStateHoweverPlayingStartsOrStops) {
    // What the panel's play button and the left bar's 播放 show: "playing" or "stopped".
    const auto shown = [] {
        // The button shows what a tap would do, so the stop picture means that the timeline is
        // playing. Pixels are compared with the decoded icons because the texture carries no name
        // to tell them apart by.
        const Image stop = DecodeImage(KuvoIconUtils::StopIcon());
        const Image play = DecodeImage(KuvoIconUtils::PlayIcon());
        const Shared<Texture>& icon = PlayButton()->view->image->texture;
        const auto* picture = dynamic_cast<const Texture2D*>(icon.get());
        const std::string button = !picture                    ? "no icon"
                                   : picture->Pixels() == stop ? "playing"
                                   : picture->Pixels() == play ? "stopped"
                                                               : "another icon";
        // The left bar has two signs, the toggle's value and its "select" mark. Unless they agree
        // the result is "half", which equals neither expected pair.
        const Ref<Toggle> bar = FindEditorPanel<LeftPanel>()->playTog;
        const bool marked = bar->GetTransform().Find("select")->GetObject().IsActive();
        return std::pair{button, std::string(marked && bar->IsOn()     ? "playing"
                                             : !marked && !bar->IsOn() ? "stopped"
                                                                       : "half")};
    };
    // Modifiers go down a frame before V and come up after it, so V is seen with all of them held;
    // otherwise the shortcut would read as a plain V.
    const auto press = [this](std::initializer_list<Key> modifiers) {
        for (const Key key : modifiers) Input::FeedKey(key, true);
        RunFrames();
        Input::FeedKey(Key::V, true);
        RunFrames();
        Input::FeedKey(Key::V, false);
        for (const Key key : modifiers) Input::FeedKey(key, false);
        RunFrames(2);
    };
    const std::pair playing{std::string("playing"), std::string("playing")};
    const std::pair stopped{std::string("stopped"), std::string("stopped")};
    // Fatal, since each later step toggles from the state before it and would mean the opposite
    // from a wrong start.
    ASSERT_EQ(shown(), stopped);

    press({Key::LeftAlt});
    EXPECT_TRUE(Model().isPlaying);
    EXPECT_EQ(shown(), playing) << "Alt+V plays";
    // Plays about 24 frames away from the start, so that the jump back in the next step can be
    // told from standing still.
    RunSeconds(1);
    press({Key::LeftShift, Key::LeftAlt});
    // Playing goes on during the frames that the key press itself runs, so a frame or two past the
    // start is allowed.
    EXPECT_LE(Model().TimeLine_Frame, Model().animPlayFrame + 2);
    EXPECT_EQ(shown(), playing) << "back to the start of the range, still playing";
    press({Key::LeftAlt});
    EXPECT_FALSE(Model().isPlaying);
    EXPECT_EQ(shown(), stopped) << "Alt+V pauses";

    TapAt(CentreOf(*PlayButton()));
    EXPECT_EQ(shown(), playing) << "the panel's own button";
    press({Key::LeftAlt});
    EXPECT_EQ(shown(), stopped) << "paused by the key after the button played";

    Tap("播放");
    EXPECT_TRUE(Model().isPlaying);
    EXPECT_EQ(shown(), playing) << "the left bar";
    press({Key::LeftAlt});
    EXPECT_EQ(shown(), stopped);
    // Starts by the key and pauses by the bar. A toggle that had missed the key would still be
    // off, and this tap would ask to play again.
    press({Key::LeftAlt});
    Tap("播放");
    EXPECT_FALSE(Model().isPlaying) << "played by the key, the left bar's next tap pauses";
    EXPECT_EQ(shown(), stopped);

    // The top menu's 时间线 closes and opens the panel so.
    EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, false);
    RunFrames(2);
    ASSERT_FALSE(Panel()->IsShowing());
    // Playing starts while the panel is hidden, so its button has to take the right icon when the
    // panel opens rather than from the change itself.
    Tap("播放");
    EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, true);
    RunFrames(2);
    EXPECT_EQ(shown(), playing) << "played while the panel was closed";
}

TEST_F(TimelinePanel, PastingAtOneFrameTakesTheCopiedLength) {
    KeyAt({10, 15, 20});
    TapInPanel("多选");
    // The range is the frame before and after the current one.
    Ruler().leftFrame = 10;
    // Set on the ruler directly, in place of dragging the arrows, so the copy covers 10 to 20.
    Ruler().rightFrame = 20;
    size_t from = queued.size();
    TapInPanel("复制帧");
    std::vector<KeyOp> keys = KeyOperations(from);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].type(), KeyOp::Copy);
    // Copying changes no key, so it asks for no undo step, unlike adding a key.
    EXPECT_FALSE(keys[0].neettosaveundo());
    // Tapped a second time to leave multi-select, so the paste below has a single frame as its
    // target, not a range.
    TapInPanel("多选");

    TypeFrame(50);
    from = queued.size();
    TapInPanel("粘贴帧");
    keys = KeyOperations(from);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].type(), KeyOp::Paste);
    EXPECT_EQ(keys[0].beginframe(), 50);
    // The end comes from the copied length: 50 + (20 - 10) = 60. The keys keep their offsets 0, 5
    // and 10, which gives 50, 55 and 60.
    EXPECT_EQ(keys[0].endframe(), 60);
    RunSeconds(0.3);
    EXPECT_THAT(Marks(), ElementsAre(10, 15, 20, 50, 55, 60)) << "the source keys stay";
}

TEST_F(TimelinePanel, TangentToolsTakeTheWholeRange) {
    TypeFrame(30);
    const size_t from = queued.size();
    TapInPanel("线性");
    const std::vector<KeyOp> keys = KeyOperations(from);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].type(), KeyOp::LINEAR);
    // With no range selected the tool takes the whole animation, 0 to 200; the current frame, 30,
    // does not matter.
    EXPECT_EQ(keys[0].beginframe(), 0);
    EXPECT_EQ(keys[0].endframe(), 200);
}

TEST_F(TimelinePanel, ARangeDragInMoveModeMovesTheKeys) {
    KeyAt({10, 20});
    TypeFrame(10);
    TapInPanel("多选");
    TapInPanel("位移");
    // One frame to each side of 10, so the key at 20 lies outside the range and must not move.
    EXPECT_EQ(Ruler().leftFrame, 9);
    EXPECT_EQ(Ruler().rightFrame, 11);
    const size_t from = queued.size();
    // Screen pixels for one frame, so five moves of this length shift the range by exactly five.
    const float step = PixelsPerFrame();
    FingerDrag(CentreOf(*Ruler().centerArrow), {{step, 0}, {step, 0}, {step, 0}, {step, 0}, {step, 0}});
    const std::vector<KeyOp> keys = KeyOperations(from);
    ASSERT_EQ(keys.size(), 2u);
    // A move is a cut at the old range followed by a paste at the new one, in this order. Only the
    // paste asks for an undo step, so a single undo takes back both.
    EXPECT_EQ(keys[0].type(), KeyOp::Cut);
    EXPECT_EQ(keys[0].beginframe(), 9);
    EXPECT_EQ(keys[0].endframe(), 11);
    EXPECT_FALSE(keys[0].neettosaveundo());
    EXPECT_EQ(keys[1].type(), KeyOp::Paste);
    EXPECT_EQ(keys[1].beginframe(), 14);
    EXPECT_EQ(keys[1].endframe(), 16);
    EXPECT_TRUE(keys[1].neettosaveundo());
    RunSeconds(0.2);
    // 10 moves by five to 15 and 20 stays.
    EXPECT_THAT(Marks(), ElementsAre(15, 20));
    Tap("撤销");
    RunSeconds(0.2);
    // Refreshes the panel after the undo, before the marks are read.
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    EXPECT_THAT(Marks(), ElementsAre(10, 20));
}

TEST_F(TimelinePanel, ARangeDraggedPastTheEndsStopsAtThem) {
    // Keys at both ends of the range 198 to 200, so the scaling has something to work on at its
    // limit.
    KeyAt({198, 200});
    SelectAroundTheEnd();
    const float step = PixelsPerFrame();
    const size_t from = queued.size();
    // Six frames to the right of 200 would be 206; the range has to stop at the last frame.
    MouseDrag(CentreOf(*Ruler().rightArrow), {{step * 3, 0}, {step * 3, 0}});
    EXPECT_EQ(Ruler().rightFrame, 200);
    for (const KeyOp& key : KeyOperations(from)) EXPECT_LE(key.endframe(), 200);
    // The arrow itself has to stand on the tick of frame 200 too, not where the pointer let go.
    EXPECT_FLOAT_EQ(Ruler().rightArrow->AnchoredPosition().x, KuvoLab::TimeLineController::TickX(200));
}

TEST_F(TimelinePanel, AnAddedKeyIsUndone) {
    KeyAt({10, 20});
    // Each key added is an undo step of its own, so one undo removes 20 and keeps 10.
    Tap("撤销");
    RunSeconds(0.2);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    EXPECT_THAT(Marks(), ElementsAre(10));
}

TEST_F(TimelinePanel, ScrubbingWithAFingerOrTheMouseMovesTheFrame) {
    const Vec2 centre = CentreOf(*Ruler().bg);
    const float step = PixelsPerFrame();
    // The strip is pulled under a fixed mark, so dragging left goes forward: 3 + 3 + 4 = 10 frames
    // from 0.
    FingerDrag(centre, {{-step * 3, 0}, {-step * 3, 0}, {-step * 4, 0}});
    EXPECT_EQ(Model().TimeLine_Frame, 10);
    EXPECT_TRUE(Heard("GLOBAL_END_DRAG"));
    // Goes on from where the finger ended: 10 more frames make 20.
    MouseDrag(centre, {{-step * 5, 0}, {-step * 5, 0}});
    EXPECT_EQ(Model().TimeLine_Frame, 20);
}

TEST_F(TimelinePanel, RangesThatEndBeforeTheyBeginAreRefusedWithATip) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&](const std::string& text) { tips.push_back(text); });
    TapInPanel("偏好设置");
    RunFrames(2);
    // 300 lies after the end, 200, so the start stays 0 and the first tip is shown.
    TypeRange("动画开始", 300);
    EXPECT_EQ(Model().animBeginFrame, 0);
    TypeRange("动画开始", 20);
    EXPECT_EQ(Model().animBeginFrame, 20);
    // Frames 20 to 200, both included, make 181 ticks.
    EXPECT_EQ(Ruler().timeLineElements.size(), 181u);
    EXPECT_EQ(Model().TimeLine_Frame, 20) << "the current frame comes up with the start";
    // Refused because the start is 20 by now; against the first start of 0 it would have been
    // accepted.
    TypeRange("动画结束", 10);
    EXPECT_EQ(Model().animEndFrame, 200);
    // Noted before the play fields are typed into, so the check shows that the refused 45 left the
    // play start alone.
    const int start = Model().animPlayFrame;
    TypeRange("播放结束", 40);
    TypeRange("播放开始", 45);
    EXPECT_EQ(Model().animPlayFrame, start);
    EXPECT_EQ(Model().animStopFrame, 40);
    // Exactly the three refused values gave a tip, in the order typed; the accepted ones gave
    // none.
    EXPECT_THAT(tips, ElementsAre("动画开始不能晚于动画结束", "动画结束不能早于动画开始", "播放开始不能晚于播放结束"));
}

// A range that leaves the current frame outside brings the frame in, and the scene, the frame field and the ruler's
// frame all show the frame it comes to: a key set there then holds that frame's pose.
TEST_F(TimelinePanel, ARangeThatMovesTheCurrentFrameShowsTheSceneThere) {
    KeyX({{0, 0}, {40, 4}});
    GoTo(0);
    TapInPanel("偏好设置");
    RunFrames(2);
    // Eased from rest to rest: half way at frame 20, and 81/256 of the way at frame 15.
    for (const auto& [title, value, frame, x] :
         {std::tuple("动画开始", 20, 20, 2.0f), {"动画开始", 10, 20, 2.0f}, {"动画结束", 15, 15, 1.265625f}}) {
        SCOPED_TRACE(fmt::format("{} {}", title, value));
        // The cases build on one another. A start of 20 lifts the frame from 0 to 20, a start of
        // 10 leaves it at 20, which is inside again, and an end of 15 pulls it down to 15.
        TypeRange(title, value);
        ASSERT_EQ(Model().TimeLine_Frame, frame);
        // The pose must belong to the new frame: 3t² - 2t³ with t = 15 / 40 gives 0.3164, times 4
        // is 1.2656.
        EXPECT_NEAR(prop->GetTransform().LocalPosition().x, x, 1e-3f) << "the pose of frame " << frame;
        EXPECT_EQ(Ruler().curframeText->GetText(), std::to_string(frame));
        EXPECT_EQ(FrameField().substr(0, FrameField().find('/')), std::to_string(frame));
    }
}

// The ruler's ranges read "begin – end" and "play – stop" whatever the numbers' lengths: a long number keeps clear of
// its dash, which would otherwise read as its minus sign, and the numbers stay in their order.
TEST_F(TimelinePanel, TheRangesNumbersKeepClearOfTheirDashesAtAnyLength) {
    // Where a text's characters are drawn, left and right, in screen pixels.
    const auto drawn = [](const Ref<Text>& text) {
        const Ref<RectTransform> rect = text->GetComponent<RectTransform>();
        const Rect box = rect->WorldRect();
        // Carets are given in the text's own units; the ratio of the drawn width to the layout
        // width turns them into screen pixels.
        const float scale = box.width / rect->Size().x;
        const std::vector<Rect> carets = text->CaretPlaces();
        // The first and last caret bound the characters themselves. The box may be wider than its
        // text, so comparing boxes would not show whether the numbers touch.
        return std::pair(box.x + carets.front().x * scale, box.x + carets.back().x * scale);
    };
    const auto expectApart = [&](const Ref<Text>& left, const Ref<Text>& right) {
        // Demands a gap of at least 4 pixels from the right edge of one text to the left edge of
        // the next, which also fails when the two have changed places.
        EXPECT_GE(drawn(right).first - drawn(left).second, 4)
            << "\"" << left->GetText() << "\" runs into \"" << right->GetText() << "\"";
    };
    TapInPanel("偏好设置");
    RunFrames(2);
    for (const auto& [begin, end, play, stop] : {std::tuple(0, 200, 0, 50),
                                                 {2000, 3000, 2100, 2248},
                                                 {99000, 99999, 99990, 99999},
                                                 {100000, 100000, 100000, 100000}}) {
        SCOPED_TRACE(fmt::format("{} – {}, {} – {}", begin, end, play, stop));
        // The end goes before the start, and the stop before the play start, because a start later
        // than its end is refused: 2000 typed against the end of 200 would not be taken. As the
        // cases rise, the new end never falls below the old start.
        TypeRange("动画结束", end);
        TypeRange("动画开始", begin);
        TypeRange("播放结束", stop);
        TypeRange("播放开始", play);
        // Fatal, as a refused value would leave shorter numbers on the ruler and the gaps below
        // would prove nothing. The last case also needs a range whose start equals its end to be
        // accepted.
        ASSERT_EQ(Ruler().leftTime1->GetText(), std::to_string(begin));
        ASSERT_EQ(Ruler().leftTime2->GetText(), std::to_string(end));
        ASSERT_EQ(Ruler().rightTime1->GetText(), std::to_string(play));
        ASSERT_EQ(Ruler().rightTime2->GetText(), std::to_string(stop));
        // One more frame, so the texts are laid out with their new lengths before they are
        // measured.
        RunFrames(1);
        expectApart(Ruler().leftTime1, Ruler().rangeDash);
        expectApart(Ruler().rangeDash, Ruler().leftTime2);
        expectApart(Ruler().rightTime1, Ruler().playDash);
        expectApart(Ruler().playDash, Ruler().rightTime2);
        // The middle's current frame and length stand between the two ranges.
        expectApart(Ruler().leftTime2, Ruler().curframeText);
        expectApart(Ruler().totaltime, Ruler().rightTime1);
    }
}

TEST_F(TimelinePanel, TheFrameRateButtonsSetTheRecordingRateAndNoSceneSetsItTo0) {
    TapInPanel("播放帧率");
    TapInPanel("60");
    EXPECT_EQ(KuvoLab::TimeLineController::frameRate(), 60);
    // Handed straight to the click handler instead of tapped. The suffix is not always the rate
    // that is set: 12 gives 24.
    Panel()->OnBtnClick2(true, std::string("播放帧率_12"));
    EXPECT_EQ(KuvoLab::TimeLineController::frameRate(), 24);

    pb::KuvoScene scene;
    scene.mutable_animationplaydata()->set_endframe(200);
    scene.mutable_animationplaydata()->set_stopframe(50);
    // A rate of 0 stored in the scene must not reach the ruler; after loading the rate is 30. The
    // rate was 24 just before, so 30 cannot be a leftover.
    scene.mutable_animationplaydata()->set_framerate(0);
    const std::filesystem::path path = home.Path() / "no_rate.kuvo3d";
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(path, scene));
    pb::LoadKuvoScene load;
    load.set_path(path.string());
    Queue(load);
    RunFrames(3);
    EXPECT_EQ(KuvoLab::TimeLineController::frameRate(), 30);
    TakeErrors();
}

// Automatic keying is one switch for the whole scene: turned off and on again, it records the moves of every keyed
// object, also of one chosen only after the panel has closed.
TEST_F(TimelinePanel, AutoKeyingTurnedOnAgainRecordsTheMovesOfEveryKeyedObject) {
    TapInPanel("偏好设置");
    TapInPanel("自动K帧");
    // Automatic keying is on when the test begins, so this one tap turns it off; otherwise the
    // second tap below would turn it off instead of on.
    ASSERT_FALSE(Model().isAuto);
    TapInPanel("偏好设置");
    const Ref<ArchiveProp> other = AddProp();
    // The order matters: prop comes last and stays selected when keying is turned on again, so
    // recording the other one shows that the switch reaches beyond the selection.
    for (const Ref<ArchiveProp>& keyed : {other, prop}) {
        Select(keyed->index);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
        KeyAt({0});
    }
    // Away from frame 0, so a recorded move adds a second key instead of replacing the first.
    TypeFrame(12);
    TapInPanel("偏好设置");
    TapInPanel("自动K帧");
    ASSERT_TRUE(Model().isAuto);
    TapInPanel("关闭");

    Select(other->index);
    // Moved through its transform, which by itself adds no key; the event that follows does the
    // recording.
    other->GetTransform().Translate({0.5f, 0, 0}, Space::World);
    EventManager::Post(AnimEvent::ONRECORD);  // As the gizmo does when a move ends.
    RunFrames(2);

    const auto& nodes = other->GetComponent<AnimCom>()->animationLayers.at(0).node_dict;
    const auto node = nodes.find(Ref<Transform>(other->GetTransform()));
    ASSERT_NE(node, nodes.end());
    std::vector<int> frames;
    for (const auto& [frame, key] : node->second.curves.at("localPosition.x").keyMap) frames.push_back(frame);
    // 0 was keyed by hand and 12 came from the recording, on the curve of the axis that moved.
    EXPECT_THAT(frames, ElementsAre(0, 12));
}

// A keyed prop of a scene saved and opened again records its moves as one keyed in this session does.
TEST_F(TimelinePanel, AutoKeyingRecordsTheMovesOfAKeyedPropOfAReopenedScene) {
    ASSERT_TRUE(Model().isAuto);
    KeyAt({0});
    // The index outlives the reload while the object does not, so it is kept to find the prop
    // again.
    const int index = prop->index;
    const std::string path = (home.Path() / "keyed.kuvo3d").string();
    pb::SaveKuvoScene save;
    save.set_path(path);
    Queue(save);
    // Waits for the file itself, as loading before it exists would find nothing to open.
    RunUntil([&] { return std::filesystem::exists(path); }, "the saved scene");
    pb::LoadKuvoScene load;
    load.set_path(path);
    Queue(load);
    RunFrames(3);
    const Ref<ArchiveBase> reopened = Ring::Get().Find<ArchiveBase>(index);
    ASSERT_TRUE(reopened);
    // Makes sure that the scene was really rebuilt: the same index, but a new object, which has
    // none of the old one's state in memory.
    ASSERT_NE(reopened.Get(), prop.Get());
    Select(index);
    TypeFrame(12);

    reopened->GetTransform().Translate({0.5f, 0, 0}, Space::World);
    EventManager::Post(AnimEvent::ONRECORD);  // As the gizmo does when a move ends.
    RunFrames(2);

    const auto& nodes = reopened->GetComponent<AnimCom>()->animationLayers.at(0).node_dict;
    const auto node = nodes.find(Ref<Transform>(reopened->GetTransform()));
    ASSERT_NE(node, nodes.end());
    std::vector<int> frames;
    for (const auto& [frame, key] : node->second.curves.at("localPosition.x").keyMap) frames.push_back(frame);
    // The key at 0 came back from the file and the one at 12 was recorded after loading, both on
    // one curve.
    EXPECT_THAT(frames, ElementsAre(0, 12));
}

TEST_F(TimelinePanel, FixingAFramesTurnIsOneUndoStep) {
    // Types the frame first and turns the prop afterwards, because going to a frame poses the prop
    // from its keys and would undo the turn.
    const auto turnAt = [this](int frame, float degrees) {
        TypeFrame(frame);
        prop->GetTransform().SetLocalEulerAngles({0, degrees, 0});
        TapInPanel("添加Key");
        RunSeconds(0.2);
    };
    turnAt(0, 170);
    turnAt(10, -170);
    // Reads the stored value, not the prop's rotation, since -170 and 190 give the same pose and
    // differ only in the curve between the keys.
    const auto keyAt10 = [this] {
        const Ref<AnimCom> animation = prop->GetComponentInChildren<AnimCom>(Inactive::Include);
        AnimationNode* node = animation->GetNode(0, Ref<Transform>(prop->GetTransform()));
        return node->GetCurveData("localEulerAngles.y")->keyMap.at(10).value();
    };
    // Keying already goes on the short way round; a value typed into the curve editor takes the long way.
    pb::AnimationCurveOperation typed;
    typed.set_index(prop->index);
    typed.set_path("root");
    typed.set_channel("localEulerAngles.y");
    typed.set_frameindex(10);
    // The time is in seconds, so frame 10 at 24 frames a second is 10 / 24.
    typed.mutable_data()->set_time(10.0f / 24);
    typed.mutable_data()->set_value(-170);
    Queue(typed);
    RunFrames(2);
    // From 170 to -170 the curve now turns 340 degrees backwards; the tool should make that 20
    // forwards, to -170 + 360 = 190.
    const float before = keyAt10();
    ASSERT_NEAR(before, -170, 1e-3f);
    TapInPanel("K帧工具");
    Tap("修正帧");
    RunFrames(2);
    // The turn goes on the short way round from the key before.
    EXPECT_NEAR(keyAt10(), 190, 1e-3f);
    Queue(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
    RunFrames(3);
    // One undo brings back -170 exactly, so the tool's change took a single step and the typed
    // value before it is untouched.
    EXPECT_NEAR(keyAt10(), before, 1e-3f);
}

TEST_F(TimelinePanel, FixingAFrameWithoutATurnKeyTakesNoUndoStep) {
    TypeFrame(0);
    prop->GetTransform().SetLocalEulerAngles({0, 170, 0});
    TapInPanel("添加Key");
    RunSeconds(0.2);
    // Gives false for a missing node, a missing curve or an empty one, so the check after the undo
    // holds in whichever way the key is taken away.
    const auto keyed = [this] {
        const Ref<AnimCom> animation = prop->GetComponentInChildren<AnimCom>(Inactive::Include);
        AnimationNode* node = animation->GetNode(0, Ref<Transform>(prop->GetTransform()));
        const AnimationCurveData* curve = node ? node->GetCurveData("localEulerAngles.y") : nullptr;
        return curve && !curve->keyMap.empty();
    };
    ASSERT_TRUE(keyed());
    // Frame 10 has no key, only frame 0 does, so the tool finds nothing to change there.
    TypeFrame(10);
    TapInPanel("K帧工具");
    Tap("修正帧");
    RunFrames(2);
    // Nothing was fixed, so the undo takes back the key.
    Queue(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
    RunFrames(3);
    // Had the tool taken an undo step of its own, the undo would have used that up and the key
    // would still be here.
    EXPECT_FALSE(keyed());
}

TEST_F(TimelinePanel, TypedRangesAndTheFrameRateComeBackWithTheSavedScene) {
    TapInPanel("偏好设置");
    RunFrames(2);
    TypeRange("动画开始", 10);
    TypeRange("动画结束", 110);
    TypeRange("播放开始", 20);
    TypeRange("播放结束", 60);
    TapInPanel("播放帧率");
    TapInPanel("60");
    // Frames 10 to 110, both included, make 101 ticks.
    EXPECT_EQ(Ruler().timeLineElements.size(), 101u);

    const std::filesystem::path path = home.Path() / "ranges.kuvo3d";
    pb::SaveKuvoScene save;
    save.set_path(path.string());
    Queue(save);
    RunFrames(3);
    ASSERT_TRUE(std::filesystem::exists(path));
    // Loads an empty scene in between, so the values checked later must come from the file and not
    // from what the model still held.
    Queue(Msg<pb::LoadKuvoScene>("{}"));
    RunFrames(3);
    ASSERT_EQ(Model().animBeginFrame, 0) << "an empty scene has the first range again";
    pb::LoadKuvoScene load;
    load.set_path(path.string());
    Queue(load);
    RunUntil([] { return Model().animBeginFrame == 10; }, "the saved scene");
    RunFrames(3);
    TakeErrors();
    // Compared as one list, so a failure prints all five values together: the animation's begin
    // and end, the play range and the rate.
    EXPECT_EQ((std::vector<int>{Model().animBeginFrame, Model().animEndFrame, Model().animPlayFrame,
                                Model().animStopFrame, Model().animPlayFrameRate}),
              (std::vector<int>{10, 110, 20, 60, 60}));
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    RunFrames(2);
    // The ruler is built again from the loaded range and has the same count of ticks as before
    // saving.
    EXPECT_EQ(Ruler().timeLineElements.size(), 101u);
}

TEST_F(TimelinePanel, TheCurveEditorsHandlesOutliveASceneLoad) {
    // The curve editor shown once, and back to the ruler.
    for (int mode = 0; mode < 3; ++mode) TapInPanel("面板样式");
    const Ref<ArchiveProp> before = prop;
    Queue(pb::LoadKuvoScene{});
    // The Ref turns false once its object is destroyed, which shows that the old scene is gone;
    // only then is a new prop added.
    RunUntil([&] { return !before; }, "the new scene");
    RunFrames(2);
    prop = AddProp();
    Select(prop->index);
    KeyX({{20, 1}});
    GoTo(20);
    // One tap is enough, as the three above went full circle back to the ruler.
    TapInPanel("面板样式");
    // Fatal, because the last check reaches through this reference. The handles must not have been
    // destroyed along with the old scene's objects.
    ASSERT_TRUE(Panel()->curve->controller) << "the handles went with the old scene";
    Tap("位移X");
    RunFrames(2);
    const auto points = Panel()->curve->curveElementDic.find(
        KuvoLab::TimeLineCurve::ChannelKey(prop->index, "root", "localPosition.x"));
    ASSERT_NE(points, Panel()->curve->curveElementDic.end());
    ASSERT_FALSE(points->second.empty());
    TapAt(CentreOf(*points->second.front()));
    // Selecting a point has to show the handles, so they still work after the load and do not
    // merely exist.
    EXPECT_TRUE(Panel()->curve->controller->GetObject().IsActive());
}

}  // namespace
}  // namespace Kuvo3
