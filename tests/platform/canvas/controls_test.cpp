/*
 * Drives scroll views, buttons, toggles, sliders, windows and text fields through fed touches,
 * wheel turns, keys and text, and checks where things end up and what was reported. Events land in
 * counters, strings or lists, so a missing, doubled or misplaced report shows up as well as a
 * wrong state. Two fixtures add a ready scroll view and a ready text field to the canvas. Much of
 * what is tested is who gets an input when several could take it: button or list, row or column,
 * one field or another.
 */
#include "canvas_test.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text_input.h"
#include "platform/canvas/window_drag.h"
#include "platform/input/clipboard.h"

namespace platform {
namespace {

using testing::ElementsAre;

// Sits beside a button and shows whether the press still belongs to it. `onDown` lets a test act
// in the middle of the press, before any drag starts.
class Holder : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool held = false;
    std::function<void()> onDown = [] {};

private:
    void OnPointerDown(const PointerEvent&) override {
        held = true;
        onDown();
    }
    void OnPointerUp(const PointerEvent&) override { held = false; }
};

/// A row 1000 long behind a window 200 wide, with one button.
class CanvasScrolling : public CanvasTest {
protected:
    // The members below are initialised before this body runs, so `view` is ready here.
    CanvasScrolling() {
        view->vertical = false;
        view->content = Add({0, 0, 1000, 100}, With<RectMask>(view))->GetRect();
        const auto button = With<Button>(Add({100, 0, 100, 100}, view->content));
        button->clicked.Add([this] { ++clicks; });
        holder = With<Holder>(button);
    }
    // Runs from 0 at the start to -800 at the end, as 1000 of content pass behind 200 of window.
    float Left() const { return view->content->WorldRect().x; }

