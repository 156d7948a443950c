// The channel box's main area on a phone: a prop's channels dragged with a finger and the mouse, typed against their
// limits, switched, keyed, and the window's areas stepped through.

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/main_event.h"
#include "core/world/world.h"
#include "platform/canvas/button.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/panels/channel_box/channel_box_test.h"
#include "ui/views/left_bar.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"

namespace Kuvo3 {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::Property;

// Each test starts with one prop added and selected and the window open on it. Most of them share
// one pattern: note queued.size(), act on a cell or button, then read back just the commands
// queued since that mark.
class ChannelBoxProp : public ChannelBoxTest {
protected:
    ChannelBoxProp() {
        prop = AddProp();
        Select({prop->index});
        Open();
    }

    // Takes the names in the order buttonDic iterates. The order expected below is not a sorted
    // one (可见性 comes last), so buttonDic has to keep the order of the rows.
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (const auto& [name, row] : Main().buttonDic) names.push_back(name);
        return names;
    }

    // Adds up the steps of a drag, and checks on the way that each is a relative edit on the given
    // axis. An empty list gives 0, so a non-zero expected sum also proves that steps were sent.
    // The checks are EXPECT because googletest's ASSERT macros cannot be used in a function that
    // returns a value.
    float Sum(const std::vector<pb::EditChannelBoxNode>& edits, pb::ChannelAxis axis) const {
        float sum = 0;
        for (const pb::EditChannelBoxNode& edit : edits) {
            EXPECT_EQ(edit.opertype(), pb::EditChannelBoxNode::AddCurValue);
            EXPECT_EQ(edit.caxis(), axis);
            sum += edit.optvalue();
        }
        return sum;
    }

    Transform& Object() const { return prop->GetTransform(); }

    // Runs frames between key down and key up, so that the press and the release are met in
    // different frames.
    void Press(Key key) {
        Input::FeedKey(key, true);
        RunFrames();
        Input::FeedKey(key, false);
        RunFrames();
    }

    /// Types one character a frame, as a keyboard does.
    void TypeKeyByKey(std::string_view text) {
        // Goes byte by byte, so the text has to be ASCII: a multi-byte UTF-8 character would be
        // fed in pieces.
        for (const char character : text) {
            Input::FeedText(std::string(1, character));
            RunFrames();
        }
    }

    // Kept so that a test can compare what the cells show with what the object holds.
    Ref<ArchiveProp> prop;
    std::vector<std::string> refreshes;  ///< The menu bar's button refreshes that a test listens to.
};

TEST_F(ChannelBoxProp, ListsThePropsTenChannelsInOrder) {
    EXPECT_THAT(RowNames(),
                ElementsAre("位移X", "位移Y", "位移Z", "旋转X", "旋转Y", "旋转Z", "缩放X", "缩放Y", "缩放Z", "可见性"));
    EXPECT_NEAR(Main().content->SizeDelta().y, 788.3f, 0.01f);
    EXPECT_EQ(Shown(*Row("缩放X")->value), "1.00");
    EXPECT_EQ(Shown(*Row("可见性")->valueSwitch), "显示");
    // The scale rows hold a lower limit that the record does not give.
    EXPECT_TRUE(Row("缩放Y")->value->isLimtiMin);
    // This floor is what the typed and dragged scale tests below run into.
    EXPECT_FLOAT_EQ(Row("缩放Y")->value->minValue, 0.01f);
}

TEST_F(ChannelBoxProp, AFingerDragOnAMoveChannelAndAMouseDragOnARotateChannelMoveTheProp) {
    // Read before the drag, since the expected place is this value plus the summed steps.
    const float x = Object().LocalPosition().x;
    Tap("位移X");
    // Marks the end of the queue after the tap, so that commands queued by the setup or by
    // choosing the row are not counted.
    size_t from = queued.size();
    // Four moves of 25 pixels make 100, and the expected sum is 0.5, so a move channel gains 0.005
    // for each pixel.
    FingerDrag(CentreOf(*Row("位移X")->value), {{25, 0}, {25, 0}, {25, 0}, {25, 0}});
    EXPECT_NEAR(Sum(ChannelEdits(from), pb::MoveX), 0.5f, 1e-4f);
    // Cleared once the finger is up, so the RECORD_FRAME heard below must come after the drag,
    // within the next 0.1 seconds.
    posted.clear();
    RunSeconds(0.1);
    EXPECT_TRUE(Heard("RECORD_FRAME"));
    EXPECT_NEAR(Object().LocalPosition().x, x + 0.5f, 1e-4f);
    EXPECT_EQ(Shown(*Row("位移X")->value), ChannelBoxValue::Format(x + 0.5f));

    Tap("旋转Y");
    from = queued.size();
    // Two moves of 50 pixels are to give 20 degrees, which is 0.2 for each pixel on a rotate
    // channel.
    MouseDrag(CentreOf(*Row("旋转Y")->value), {{50, 0}, {50, 0}});
    EXPECT_NEAR(Sum(ChannelEdits(from), pb::RotateY), 20, 1e-3f);
    RunFrames(3);
    EXPECT_NEAR(Object().LocalEulerAngles().y, 20, 1e-3f);
}

