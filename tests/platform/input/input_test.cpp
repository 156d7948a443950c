/*
 * Feeds touch, mouse and key events into Input and checks what each frame then shows of them.
 * Events wait until a frame runs, and a change that would hide an earlier one waits for a later
 * frame, so a press, drag and release fed together take three frames to come out. The gesture
 * recognizers are driven by the same touches.
 */
#include "platform/input/input.h"

#include "platform/input/gestures.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using enum TouchPhase;
using testing::ElementsAre;

class InputTest : public RuntimeTest {
protected:
    void Step(int id, TouchPhase phase, Vec2 position) {
        Input::FeedTouch(id, phase, position);
        RunFrames();
    }

    // Takes two frames, one for the press and one for the release, and reads the count after the
    // release.
    int Tap(Vec2 position) {
        Step(0, Began, position);
        Step(0, Ended, position);
        return Input::ClickCount();
    }

    void Record(GestureRecognizer& recognizer) {
        recognizer.updated.Add([this](const GestureRecognizer& gesture) { states.push_back(gesture.State()); });
    }

    std::vector<GestureState> states;
};

// Four events need three frames: the two moves join into one, whose delta runs from the landing
// point, (40, 15) - (10, 10) = (30, 5). By the fourth frame no pointer is left.
TEST_F(InputTest, ADragFedWithinOneFrameIsSeenWhole) {
    Input::FeedTouch(7, Began, {10, 10});
    Input::FeedTouch(7, Moved, {20, 10});
    Input::FeedTouch(7, Moved, {40, 15});
    Input::FeedTouch(7, Ended, {40, 15});

    RunFrames();
    EXPECT_EQ(At(Input::Touches(), 0).phase, Began);
    EXPECT_EQ(Input::PointerPosition(), (Vec2{10, 10}));
    EXPECT_TRUE(Input::WasPressed(MouseButton::Left));
    RunFrames();
    EXPECT_EQ(At(Input::Touches(), 0).phase, Moved);
    EXPECT_EQ(At(Input::Touches(), 0).delta, (Vec2{30, 5}));
    RunFrames();
    EXPECT_EQ(At(Input::Touches(), 0).phase, Ended);
    EXPECT_TRUE(Input::WasReleased(MouseButton::Left));
    RunFrames();
    EXPECT_TRUE(Input::Pointers().empty());
}

TEST_F(InputTest, AFingerThatLandsTwiceIsCancelledFirst) {
    Step(0, Began, {1, 1});
    // The new landing is held back for a frame while the first touch is cancelled, so the jump to
    // (50, 50) is not taken for a move of one finger.
    Step(0, Began, {50, 50});
    EXPECT_EQ(At(Input::Touches(), 0).phase, Cancelled);
    RunFrames();
    EXPECT_EQ(At(Input::Touches(), 0).phase, Began);
    RunFrames();
    EXPECT_EQ(At(Input::Touches(), 0).phase, Stationary);
    EXPECT_EQ(At(Input::Touches(), 0).delta, Vec2{});
}

TEST_F(InputTest, TheMouseIsAPointerButNoTouch) {
    Input::FeedMouseMove({5, 5});
    Input::FeedMouseButton(MouseButton::Left, true);
    Input::FeedMouseMove({9, 5});
    Input::FeedMouseButton(MouseButton::Left, false);
    for (const auto& [phase, x] : {std::pair{Began, 5}, {Moved, 9}, {Ended, 9}}) {
        RunFrames();
        EXPECT_EQ(Input::TouchCount(), 0);
        EXPECT_EQ(At(Input::Pointers(), 0).phase, phase);
        EXPECT_EQ(At(Input::Pointers(), 0).position.x, x);
    }
}

TEST_F(InputTest, OnlyAQuickNearbySecondTapCountsTwo) {
    EXPECT_EQ(Tap({100, 100}), 1);
    EXPECT_EQ(Tap({105, 100}), 2);
    // A double tap is complete at two, so a third quick tap in the same place starts again at one.
    EXPECT_EQ(Tap({105, 100}), 1);
    EXPECT_EQ(Tap({300, 100}), 1);
    RunFrames(30);
    EXPECT_EQ(Tap({300, 100}), 1);
}

TEST_F(InputTest, AQuickShortcutKeepsItsModifier) {
    Input::FeedKey(Key::LeftControl, true);
    RunFrames();
    Input::FeedKey(FindKey("z").value(), true);
    // Control goes up before Z does, yet its release is held until the next frame, so whoever sees
    // Z pressed still sees Control held.
    Input::FeedKey(Key::LeftControl, false);
    Input::FeedKey(Key::Z, false);
    RunFrames();
    EXPECT_TRUE(Input::WasPressed(Key::Z) && Input::IsHeld(Key::LeftControl));
    RunFrames();
    EXPECT_TRUE(Input::WasReleased(Key::Z) && Input::WasReleased(Key::LeftControl));
    EXPECT_EQ(FindKey("4"), Key::Digit4);
    EXPECT_EQ(FindKey("Hyper"), std::nullopt);
}

TEST_F(InputTest, ALongPressNeedsARestingFinger) {
    LongPressRecognizer press;
    Record(press);
    Step(0, Began, {100, 100});
    Step(0, Moved, {200, 100});
    // Coming back does not help: having strayed by 100, the finger cannot begin a press until it
    // has lifted and landed again.
    Step(0, Moved, {100, 100});
    RunFrames(60);
    Step(0, Ended, {100, 100});
    EXPECT_TRUE(states.empty());

    Step(0, Began, {100, 100});
    RunFrames(60);
    EXPECT_EQ(press.Focus(), (Vec2{100, 100}));
    Step(0, Ended, {100, 100});
    EXPECT_THAT(states, ElementsAre(GestureState::Began, GestureState::Ended));
}

TEST_F(InputTest, PinchAndPanReportEachFramesChange) {
    PinchRecognizer pinch;
    PanRecognizer pan(2);
    Record(pinch);
    Step(0, Began, {100, 100});
    Step(1, Began, {200, 100});
    // The fingers go from 100 to 200 apart, a scale of 2, while their centre moves from x = 150 to
    // 200, a pan of 50.
    Step(1, Moved, {300, 100});
    EXPECT_FLOAT_EQ(pinch.ScaleMultiplier(), 2);
    EXPECT_EQ(pan.State(), GestureState::Began);
    EXPECT_EQ(pan.Delta(), (Vec2{50, 0}));
    Step(1, Moved, {200, 100});
    Step(1, Cancelled, {200, 100});
    EXPECT_THAT(states, ElementsAre(GestureState::Began, GestureState::Changed, GestureState::Cancelled));
}

}  // namespace
}  // namespace platform