    Ref<ScrollView> view = With<ScrollView>(Add({0, 0, 200, 100}));
    Ref<Holder> holder;
    int clicks = 0;
};

TEST_F(CanvasScrolling, ADragOnAButtonScrollsItsListAndIsNoClick) {
    Vec2 reported;
    view->changed.Add([&](Vec2 position) { reported = position; });
    // The finger goes 120 to the left, and the content follows by all of it, including the stretch
    // before the drag was recognised. The 20 upwards are ignored, since vertical scrolling is off.
    DragAndHold({180, 50}, {60, 70});
    EXPECT_THAT(view->content->WorldRect().Min(), IsNear(Vec2{-120, 0}, 0.01f));
    EXPECT_THAT(reported, IsNear(Vec2{120.0f / 800, 0}));
    // The list has taken the press away from the button, which is told of its release while the
    // finger is still down. That is also why lifting it makes no click.
    EXPECT_FALSE(holder->held);
    Touch(TouchPhase::Ended, {60, 70});
    EXPECT_EQ(clicks, 0);

    RunFrames(300);
    EXPECT_LT(Left(), -200) << "it glides on";
    // Counts changes to any transform, so even a tiny leftover motion would show.
    const uint64_t changes = Transform::ChangeCount();
    RunFrames(5);
    EXPECT_EQ(Transform::ChangeCount(), changes) << "and comes to rest";
}

TEST_F(CanvasScrolling, AViewThatIsDisabledDuringThePressLeavesTheDragAlone) {
    holder->onDown = [this] { view->SetEnabled(false); };
    DragAndHold({190, 50}, {110, 50});
    // Nobody took the press over, so the button's object keeps it.
    EXPECT_TRUE(holder->held);
    EXPECT_EQ(Left(), 0);
}

TEST_F(CanvasScrolling, TheEndsHoldAgainstDragsTheWheelAndShortContent) {
    DragAndHold({20, 50}, {180, 50});
    // A pull of 160 past the start moves the row by less than half of that, and letting go brings
    // it back.
    EXPECT_THAT(Left(), testing::AllOf(testing::Gt(10), testing::Lt(80)));
    Touch(TouchPhase::Ended, {180, 50});
    RunFrames(120);
    EXPECT_NEAR(Left(), 0, 0.01f);

    view->SetNormalizedPosition(0, 0.9f);
    // 0.9 of the 800 there are to scroll.
    EXPECT_NEAR(Left(), -720, 0.01f);
    Input::FeedMouseMove({50, 50});
    Input::FeedWheel({0, -5});
    RunFrames();
    // Only 80 are left, and the wheel stops at the end.
    EXPECT_NEAR(Left(), -800, 0.01f);

    view->edges = ScrollView::Edges::Hard;
    view->content->SetSizeDelta({100, 100});
    RunFrames();
    // 100 wide in a window of 200 leaves 50 on either side.
    EXPECT_NEAR(Left(), 50, 0.01f) << "centred, as its pivot says";
}

using CanvasControls = CanvasTest;

// A row that scrolls sideways inside a column that scrolls up and down: a drag along the row moves the row, and one
// mostly up the column moves the column, begun on the row as well.
TEST_F(CanvasControls, ARowInAColumnPassesADragUpTheColumnToIt) {
    const Ref<ScrollView> column = With<ScrollView>(Add({0, 0, 200, 300}));
    column->horizontal = false;
    column->inertia = false;
    // Twice as tall as its window and 300 below it, so the column starts at its top. The row at
    // 450 inside it then shows from 150 to 250 on the screen, where the drags begin.
    column->content = Add({0, -300, 200, 600}, With<RectMask>(column))->GetRect();
    const Ref<ScrollView> row = With<ScrollView>(Add({0, 450, 200, 100}, column->content));
    row->vertical = false;
    row->inertia = false;
    row->content = Add({0, 0, 1000, 100}, With<RectMask>(row))->GetRect();
    With<Button>(Add({100, 0, 100, 100}, row->content));

    // 120 across against 10 up, so the row keeps the drag.
    Drag({180, 200}, {60, 210});
    EXPECT_NEAR(row->content->WorldRect().x, -120, 0.01f);
    EXPECT_NEAR(column->content->WorldRect().y, -300, 0.01f);

    // The column follows the finger from the step at which the row passed the drag on.
    Drag({150, 180}, {140, 260});
    // The finger rises 80, which would give -220. The tolerance leaves room for the steps of 8
    // that passed before the column took over.
    EXPECT_NEAR(column->content->WorldRect().y, -220, 10);
    EXPECT_NEAR(row->content->WorldRect().x, -120, 0.01f);
}

// The wheel over a row that cannot go the way it turns, as one that fits or one at its end, turns the column around
// it: a page of such rows scrolls under the pointer as far as it goes. A row that can move takes the wheel itself.
TEST_F(CanvasControls, TheWheelOverARowThatCannotMoveScrollsTheColumn) {
    const Ref<ScrollView> column = With<ScrollView>(Add({0, 0, 200, 300}));
    column->horizontal = false;
    column->inertia = false;
    column->content = Add({0, -300, 200, 600}, With<RectMask>(column))->GetRect();
    const Ref<ScrollView> row = With<ScrollView>(Add({0, 450, 200, 100}, column->content));
    row->vertical = false;
    row->inertia = false;
    row->content = Add({0, 0, 1000, 100}, With<RectMask>(row))->GetRect();
    const auto wheel = [this] {
        Input::FeedMouseMove({100, 200});
        Input::FeedWheel({0, -1});
        RunFrames();
        // Sets the wheel back to rest, so that the turn is not carried into later frames.
        Input::FeedWheel({0, 0});
        RunFrames();
    };

    wheel();
    EXPECT_LT(row->content->WorldRect().x, -1) << "a row with room takes the wheel";
    EXPECT_NEAR(column->content->WorldRect().y, -300, 0.01f);

    row->SetNormalizedPosition(0, 1);
    wheel();
    EXPECT_NEAR(row->content->WorldRect().x, -800, 0.01f) << "at its end";
    EXPECT_GT(column->content->WorldRect().y, -299) << "the column goes on";

    const float columnAt = column->content->WorldRect().y;
    // 150 of content in a window of 200 leaves the row nothing to scroll.
    row->content->SetSizeDelta({150, 100});
    RunFrames();
    wheel();
    EXPECT_GT(column->content->WorldRect().y, columnAt + 1) << "past a row that fits";
}

// A press shows on the control's own background while the finger is down, before the release acts, and leaves it as
// it was once the press ends, however it ends.
TEST_F(CanvasControls, AHeldControlShowsItsBackgroundLighterUntilThePressEnds) {
    static constexpr Color kCell{0.24f, 0.24f, 0.24f, 1};
    static constexpr Color kOwners{0, 0.5f, 1, 1};
    struct Case {
        const char* what;
        bool toggle = false, interactable = true;
        std::function<void(Control&)> duringPress = [](Control&) {};
        Color after = kCell;
    };
    const Case kCases[] = {
        {"a button"},
        {"a toggle", true},
        {"a button switched off", false, false},
        {"an owner that shows its own state meanwhile", false, true,
         [](Control& control) { control.GetComponent<Graphic>()->color = kOwners; }, kOwners},
        {"a button disabled while it is held", false, true, [](Control& control) { control.SetEnabled(false); }},
    };
    for (const Case& test : kCases) {
        const Ref<RawImage> background = Add({0, 0, 100, 100}, nullptr, kCell);
        int clicks = 0;
        Ref<Control> control;
        if (test.toggle) {
            control = With<Toggle>(background);
        } else {
            const Ref<Button> button = With<Button>(background);
            button->clicked.Add([&clicks] { ++clicks; });
            control = button;
        }
        control->interactable = test.interactable;

        Touch(TouchPhase::Began, {50, 50});
        EXPECT_EQ(control->IsHeld(), test.interactable) << test.what;
        if (test.interactable) {
            // The press goes 30% of the way to white: 0.24 + 0.228 = 0.468. The opacity stays the
            // same.
            EXPECT_NEAR(background->color.r, 0.24f + 0.76f * 0.3f, 0.01f) << test.what;
            EXPECT_EQ(background->color.a, 1) << test.what;
        } else {
            EXPECT_EQ(background->color, kCell) << test.what;
        }
        EXPECT_EQ(clicks, 0) << test.what << ": only the release acts";
        test.duringPress(*control);
        Touch(TouchPhase::Ended, {50, 50});
        // A colour the owner set during the press must survive the release; only the press's own
        // lightening is taken back.
        EXPECT_EQ(background->color, test.after) << test.what;
        EXPECT_FALSE(control->IsHeld()) << test.what;
        // The next case puts its control in the same place, so this one has to be gone before
        // then.
        background->GetObject().Destroy();
        RunFrames();
    }
}

TEST_F(CanvasControls, AToggleGroupKeepsOneOnAlsoAmongClones) {
    const auto group = With<ToggleGroup>(Add({0, 0, 300, 100}));
    const auto a = With<Toggle>(Add({0, 0, 100, 100}, group));
    a->JoinGroupInParents();
    a->SetMark(Add({0, 0, 10, 10}, a));
    // Cloned once the group and mark are in place, and before the listeners are added, so that
    // each toggle reports only for itself.
    const auto b = a->GetObject().Clone(group->GetTransform())->GetComponent<Toggle>();
    b->GetTransform().Translate({100, 0, 0});
    std::string reports;
    a->changed.Add([&](bool on) { reports += on ? "A" : "a"; });
    b->changed.Add([&](bool on) { reports += on ? "B" : "b"; });

    // The first tap turns A on. The second turns A off and then B on. The third reports nothing,
    // as the group does not let its last one go off.
    for (const float x : {50.0f, 150.0f, 150.0f}) Tap({x, 50});
    EXPECT_EQ(reports, "AaB");
    EXPECT_TRUE(b->GetTransform().Child(0).GetComponent<Graphic>()->IsEnabled());
    EXPECT_FALSE(a->GetTransform().Child(0).GetComponent<Graphic>()->IsEnabled());

    // Silent means without reports, yet the group still turns the other one off.
    a->SetOnSilently(true);
    EXPECT_FALSE(b->IsOn());
    group->allowAllOff = true;
    Tap({50, 50});
    EXPECT_EQ(reports, "AaBa");
    EXPECT_FALSE(group->Current());
}

TEST_F(CanvasControls, ASliderJumpsToAPressButNotUnderItsHandle) {
    const auto slider = With<Slider>(Add({100, 0, 200, 40}));
    slider->handle = Add({-20, 0, 40, 40}, slider)->GetRect();
    slider->wholeNumbers = true;
    slider->SetRange(0, 100);
    std::vector<float> reports;
    slider->changed.Add([&](float value) { reports.push_back(value); });

    // 200 pixels for 100 values: 200.6 is 50.3, which rounds to 50.
    Tap({200.6f, 20});
    // The handle now covers 180 to 220, so this press takes hold of it instead of jumping to 57 or
    // 58.
    Tap({215, 20});
    EXPECT_THAT(reports, ElementsAre(50));
    // 40 to the right is 20 more, counted from where the handle was grabbed. The height of the
    // finger does not matter.
    Drag({215, 20}, {255, 200});
    EXPECT_EQ(slider->Value(), 70);
    Drag({240, 20}, {399, 20});
    EXPECT_EQ(slider->handle->GetTransform().Position().x, 300);
    slider->interactable = false;
    Tap({110, 20});
    EXPECT_EQ(slider->Value(), 100);
}

TEST_F(CanvasControls, AWindowFollowsItsTitleBarAndStaysOnTheCanvas) {
    // Half the reference size on screen, so a canvas unit is half a pixel and the window measures
    // 100 by 100 pixels.
    canvas->scaler = {.referenceResolution = {800, 600}};
    const auto window = Add({0, 0, 200, 200});
    With<WindowDrag>(Add({0, 160, 200, 40}, window))->window = window->GetRect();
    RunFrames();
    Drag({50, 90}, {150, 140});
    EXPECT_THAT(window->GetRect().WorldRect(), IsNear(Rect{100, 50, 100, 100}));
    // The finger's 289 would put the window at 389, but it stops at 300, where its right edge
    // meets the screen's.
    Drag({110, 140}, {399, 140});
    EXPECT_THAT(window->GetRect().WorldRect(), IsNear(Rect{300, 50, 100, 100}));
}

class CanvasTextInput : public CanvasTest {
protected:
    CanvasTextInput() {
        input->label = Add<Text>({0, 0, 100, 30}, input);
        input->changed.Add([this](const std::string& text) { reports.push_back(text); });
        input->editEnded.Add([this](const std::string& text) { reports.push_back("end " + text); });
    }
    void Type(std::string text) {
        Input::FeedText(std::move(text));
        RunFrames();
    }
    // Down and up are both fed before a frame runs, so a key struck that briefly must still count.
    void Strike(Key key) {
        for (const bool down : {true, false}) Input::FeedKey(key, down);
        RunFrames(2);
    }