// A step that would cross a limit is cut at it, so what the cell shows and what the object holds stay the same.
TEST_F(ChannelBoxProp, ADragPastTheLowerScaleLimitIsCutAtIt) {
    Tap("缩放X");
    const Vec2 cell = CentreOf(*Row("缩放X")->value);
    size_t from = queued.size();
    FingerDrag(cell, {{-30, 0}, {-30, 0}});  // -3.0 from 1.00
    // The 60 pixels ask for -3.0, or 0.05 each, but from 1.00 down to the floor of 0.01 there is
    // room for just -0.99. The steps sent must add up to that, not to what the finger asked for.
    EXPECT_NEAR(Sum(ChannelEdits(from), pb::ScaleX), -0.99f, 1e-4f);
    EXPECT_EQ(Shown(*Row("缩放X")->value), "0.01");
    RunFrames(3);
    EXPECT_NEAR(Object().LocalScale().x, 0.01f, 1e-4f);

    // Spans the same 0.1 seconds in which the move drag above gets its RECORD_FRAME, so the second
    // drag begins as one of its own.
    RunSeconds(0.1);
    from = queued.size();
    FingerDrag(cell, {{20, 0}});  // +1.0
    // The part of the first drag that was cut off, -2.01, must not be owed: 20 pixels back give
    // the whole +1.0, and the scale goes from 0.01 to 1.01.
    EXPECT_NEAR(Sum(ChannelEdits(from), pb::ScaleX), 1, 1e-4f);
    RunFrames(3);
    EXPECT_NEAR(Object().LocalScale().x, 1.01f, 1e-4f);
    EXPECT_EQ(Shown(*Row("缩放X")->value), "1.01");
}

TEST_F(ChannelBoxProp, AStillFingerSendsNoSteps) {
    Tap("位移Y");
    const size_t from = queued.size();
    // The finger goes down, reports three moves of no length and lifts. A step of zero would still
    // be a command, so the queue must hold none at all.
    FingerDrag(CentreOf(*Row("位移Y")->value), {{0, 0}, {0, 0}, {0, 0}});
    EXPECT_TRUE(ChannelEdits(from).empty());
}

// Typing is held within the limits once the edit ends, and what the cell then shows is what the object gets.
TEST_F(ChannelBoxProp, TypedValuesReachTheObjectAsTheCellShowsThem) {
    Tap("缩放Y");
    size_t from = queued.size();
    TypeInto(*Row("缩放Y")->value, "0.5");
    std::vector<pb::EditChannelBoxNode> edits = ChannelEdits(from);
    // Stops the test here when the count is wrong, because the next lines index into the list.
    ASSERT_EQ(edits.size(), 1u);
    // Typing sends an absolute value, where a drag sends relative steps.
    EXPECT_EQ(edits[0].opertype(), pb::EditChannelBoxNode::SetCurValue);
    EXPECT_EQ(edits[0].caxis(), pb::ScaleY);
    EXPECT_FLOAT_EQ(edits[0].optvalue(), 0.5f);
    RunFrames(3);
    EXPECT_FLOAT_EQ(Object().LocalScale().y, 0.5f);
    EXPECT_EQ(Shown(*Row("缩放Y")->value), "0.50");

    from = queued.size();
    TypeInto(*Row("缩放Y")->value, "-2");
    edits = ChannelEdits(from);
    ASSERT_EQ(edits.size(), 1u);
    // The -2 is raised to the floor before it is sent, so command, cell and object agree on 0.01.
    EXPECT_FLOAT_EQ(edits[0].optvalue(), 0.01f);
    EXPECT_EQ(Shown(*Row("缩放Y")->value), "0.01");

    // Key by key, the first "0" lies under the scale's floor; it must not stick once "0.5" stands in the cell.
    TypeInto(*Row("缩放Y")->value, "2");
    RunFrames(3);
    from = queued.size();
    // Starting from 2, the final 0.5 differs both from the old value and from the 0.01 that a lone
    // "0" would be held to.
    TypeKeyByKeyInto(*Row("缩放Y")->value, "0.5");
    RunFrames(3);
    edits = ChannelEdits(from);
    ASSERT_FALSE(edits.empty());
    // Unfinished text may send edits of its own, so their number is left open and just the last
    // one has to be the finished value.
    EXPECT_FLOAT_EQ(edits.back().optvalue(), 0.5f);
    EXPECT_EQ(Shown(*Row("缩放Y")->value), "0.50");
    EXPECT_FLOAT_EQ(Object().LocalScale().y, 0.5f);
}

