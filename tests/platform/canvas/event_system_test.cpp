/*
 * Feeds taps, touches and mouse input to a canvas and checks which element receives them and in
 * what order. Hits are read straight from a raycast, from the listeners of buttons, or from a
 * component that logs each callback. The tests keep changing one scene as they go, so each
 * expectation depends on the steps before it, and a log has to be emptied between steps to show
 * just the latest events.
 */
#include "canvas_test.h"
#include "platform/canvas/button.h"

namespace platform {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Logs the name of each pointer or selection callback in the order of arrival.
class Recorder : public Component,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public ClickHandler,
                 public SelectHandler,
                 public DeselectHandler {
public:
    // Hands over the log and leaves it empty, so the next call reports what came since this one.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }

    std::vector<std::string> seen;

private:
    void OnPointerEnter(const PointerEvent&) override { seen.push_back("enter"); }
    void OnPointerExit(const PointerEvent&) override { seen.push_back("exit"); }
    void OnPointerDown(const PointerEvent&) override { seen.push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { seen.push_back("up"); }
    void OnClick(const PointerEvent&) override { seen.push_back("click"); }
    void OnSelect(const UiEvent&) override { seen.push_back("select"); }
    void OnDeselect(const UiEvent&) override { seen.push_back("deselect"); }
};

class CanvasEvents : public CanvasTest {
protected:
    // Asks the raycast alone and sends no events, so hover, press and selection stay as they were.
    // The first hit counts as the topmost; null means that nothing was hit.
    Ref<Graphic> TopAt(Vec2 point) {
        std::vector<UiHit> hits;
        EventSystem::Raycast(point, hits);
        return hits.empty() ? nullptr : hits.front().graphic;
    }
};

TEST_F(CanvasEvents, AClickLandsOnTheTopMostActiveElement) {
    std::string clicks;
    std::vector<Ref<RawImage>> stack;
    for (const char name : {'a', 'b', 'c'}) {
        stack.push_back(Add({0, 0, 100, 100}));
        // The name is captured by value because the loop variable is gone by the time of a click.
        With<Button>(stack.back())->clicked.Add([&clicks, name] { clicks += name; });
    }
    // The changes add up. With a, b and c stacked, c is on top; a is moved above it; a is switched
    // off, so c again; c stops being a graphic, so b; then b lets pointers through and the last
    // tap adds no letter.
    const std::function<void()> changes[] = {
        [] {},
        [&] { stack[0]->GetTransform().SetAsLastSibling(); },
        [&] { stack[0]->GetObject().SetActive(false); },
        [&] { stack[2]->SetEnabled(false); },
        [&] { stack[1]->catchesPointer = false; },
    };
    for (const auto& change : changes) {
        change();
        Tap({50, 50});
    }
    EXPECT_EQ(clicks, "cacb");
}

TEST_F(CanvasEvents, MasksGroupsTurnsAndCanvasOrderDecideWhatIsHit) {
    const auto window = With<RectMask>(Add({100, 100, 100, 100}));
    const Ref<Graphic> wide = Add({-100, 40, 300, 20}, window);
    EXPECT_EQ(TopAt({150, 150}), wide);
    // The strip runs from x 0 to 300 and does cover this point, but the mask starts at 100.
    EXPECT_FALSE(TopAt({50, 150}));

    // Turned about its centre at 150, 150, the strip now stands from y 0 to 300 and x 140 to 160,
    // so a hit must follow the rotation and not the old rectangle.
    wide->GetTransform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(TopAt({150, 110}), wide);
    EXPECT_NE(TopAt({110, 150}), wide);

    const auto above = RectTransform::Create("Above")->GetObject().AddComponent<Canvas>();
    const Ref<Graphic> cover = Add({0, 0, 400, 300}, above);
    EXPECT_EQ(TopAt({150, 150}), cover);
    above->order = -1;
    EXPECT_EQ(TopAt({150, 150}), wide);
    // The group silences the window and the strip in it together, so the pointer falls through to
    // the canvas ordered below.
    With<CanvasGroup>(window)->catchesPointer = false;
    EXPECT_EQ(TopAt({150, 150}), cover);
}

// A mask that leaves its sides confines pointers along its height only: what stands beside it takes a tap, what
// reaches above or below it does not.
TEST_F(CanvasEvents, AMaskThatLeavesItsSidesConfinesOnlyItsHeight) {
    const auto window = Add({100, 100, 100, 100});
    With<RectMask>(window)->clipsSides = false;
    // Spans 40 to 80 across, wholly beside the window, and 50 to 250 up. All three points lie on
    // it, but only y 150 is within the mask's 100 to 200.
    const Ref<Graphic> beside = Add({-60, -50, 40, 200}, window);
    EXPECT_EQ(TopAt({60, 150}), beside);
    EXPECT_FALSE(TopAt({60, 220}));
    EXPECT_FALSE(TopAt({60, 80}));
}

TEST_F(CanvasEvents, EveryReceiverOnTheNearestObjectHearsATouchInOrder) {
    const auto panel = Add({0, 0, 100, 100});
    const auto first = With<Recorder>(panel), second = With<Recorder>(panel);
    // This child has no handlers and lies under the tap, so the events have to climb to the panel.
    Add({20, 20, 20, 20}, panel);

    Tap({30, 30});
    EXPECT_TRUE(events->IsPointerOverUi());
    RunFrames();
    EXPECT_FALSE(events->IsPointerOverUi());
    EXPECT_EQ(second->seen, first->seen);
    // The exit is in the log because of the extra frame run after the finger was lifted.
    EXPECT_THAT(first->Take(), ElementsAre("enter", "select", "down", "up", "click", "exit"));

    Drag({30, 30}, {300, 30});
    // There is no second select, as the panel is still selected. The release goes to the object
    // that was pressed even though the finger has left it, but it makes no click.
    EXPECT_THAT(first->Take(), ElementsAre("enter", "down", "exit", "up"));

    Touch(TouchPhase::Began, {30, 30});
    Touch(TouchPhase::Cancelled, {30, 30});
    EXPECT_THAT(first->Take(), ElementsAre("enter", "down", "up"));

    EXPECT_EQ(events->Selected(), Ref(panel->GetObject()));
    Touch(TouchPhase::Began, {300, 30});
    EXPECT_FALSE(events->Selected());
    // The cancelled touch left the panel hovered; its exit comes with the next touch, which lands
    // on nothing and so also clears the selection.
    EXPECT_THAT(first->Take(), ElementsAre("exit", "deselect"));
}

TEST_F(CanvasEvents, TheMouseHoversAndFingersPressIndependently) {
    const auto left = With<Recorder>(Add({0, 0, 100, 100})), right = With<Recorder>(Add({200, 0, 100, 100}));
    for (const float x : {150.0f, 50.0f}) {
        Input::FeedMouseMove({x, 50});
        RunFrames(2);
    }
    EXPECT_TRUE(events->IsPointerOverUi());
    // Press and release are both fed before a frame runs, and must still make a whole click.
    for (const bool down : {true, false}) Input::FeedMouseButton(MouseButton::Left, down);
    RunFrames(3);
    EXPECT_THAT(left->Take(), ElementsAre("enter", "select", "down", "up", "click"));

    Touch(TouchPhase::Began, {50, 50}, 0);
    Touch(TouchPhase::Began, {250, 50}, 1);
    // Drops what the first finger caused, so that the later check sees just what the second
    // finger's release does to the left element.
    left->Take();
    Touch(TouchPhase::Ended, {250, 50}, 1);
    EXPECT_THAT(right->Take(), ElementsAre("enter", "select", "down", "up", "click"));
    EXPECT_THAT(left->Take(), IsEmpty());
    events->SetEnabled(false);
    // Switching the event system off ends the press still held by the first finger, without
    // counting it as a click.
    EXPECT_THAT(left->Take(), ElementsAre("up", "exit"));
}

TEST_F(CanvasEvents, ListenersMayDestroyTheButtonTheCanvasAndTheEventSystem) {
    // An empty victim stands for the button itself; in the second round the canvas goes, and with
    // it the event system, in the middle of the click being delivered.
    for (const Ref<Component> victim : {Ref<Component>(), Ref<Component>(canvas)}) {
        const auto button = With<Button>(Add({0, 0, 100, 100}));
        int lateClicks = 0;
        // A second button on the same object, whose listener must stay silent once the first one's
        // has destroyed that object.
        With<Button>(button)->clicked.Add([&] { ++lateClicks; });
        button->clicked.Add([&] {
            (victim ? *victim : *button).GetObject().DestroyNow();
            if (!canvas) events->GetObject().DestroyNow();
        });
        Tap({50, 50});
        RunFrames();
        EXPECT_FALSE(button);
        EXPECT_EQ(lateClicks, 0);
    }
    EXPECT_FALSE(EventSystem::Current());
}

}  // namespace
}  // namespace platform