    Ref<TextInput> input = With<TextInput>(Add({0, 0, 100, 30}));
    std::vector<std::string> reports;
};

TEST_F(CanvasTextInput, EditsWholeCharactersAndEndsOnReturnEscapeOrAPressOutside) {
    input->SetTextSilently("old");
    Type("ignored");
    Tap({50, 15});
    // The tap has selected the old text, so typing replaces it.
    Type("人物");
    Strike(Key::LeftArrow);
    Strike(Key::Backspace);
    Type("a");
    Strike(Key::Return);
    EXPECT_THAT(std::exchange(reports, {}), ElementsAre("人物", "物", "a物", "end a物"));
    EXPECT_FALSE(events->Selected());

    Tap({50, 15});
    Type("一二三四五六七八九十");
    // The field is too narrow for ten characters and shows the end, where the caret is.
    EXPECT_EQ(input->label->GetText(), "四五六七八九十");
    // Escape goes back to the text from before the edit, which is reported as a change and then as
    // an end.
    Strike(Key::Escape);
    Tap({50, 15});
    EXPECT_EQ(TextInput::Editing(), input);
    Tap({300, 200});
    EXPECT_THAT(reports, ElementsAre("一二三四五六七八九十", "a物", "end a物", "end a物"));

    input->SetInteractable(false);
    Tap({50, 15});
    EXPECT_FALSE(input->IsEditing());
}

// A text longer than its field shows its beginning and an ellipsis once the edit ends, so that it never runs over what
// lies beside the field; the text itself stays whole.
TEST_F(CanvasTextInput, ALongTextIsCutToTheFieldOnceTheEditEnds) {
    std::string chinese;
    for (int i = 0; i < 14; ++i) chinese += "名字很长的人物";
    // Both names have 98 characters, but each Chinese one takes three bytes. The six bytes
    // compared below are thus two whole characters there.
    for (const std::string& name : {std::string(98, 'x'), chinese}) {
        Tap({50, 15});
        Type(name);
        Strike(Key::Return);
        EXPECT_EQ(input->GetText(), name);
        const std::string shown = input->label->GetText();
        EXPECT_TRUE(shown.starts_with(name.substr(0, 6))) << shown;
        EXPECT_TRUE(shown.ends_with("\u2026")) << shown;
        // A label that cannot be measured counts as far too wide, so it fails instead of slipping
        // through.
        EXPECT_LE(input->label->PreferredSize(0).value_or(1e9f), 100) << shown;
        input->SetTextSilently("");
    }
    input->SetTextSilently("短名");
    EXPECT_EQ(input->label->GetText(), "短名");
}

TEST_F(CanvasTextInput, AnInputMethodsCompositionShowsAtTheCaretUntilItIsEntered) {
    input->SetTextSilently("名");
    Tap({50, 15});
    // The tap selects the whole text; this drops the selection and puts the caret behind it, so
    // that the composition is added instead of replacing the name.
    Strike(Key::End);
    Input::FeedComposition("zi");
    RunFrames();
    EXPECT_EQ(input->label->GetText(), "名zi");
    EXPECT_EQ(input->GetText(), "名");
    // The input method puts its choices there: on the field, past the first character.
    ASSERT_TRUE(input->CaretRect());
    EXPECT_GT(input->CaretRect()->x, 5);
    EXPECT_LT(input->CaretRect()->Max().x, 100);
    EXPECT_GE(input->CaretRect()->y, 0);
    EXPECT_LE(input->CaretRect()->Max().y, 30);
    Input::FeedComposition("字");
    RunFrames();
    EXPECT_EQ(input->label->GetText(), "名字");
    EXPECT_THAT(reports, testing::IsEmpty());

    // Entering it is one typed text, reported once; giving up shows the text as it was.
    Input::FeedComposition("");
    Type("字");
    EXPECT_EQ(input->label->GetText(), "名字");
    EXPECT_THAT(std::exchange(reports, {}), ElementsAre("名字"));
    Input::FeedComposition("ce");
    RunFrames();
    Input::FeedComposition("");
    RunFrames();
    EXPECT_EQ(input->label->GetText(), "名字");
    EXPECT_THAT(reports, testing::IsEmpty());
    Strike(Key::Return);
    EXPECT_FALSE(input->CaretRect());
}

TEST_F(CanvasTextInput, ControlCCopiesTheSelectionAndControlVPastesIntoAnotherInput) {
    const Ref<TextInput> other = With<TextInput>(Add({0, 100, 100, 30}));
    other->label = Add<Text>({0, 0, 100, 30}, other);
    // The modifier is down for a frame before the key and is released only after it.
    const auto chord = [this](Key modifier, Key key) {
        Input::FeedKey(modifier, true);
        RunFrames();
        Strike(key);
        Input::FeedKey(modifier, false);
        RunFrames();
    };
    input->SetTextSilently("小明");
    Tap({50, 15});  // Selects the whole text.
    chord(Key::LeftControl, Key::C);
    EXPECT_EQ(input->GetText(), "小明");
    EXPECT_EQ(Clipboard::GetText(), "小明");

    Tap({50, 115});
    Type("叫");
    chord(Key::RightControl, Key::V);
    EXPECT_EQ(other->GetText(), "叫小明");
    // Nothing selected copies nothing.
    chord(Key::LeftControl, Key::C);
    EXPECT_EQ(Clipboard::GetText(), "小明");
}

TEST_F(CanvasTextInput, OneInputAtATimeHasTheKeyboardEvenWithoutAnEventSystem) {
    // With no event system to move the selection between fields, the inputs themselves must see to
    // it that starting one edit ends the other.
    events->SetEnabled(false);
    const Ref<TextInput> other = With<TextInput>(Add({0, 100, 100, 30}));
    other->label = Add<Text>({0, 0, 100, 30}, other);
    input->BeginEdit();
    ASSERT_EQ(TextInput::Editing(), input);
    other->BeginEdit();
    EXPECT_EQ(TextInput::Editing(), other);
    EXPECT_FALSE(input->IsEditing());
    Type("x");
    EXPECT_EQ(other->GetText(), "x");
    EXPECT_EQ(input->GetText(), "");
    other->EndEdit();
    EXPECT_FALSE(TextInput::Editing());
}

TEST_F(CanvasTextInput, ContentTypesFilterWhatIsTyped) {
    using enum TextInput::Content;
    // An integer keeps digits and a leading minus, a decimal also its first point, and free text
    // everything but the line break. Each round's text replaces the last round's.
    for (const auto& [content, kept] : {std::pair{Integer, "-1253"}, {Decimal, "-1.253"}, {Free, "-1x.2.5-3"}}) {
        input->content = content;
        input->BeginEdit();
        Type("-1x.2.5\n-3");
        input->EndEdit();
        EXPECT_EQ(input->GetText(), kept);
    }
}

TEST_F(CanvasTextInput, AListenerMaySetTheTextOrDestroyTheInput) {
    // The fixture's listener was added first, so it has noted each text before this one acts on
    // it. Setting the text from in here raises the event again inside the first raise.
    input->changed.Add([this](const std::string& text) {
        if (text == "999") input->SetText("1");
        if (text == "1x") input->GetObject().DestroyNow();
    });
    input->BeginEdit();
    Type("999");
    EXPECT_EQ(input->label->GetText(), "1");
    Type("x");
    // Destroying the input in the middle of its own report still ends the edit, with the text it
    // had by then. The test must not touch `input` after that.
    EXPECT_THAT(reports, ElementsAre("999", "1", "1x", "end 1x"));
}

}  // namespace
}  // namespace platform