TEST_F(ChannelBoxProp, TextThatIsNoNumberIsRefused) {
    Tap("位移Z");
    const Ref<ChannelBoxValue> cell = Row("位移Z")->value;
    const std::string before = Shown(*cell);
    // "NaN" and "inf" are texts that the standard float parsers accept, so refusing them takes
    // more than a parse that succeeds. "-" is the start of a number that never got its digits.
    for (const char* text : {"NaN", "-", "abc", "inf"}) {
        tips.clear();
        const size_t from = queued.size();
        TypeInto(*cell, text);
        EXPECT_TRUE(ChannelEdits(from).empty()) << text;
        EXPECT_EQ(Shown(*cell), before) << text;
        // Exactly one message for each text. The list was cleared at the top of the loop, so a
        // second message or a leftover would fail here.
        EXPECT_THAT(tips, ElementsAre("请输入数字")) << text;
    }
    // An emptied field is refused without a word.
    tips.clear();
    const size_t from = queued.size();
    // One Backspace is to empty the field, so this relies on the tap leaving the whole text
    // selected. With just the last character gone, a shorter number would remain and another case
    // would be tested.
    TapAt(CentreOf(*cell));
    Input::FeedKey(Key::Backspace, true);
    Input::FeedKey(Key::Backspace, false);
    RunFrames();
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
    EXPECT_TRUE(ChannelEdits(from).empty());
    EXPECT_EQ(Shown(*cell), before);
    EXPECT_TRUE(tips.empty());
}

TEST_F(ChannelBoxProp, DraggingTheVisibilitySwitchLeftHidesTheProp) {
    // Builds a listener that writes each refresh as "side row label beginState name". An empty
    // name leaves the trailing space seen in the expected strings: "top 0 隐藏/显示 5 " is row 0 of
    // the top with beginState 5 and no name.
    const auto record = [this](const char* side) {
        return [this, side](const int& row, const std::string& label, const ButtonParams& state) {
            refreshes.push_back(
                fmt::format("{} {} {} {} {}", side, row, label, static_cast<int>(state.beginState), state.name));
        };
    };
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_TOP, record("top"));
    EventManager::AddEventListener(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM, record("bottom"));
    Tap("可见性");
    const size_t from = queued.size();
    // Cleared after the row is chosen, because choosing it may post events and refreshes that do
    // not belong to the drag.
    posted.clear();
    refreshes.clear();
    FingerDrag(CentreOf(*Row("可见性")->valueSwitch), {{-30, 0}});
    const std::vector<pb::EditCurSelectNodes> edits = QueuedOf<pb::EditCurSelectNodes>(from);
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.front().opertype(), pb::EditCurSelectNodes::SetActive);
    EXPECT_FALSE(edits.front().optbool());
    EXPECT_TRUE(Heard("ON_OVER_VIEW_UPDATE_SELECT"));
    // Guards the begin() + 3 below, which would run past the end of a shorter list.
    ASSERT_GE(refreshes.size(), 3u);
    // Compares the first three refreshes in order and lets later ones pass.
    EXPECT_THAT(std::vector(refreshes.begin(), refreshes.begin() + 3),
                ElementsAre("top 0 隐藏/显示 5 ", "bottom 2 关闭/开启 5 ", "bottom 2 1/0/1 0 0/0/1"));
    EXPECT_EQ(Shown(*Row("可见性")->valueSwitch), "隐藏");
    RunFrames(3);
    EXPECT_FALSE(prop->GetObject().IsActive());
}

// Keyed while only its display layer hides it, the prop is keyed as shown, and shows there once the layer does.
TEST_F(ChannelBoxProp, TheVisibilityOfAPropThatOnlyItsLayerHidesIsKeyedAsShown) {
    Queue(Msg<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})"));
    Queue(Msg<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": false})"));
    RunFrames(2);
    // The case needs the prop to be inactive at this point. Were it still active, keying it as
    // shown would prove nothing about the layer.
    ASSERT_FALSE(prop->GetObject().IsActive());
    AnimModel::Instance().TimeLine_Frame = 10;
    Tap("可见性");
    Tap("Key");
    const Ref<AnimCom> keys = prop->GetComponent<AnimCom>();
    ASSERT_TRUE(keys);
    const AnimationCurveData* shown = keys->GetNode(0, Object())->GetCurveData("m_Enabled");
    // Both halves guard the next line: the curve may be null, and at() throws when frame 10 has no
    // key.
    ASSERT_TRUE(shown && shown->keyMap.contains(10));
    // The key holds 1 although the object is inactive at this moment, so the value cannot have
    // been read from IsActive().
    EXPECT_EQ(shown->keyMap.at(10).value(), 1);

    Queue(Msg<pb::DisplayLayerOperation>(R"({"operType": "Show", "layerID": 1, "isOn": true})"));
    RunFrames(2);
    // Applies the keys of frame 10 with the layer on again. A key of 0 would hide the prop here.
    AnimCom::Seek(10);
    EXPECT_TRUE(prop->GetObject().IsActive());
}

TEST_F(ChannelBoxProp, ARowSelectedTwiceIsUnselectedAndItsButtonsOff) {
    Tap("位移X");
    EXPECT_EQ(Main().curSelectedName, "位移X");
    Tap("位移X");
    EXPECT_FALSE(Main().curSelectedName);
    EXPECT_FALSE(Row("位移X")->isSelected);
    for (const char* label : {"删除", "启用/禁用"}) {
        const auto& column = *Main().leftGroup->buttonList;
        const auto button = std::ranges::find_if(column, [&](const auto& each) { return each->GetName() == label; });
        // Without a match the iterator is the end of the column, and the next line would
        // dereference it.
        ASSERT_NE(button, column.end()) << label;
        EXPECT_EQ((*button)->CurrentState(), ButtonState::Disable) << label;
    }
}

TEST_F(ChannelBoxProp, TheAreaButtonStepsThroughTheThreeAreasAndBack) {
    // The button bears the name of the area on show, so each tap in this test names the area being
    // left, not the one that comes next.
    TapInBox("通道盒");
    EXPECT_EQ(Box()->curArea, Box()->displayLayerArea);
    EXPECT_FALSE(Main().IsShowing());
    TapInBox("显示层");
    EXPECT_EQ(Box()->curArea, Box()->animationLayerArea);
    TapInBox("动画层");
    EXPECT_EQ(Box()->curArea, Box()->mainArea);
    EXPECT_TRUE(Main().IsShowing());
    // Coming back round must leave the ten rows standing, neither lost nor doubled.
    EXPECT_EQ(Main().buttonDic.size(), 10u);

    TapInBox("关闭");
    EXPECT_FALSE(Box()->IsShowing());
    // The window was closed by its own button, and the manager's flag has to follow that as well.
    EXPECT_FALSE(Manager()->ischannelBoxShowing);
}

TEST_F(ChannelBoxProp, AHiddenWindowIgnoresTheSelectionAndShowsTheNewOneWhenItOpens) {
    Tap("chanelTog");
    ASSERT_FALSE(Box()->IsShowing());
    Select({});
    // The selection is now empty, yet the hidden window still holds the ten rows of the prop. They
    // go when it is opened again, which the next lines check.
    EXPECT_EQ(Main().buttonDic.size(), 10u);
    Tap("chanelTog");
    EXPECT_TRUE(Main().buttonDic.empty());
    EXPECT_TRUE(Main().resouceName.empty());
}

TEST_F(ChannelBoxProp, TheOpenBoxFollowsAHostsSelectionWithoutATapInTheView) {
    const Ref<ArchiveProp> second = AddProp();
    // The x of 3 tells the two props apart in the cell: 3.00 is the second, 0.00 the first.
    second->GetTransform().SetLocalPosition({3, 0, 0});
    Deselect();
    EXPECT_TRUE(Main().buttonDic.empty());
    // Named with its class to take the base fixture's Select, which is given a bare index here
    // instead of a list. The box has to pick up the change by itself.
    CoordinatorTest::Select(second->index);
    ASSERT_EQ(RowNames().size(), 10u);
    EXPECT_EQ(Shown(*Row("位移X")->value), "3.00");
    CoordinatorTest::Select(prop->index);
    EXPECT_EQ(Shown(*Row("位移X")->value), "0.00");
}

TEST_F(ChannelBoxProp, MultiInputSetsEveryChosenRowOnceInTheOrderChosen) {
    TapInBox("多选");
    TapAt(CentreOf(*Row("位移X")->value));
    TapAt(CentreOf(*Row("缩放Y")->value));
    ASSERT_THAT(Main().multiSelectedNameList, ElementsAre("位移X", "缩放Y"));
    const size_t from = queued.size();
    // The input is opened from one of the two chosen rows, and its value goes to both.
    TapAt(CentreOf(*Row("缩放Y")->btn));
    Input::FeedText("2");
    RunFrames();
    Input::FeedKey(Key::Return, true);
    Input::FeedKey(Key::Return, false);
    RunFrames(2);
    const std::vector<pb::EditChannelBoxNode> edits = ChannelEdits(from);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0].caxis(), pb::MoveX);
    EXPECT_EQ(edits[1].caxis(), pb::ScaleY);
    // 2 lies above the scale's floor, so neither edit is altered on the way. The next test types
    // 0, where the two differ.
    EXPECT_THAT(edits, Each(Property(&pb::EditChannelBoxNode::optvalue, 2.0f)));
}

// An input opened and left without typing sets nothing, however it is left; a typed "0" is still a value.
TEST_F(ChannelBoxProp, AMultiInputLeftUntypedSetsNothing) {
    // The three ways run one after another on the same two chosen rows, so each must also leave
    // the choice as it was. The last one taps the marker of a row that is not chosen.
    const std::pair<const char*, std::function<void()>> leaves[] = {
        {"Escape", [this] { Press(Key::Escape); }},
        {"Return", [this] { Press(Key::Return); }},
        {"a tap elsewhere", [this] { TapAt(CentreOf(*Row("旋转Z")->tips)); }},
    };
    TapInBox("多选");
    TapAt(CentreOf(*Row("位移X")->value));
    TapAt(CentreOf(*Row("缩放Y")->value));
    for (const auto& [how, leave] : leaves) {
        const size_t from = queued.size();
        TapAt(CentreOf(*Row("缩放Y")->btn));
        leave();
        RunFrames(2);
        EXPECT_TRUE(ChannelEdits(from).empty()) << how;
    }
    // Checked before the typed "0", which is expected to reach exactly these two rows.
    ASSERT_THAT(Main().multiSelectedNameList, ElementsAre("位移X", "缩放Y"));
    const size_t from = queued.size();
    TapAt(CentreOf(*Row("缩放Y")->btn));
    TypeKeyByKey("0");
    Press(Key::Return);
    const std::vector<pb::EditChannelBoxNode> edits = ChannelEdits(from);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_FLOAT_EQ(edits[0].optvalue(), 0);
    EXPECT_FLOAT_EQ(edits[1].optvalue(), 0.01f);  // a scale is held at its lower limit
}

// Typing sends each number as it stands; wiping it before the edit ends sends back the value from before, so the
// object never keeps a number that the cell no longer shows.
TEST_F(ChannelBoxProp, ANumberTypedKeyByKeyAndThenWipedIsTakenBack) {
    const float x = Object().LocalPosition().x;
    Tap("位移X");
    const size_t from = queued.size();
    TapAt(CentreOf(*Row("位移X")->value));
    // Two characters in two frames send two edits: 3 for "3", then 35 for "35".
    TypeKeyByKey("35");
    RunFrames(3);
    EXPECT_NEAR(Object().LocalPosition().x, 35, 1e-4f);
    Press(Key::Backspace);
    Press(Key::Backspace);
    Press(Key::Return);
    RunFrames(3);
    const std::vector<pb::EditChannelBoxNode> edits = ChannelEdits(from);
    // The wiping goes from "35" to "3" to empty, and the "3" may be sent once more. So at least
    // three edits are asked for, and the last one is looked up with back().
    ASSERT_GE(edits.size(), 3u);
    EXPECT_FLOAT_EQ(edits[0].optvalue(), 3);
    EXPECT_FLOAT_EQ(edits[1].optvalue(), 35);
    EXPECT_FLOAT_EQ(edits.back().optvalue(), x);
    EXPECT_NEAR(Object().LocalPosition().x, x, 1e-4f);
    EXPECT_EQ(Shown(*Row("位移X")->value), ChannelBoxValue::Format(x));
}

// The rows are made anew when the selection is reported again, also under a finger that is dragging one of them.
TEST_F(ChannelBoxProp, ARowRebuiltUnderADragLeavesTheListScrollable) {
    Tap("位移X");
    const Vec2 cell = CentreOf(*Row("位移X")->value);
    // Fed by hand rather than through FingerDrag, because the event below has to arrive while the
    // finger is still down.
    Input::FeedTouch(0, TouchPhase::Began, cell);
    RunFrames();
    Input::FeedTouch(0, TouchPhase::Moved, cell + Vec2{20, 0});
    RunFrames();
    // The drag must have switched the list's scrolling off first; otherwise finding it on at the
    // end would show nothing.
    ASSERT_FALSE(Main().scrollRect->IsEnabled());
    EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_SELECT);
    RunFrames();
    // The row that began the drag has been replaced by now, so scrolling has to come back without
    // that row seeing the finger lift.
    Input::FeedTouch(0, TouchPhase::Ended, cell + Vec2{20, 0});
    RunFrames(2);
    EXPECT_TRUE(Main().scrollRect->IsEnabled());
}

// A new work closes the channel box through the left bar's switch, which then shows it closed.
TEST_F(ChannelBoxProp, ANewWorkLeavesTheChannelSwitchOff) {
    ASSERT_TRUE(Box()->IsShowing());
    EventManager::Post(MainEvent::SCENE_RESET);
    RunFrames(3);
    EXPECT_FALSE(Box()->IsShowing());
    EXPECT_FALSE(Manager()->_leftbar->leftPanel->chanelTog->IsOn());
    // One tap has to open the window. A switch left on would be turned off by this tap, and the
    // window would stay shut.
    Tap("chanelTog");
    EXPECT_TRUE(Box()->IsShowing());
}

// The top row comes back with "多选" off whenever the limits are turned on or off; the mode follows it.
TEST_F(ChannelBoxProp, TurningTheLimitsOnAndOffLeavesMultiMode) {
    TapInBox("多选");
    TapAt(CentreOf(*Row("位移X")->value));
    ASSERT_TRUE(Main().isMultiSelect);
    TapInBox("限制变换");
    TapInBox("限制变换");
    EXPECT_FALSE(Main().isMultiSelect);
    EXPECT_TRUE(Main().multiSelectedNameList.empty());
    EXPECT_FALSE(Row("位移X")->isSelected);
    // One tap on the toggle, which shows off, turns multi mode on again.
    TapInBox("多选");
    EXPECT_TRUE(Main().isMultiSelect);
}

TEST_F(ChannelBoxProp, TheResetRowAndTheAllChannelButtonsSendOneCommandEach) {
    TapInBox("重置变换");
    // resetButtons is a reference that may be null, so it is tested before it is used.
    ASSERT_TRUE(Main().resetButtons && Main().resetButtons->GetObject().IsActive());
    const std::pair<const char*, pb::EditCurSelectNodes::OperType> resets[] = {
        {"重置位移", pb::EditCurSelectNodes::ResetMove},
        {"重置旋转", pb::EditCurSelectNodes::ResetRotate},
        {"重置缩放", pb::EditCurSelectNodes::ResetScale},
        {"重置全部", pb::EditCurSelectNodes::ResetAll},
    };
    for (const auto& [label, type] : resets) {
        const size_t from = queued.size();
        TapInBox(label);
        const std::vector<pb::EditCurSelectNodes> sent = QueuedOf<pb::EditCurSelectNodes>(from);
        // One tap gives one command, and the count also guards the index below.
        ASSERT_EQ(sent.size(), 1u) << label;
        EXPECT_EQ(sent[0].opertype(), type) << label;
    }
    // Limits shown hide the row, and leave the toggle as it was.
    TapInBox("限制变换");
    EXPECT_FALSE(Main().resetButtons->GetObject().IsActive());
    TapInBox("限制变换");

    size_t from = queued.size();
    TapInBox("全部禁用");
    std::vector<pb::EditChannelBoxNode> sent = ChannelEdits(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opertype(), pb::EditChannelBoxNode::SetAllForbidden);
    EXPECT_TRUE(sent[0].optbool());
    // A command for the whole list names no channel: caxis keeps its zero value, and the operation
    // type alone tells how far it reaches.
    EXPECT_EQ(sent[0].caxis(), pb::ChannelAxis{});
    from = queued.size();
    TapInBox("全部删除");
    sent = ChannelEdits(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opertype(), pb::EditChannelBoxNode::DeleteAllChannel);
}

TEST_F(ChannelBoxProp, ABannedChannelShowsItsMarkerAndTakesNoDrag) {
    Tap("位移Z");
    size_t from = queued.size();
    TapInBox("启用");
    std::vector<pb::EditChannelBoxNode> sent = ChannelEdits(from);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opertype(), pb::EditChannelBoxNode::SetForbidden);
    EXPECT_EQ(sent[0].caxis(), pb::MoveZ);
    EXPECT_TRUE(sent[0].optbool());
    // Gives the queued command frames to be carried out before the box is told to read its data
    // again. Asked for at once, the marker could still come from the old state.
    RunFrames(3);
    EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA);
    EXPECT_EQ(Row("位移Z")->GetTips(), ChannelBoxTips::Tips::ChannelBanned);
    EXPECT_EQ(Row("位移Z")->tips->text->GetText(), "禁用该通道");

    from = queued.size();
    // On a free move channel these 80 pixels would add 0.4. Here the list of edits must stay
    // empty.
    FingerDrag(CentreOf(*Row("位移Z")->value), {{40, 0}, {40, 0}});
    EXPECT_TRUE(ChannelEdits(from).empty());
}

// ---- A figure

class ChannelBoxFigure : public ChannelBoxTest {
protected:
    // The same setup for a figure loaded from its file. The wait has to come before Select,
    // because the index is read from the actor, which does not exist until loading is done.
    ChannelBoxFigure() {
        pb::AddActor figure;
        figure.set_id("ch_mannequin");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
        Queue(figure);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        Select({actor->index});
        Open();
        TakeErrors();
    }

    Ref<ArchiveActor> actor;
};

TEST_F(ChannelBoxFigure, TheFiguresChannelsAreTypedDraggedAgainstTheirLimitsAndKeyed) {
    ASSERT_EQ(Main().buttonDic.size(), 10u);
    Tap("位移Y");
    TypeInto(*Row("位移Y")->value, "0.25");
    RunFrames(3);
    EXPECT_NEAR(actor->GetTransform().LocalPosition().y, 0.25f, 1e-4f);

    Tap("缩放Z");
    const size_t from = queued.size();
    MouseDrag(CentreOf(*Row("缩放Z")->value), {{-40, 0}, {-40, 0}});  // -4.0 from 1.00
    float sum = 0;
    for (const pb::EditChannelBoxNode& edit : ChannelEdits(from)) sum += edit.optvalue();
    // The 80 pixels ask for -4.0, and again just the -0.99 above the floor is sent, so mouse and
    // finger are held to the same limit.
    EXPECT_NEAR(sum, -0.99f, 1e-4f);
    EXPECT_EQ(Shown(*Row("缩放Z")->value), "0.01");

    AnimModel::Instance().TimeLine_Frame = 6;
    // Dragging left 缩放Z as the chosen row. Key acts on the chosen row, so 位移Y is chosen again
    // first.
    Tap("位移Y");
    posted.clear();
    Tap("Key");
    EXPECT_EQ(std::ranges::count(posted, "KEY"), 1);
    const Ref<AnimCom> animation = actor->GetComponent<AnimCom>();
    ASSERT_TRUE(animation);
    EXPECT_TRUE(AnimCom::HasFrame(actor->GetTransform(), 0, "localPosition.y", 6));
    EXPECT_EQ(Row("位移Y")->GetTips(), ChannelBoxTips::Tips::CurrentKey);
}

// ---- Keys

class ChannelBoxKeys : public ChannelBoxTest {
protected:
    // Adds two props and sets the timeline to frame 12, but selects and opens nothing: each test
    // decides what is selected and when the window opens.
    ChannelBoxKeys() {
        first = AddProp();
        second = AddProp();
        AnimModel::Instance().TimeLine_Frame = 12;
    }

    // Asks about layer 0. An object without an AnimCom counts as not keyed, so a false result does
    // not tell a missing key from a missing animation.
    static bool KeyedAt(ArchiveBase& object, const std::string& property, int frame) {
        const Ref<AnimCom> animation = object.GetComponent<AnimCom>();
        return animation && AnimCom::HasFrame(object.GetTransform(), 0, property, frame);
    }

    Ref<ArchiveProp> first, second;
};

TEST_F(ChannelBoxKeys, KeyOnTwoPropsKeysEachInItsOwnAnimation) {
    Select({first->index, second->index});
    Open();
    Tap("旋转Y");
    posted.clear();
    Tap("Key");
    // One KEY event for each object, so two here for a single tap.
    EXPECT_EQ(std::ranges::count(posted, "KEY"), 2);
    EXPECT_EQ(std::ranges::count(posted, "TIME_LINE_PANEL_REFRESH"), 2);
    EXPECT_TRUE(KeyedAt(*first, "localEulerAngles.y", 12));
    EXPECT_TRUE(KeyedAt(*second, "localEulerAngles.y", 12));
    EXPECT_EQ(Row("旋转Y")->GetTips(), ChannelBoxTips::Tips::CurrentKey);
    // The keyed channel alone gets the marker; its neighbour at the same frame has none.
    EXPECT_EQ(Row("旋转X")->GetTips(), ChannelBoxTips::Tips::None);
}

// The markers are those of the object whose values show: the one selected last.
TEST_F(ChannelBoxKeys, TheMarkersComeFromTheObjectWhoseValuesShow) {
    // The first prop is keyed while it is selected alone, which leaves the second without keys.
    Select({first->index});
    Open();
    Tap("位移X");
    Tap("Key");
    ASSERT_EQ(Row("位移X")->GetTips(), ChannelBoxTips::Tips::CurrentKey);

    Select({first->index, second->index});
    EXPECT_THAT(Main().resouceName, testing::EndsWith(fmt::format("#{}", second->index)));
    // The second prop was selected last and has no key, so the marker is gone although the first
    // is still selected and keyed.
    EXPECT_EQ(Row("位移X")->GetTips(), ChannelBoxTips::Tips::None);
}

TEST_F(ChannelBoxKeys, AMemberOfAGroupIsKeyedInItsOwnAnimation) {
    Select({first->index, second->index});
    Queue(Msg<pb::EditGroup>(R"({"operType": "CreateBySelect"})"));
    RunFrames(5);
    // Starts the search at the parent, and the check below makes sure that it found the group and
    // not the prop itself.
    const Ref<ArchiveBase> group = first->GetTransform().Parent()->GetComponentInParent<ArchiveBase>();
    ASSERT_TRUE(group && group != Ref<ArchiveBase>(first));
    // The group has an animation of its own, which owns its members' transforms unless they have one.
    AnimCom::CheckAnimation(group->GetTransform());

    Select({second->index});
    Open();
    Tap("位移X");
    Tap("Key");
    // The member had no animation before this key, so it must have been given one instead of being
    // keyed through its group's.
    ASSERT_TRUE(second->GetComponent<AnimCom>());
    EXPECT_TRUE(KeyedAt(*second, "localPosition.x", 12));
    EXPECT_FALSE(KeyedAt(*first, "localPosition.x", 12));
    EXPECT_FALSE(KeyedAt(*group, "localPosition.x", 12));
}

TEST_F(ChannelBoxKeys, DeleteRemovesTheChosenChannelsKeyOnEveryObjectAndClearsTheChannel) {
    Select({first->index, second->index});
    Open();
    Tap("位移X");
    Tap("Key");
    ASSERT_TRUE(KeyedAt(*first, "localPosition.x", 12) && KeyedAt(*second, "localPosition.x", 12));
    // A second channel is keyed at the same frame to show that deleting reaches just the chosen
    // one. 位移X is then chosen again, as 删除 acts on the chosen row.
    Tap("位移Y");
    Tap("Key");
    Tap("位移X");
    AnimModel::Instance().TimeLine_range = {12, 12};  // the keys go within the timeline's range
    posted.clear();
    const size_t from = queued.size();
    TapInBox("删除");
    EXPECT_EQ(std::ranges::count(posted, "DELETE_KEY"), 2);
    EXPECT_FALSE(KeyedAt(*first, "localPosition.x", 12));
    EXPECT_FALSE(KeyedAt(*second, "localPosition.x", 12));
    EXPECT_TRUE(KeyedAt(*first, "localPosition.y", 12));
    const std::vector<pb::EditChannelBoxNode> sent = ChannelEdits(from);
    // The keys go object by object, with two DELETE_KEY events, while clearing the channel is one
    // command for the whole selection.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].opertype(), pb::EditChannelBoxNode::DeleteChannel);
    EXPECT_EQ(sent[0].caxis(), pb::MoveX);
}

// A value typed and keyed at once, first with no key yet, then over keys: the edit, which the tap on 全部Key ends, is
// recorded before the keys, so the message line goes on saying what the keys made.
TEST_F(ChannelBoxKeys, KeyingAllAfterTypingReportsItsOwnCount) {
    Select({first->index});
    Open();
    Tap("位移X");
    // The first pass meets no keys; the second meets those that the first made at frame 12.
    for (const char* typed : {"1.5", "2.5"}) {
        TapAt(CentreOf(*Row("位移X")->value));
        Input::FeedText(typed);
        RunFrames(3);
        // The edit must still be open here, so that the tap on 全部Key is what ends it.
        ASSERT_TRUE(Row("位移X")->value->inputField->IsEditing());
        tips.clear();
        Tap("全部Key");
        // Leaves time for a late record of the edit to add its own message, which would then stand
        // last in the list.
        RunFrames(10);
        ASSERT_FALSE(tips.empty()) << typed;
        // 10 is one key for each of the ten channels.
        EXPECT_EQ(tips.back(), "动画结果: 10") << typed;
        // Had the second pass brought back the keyed value, 1.5 would stand here instead of 2.5.
        EXPECT_FLOAT_EQ(first->GetTransform().LocalPosition().x, std::stof(typed));
    }
}

TEST_F(ChannelBoxKeys, KeyAllKeysTheBaseLayerWhenNoLayerIsChosen) {
    Select({first->index});
    Open();
    // With no layer being edited, the keys are to land in layer 0, the one KeyedAt looks at.
    World::Com<AnimationCom>()->editingLayers.clear();
    posted.clear();
    Tap("全部Key");
    EXPECT_EQ(std::ranges::count(posted, "KEY_ALL"), 1);
    EXPECT_TRUE(KeyedAt(*first, "localPosition.x", 12));
}

// A locked layer takes no edits, whichever button of the box asks for one.
TEST_F(ChannelBoxKeys, ALockedBaseLayerTakesNoKeysAndLosesNoneFromTheBox) {
    Select({first->index});
    Open();
    Tap("位移X");
    Tap("Key");
    ASSERT_TRUE(KeyedAt(*first, "localPosition.x", 12));
    // The doubled braces are fmt's escape for a single brace; the lone {} takes the prop's index.
    Queue(Msg<pb::AnimationLayerOperation>(fmt::format(
        R"({{"objIndex": {}, "layerIndex": 0, "operType": "SetIsLock", "operBool": true}})", first->index)));
    RunFrames(2);

    // Frame 20 has no key yet, so a key found there later could have come just from the taps
    // below.
    AnimModel::Instance().TimeLine_Frame = 20;
    Tap("全部Key");
    Tap("位移Y");
    Tap("Key");
    Tap("可见性");
    Tap("Key");
    EXPECT_FALSE(KeyedAt(*first, "localPosition.x", 20));
    EXPECT_FALSE(KeyedAt(*first, "localPosition.y", 20));
    EXPECT_FALSE(KeyedAt(*first, "m_Enabled", 20));

    AnimModel::Instance().TimeLine_Frame = 12;
    // The range takes in frame 12, so the key lies where 删除 would reach it, and the lock is what
    // must keep it.
    AnimModel::Instance().TimeLine_range = {0, 30};
    Tap("位移X");
    TapInBox("删除");
    EXPECT_TRUE(KeyedAt(*first, "localPosition.x", 12));
}

}  // namespace
}  // namespace Kuvo3
