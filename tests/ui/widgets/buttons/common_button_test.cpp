/*
 * Builds buttons, scrolling rows and a slider on a test canvas, works them by taps, drags, typed
 * text, state switches and refreshes, and checks what they show and what they post. A test names
 * the events it listens to first, and `posts` then gathers one line per report, such as "v 70" for
 * event v with value 70. Taking the lines also empties the list, so a later check sees only what
 * came after the last take. Buttons built in a loop share one place on the canvas, which is why
 * they are destroyed at once before the next is made.
 */
#include "core/events/ui_event.h"
#include "platform/canvas/button.h"
#include "platform/canvas/picture.h"
#include "platform/image/codecs.h"
#include "ui/widgets/buttons/common_slider.h"
#include "ui/widgets/kit_test.h"

namespace KuvoLab {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Buttons = KitTest;

Color BackgroundOf(const CommonButton& button) { return button.view->background->color; }

// The label is cut at its slashes, and the state picks the part: the first for unselected, the
// second for selected. Until a state is set, the whole label shows.
TEST_F(Buttons, ToggleLabelsShowOnePartAtATime) {
    posts.Listen<bool>("play");
    const Ref<CommonButton> toggle = Button(Params("暂停/播放", ButtonType::SingleToggle, "play"));
    EXPECT_EQ(toggle->GetName(), "暂停/播放");
    EXPECT_EQ(Shown(*toggle), "暂停/播放");
    // Setting the state from code reports nothing: the list at the end of this part holds two
    // lines, one for each tap.
    toggle->SwitchState(ButtonState::UnSelected);
    EXPECT_EQ(Shown(*toggle), "暂停");
    Tap(*toggle);
    EXPECT_EQ(Shown(*toggle), "播放");
    EXPECT_TRUE(toggle->IsSelected());
    Tap(*toggle);
    EXPECT_EQ(Shown(*toggle), "暂停");
    EXPECT_FALSE(toggle->IsSelected());
    EXPECT_THAT(posts.Take(), ElementsAre("play true", "play false"));

    // A plain button shows the whole label, until a refresh gives it one part.
    const Ref<CommonButton> plain = Button(Params("暂停/播放", ButtonType::SingleButton), {300, 300});
    EXPECT_EQ(Shown(*plain), "暂停/播放");
    // The record carries only a name, and even the same name is enough to cut the label down to
    // its first part.
    plain->Refesh({.name = "暂停/播放"});
    EXPECT_EQ(Shown(*plain), "暂停");

    // A disabled group toggle shows its fourth part.
    const Ref<CommonButton> grouped = Button(Params("a/b/c/d", ButtonType::GroupToggle), {500, 300});
    grouped->SwitchState(ButtonState::Disable);
    EXPECT_EQ(Shown(*grouped), "d");
    // A group toggle that took this tap would become selected, so the check below proves that the
    // disabled state blocks it.
    Tap(*grouped);
    EXPECT_FALSE(grouped->IsSelected());
}

// A row's "." is a gap: nothing of it shows, in any state, yet it still takes a tap for the rows that give it one.
TEST_F(Buttons, ASpacerShowsNothingAndStillTakesATap) {
    posts.Listen<bool>("gap");
    const Ref<CommonButton> gap = Button(Params(".", ButtonType::SingleToggle, "gap"));
    EXPECT_EQ(Shown(*gap), "");
    // Only the alpha is compared, since a background with alpha 0 is invisible whatever its other
    // channels hold.
    for (const ButtonState state : {ButtonState::UnSelected, ButtonState::Selected, ButtonState::Disable}) {
        gap->SwitchState(state);
        EXPECT_EQ(BackgroundOf(*gap).a, 0) << static_cast<int>(state);
    }
    // The loop leaves the button disabled. It goes back to unselected so that the tap turns it on
    // and reports true.
    gap->SwitchState(ButtonState::UnSelected);
    Tap(*gap);
    EXPECT_THAT(posts.Take(), ElementsAre("gap true"));
    // A row with several gaps tells them apart by trailing spaces; a button put out of use in its place reads "·".
    for (const char* label : {". ", "·"}) {
        const Ref<CommonButton> other = Button(Params(label, ButtonType::SingleButton), {300, 300});
        other->SwitchState(ButtonState::Disable);
        EXPECT_EQ(Shown(*other), "") << label;
        EXPECT_EQ(BackgroundOf(*other).a, 0) << label;
        // Destroyed at once, not at the end of a frame, because the next label's button is built
        // in the same spot.
        other->GetObject().DestroyNow();
    }
}

TEST_F(Buttons, AValueButtonFollowsAFingerOrTheMouseInWholeSteps) {
    posts.Listen<int>("v");
    // Ten units of travel make one step, and the total is rounded down to whole steps. From 50, a
    // move of 25 is 2.5 steps and gives 52, while -1 already gives 49. Three moves of -5 make -1.5
    // steps, so 48, and -1, 1, 1 ends on 50 again. A move of -600 would lead to -10, below the
    // range, so 50 stays; it does not stop at 0.
    struct Case {
        std::vector<float> steps;
        std::string shown;
    };
    // A move is cut toward zero; what it leaves over adds to the next, so slow moves count the same either way.
    const Case cases[] = {{{25}, "52"},         {{-1}, "49"},       {{5}, "50"},   {{5, 5, 5}, "51"},
                          {{-5, -5, -5}, "48"}, {{-1, 1, 1}, "50"}, {{-600}, "50"}};
    // Both kinds of pointer run through the same cases and must end on the same values.
    for (const bool mouse : {false, true}) {
        for (const Case& test : cases) {
            // A new button for each case starts at 50 with no travel left over from the case
            // before.
            const Ref<CommonButton> button = Button(Params("50/0/100", ButtonType::ValueButton, "v"));
            const Vec2 centre = CentreOf(*button);
            mouse ? MouseDrag(centre, test.steps) : FingerDrag(centre, test.steps);
            EXPECT_EQ(Typed(*button), test.shown) << (mouse ? "mouse " : "finger ") << test.steps.front();
            // A drag leaves the button in the input state, the same for finger and mouse.
            EXPECT_EQ(button->CurrentState(), ButtonState::Input);
            button->GetObject().DestroyNow();
        }
    }
    // The drags above reported values that are not checked here. They are dropped so that the next
    // check sees only the typed ones.
    posts.Take();

    // A typed value outside the range puts the last one back, and reports it again.
    const Ref<CommonButton> button = Button(Params("50/0/100", ButtonType::ValueButton, "v"));
    // 150 is above the upper limit of 100, so the box falls back to 50, the value before the edit,
    // and does not move to the limit.
    Type(*button, "150");
    EXPECT_EQ(Typed(*button), "50");
    EXPECT_THAT(posts.Take(), ElementsAre("v 50"));
    Type(*button, "70");
    EXPECT_THAT(posts.Take(), ElementsAre("v 70"));

    // Disabled, it shows 0 and takes no drag.
    button->SwitchState(ButtonState::Disable);
    EXPECT_EQ(Typed(*button), "0");
    // A drag of 100 would be ten steps, so a box that still listened would no longer show 0.
    FingerDrag(CentreOf(*button), {100});
    EXPECT_EQ(Typed(*button), "0");
    EXPECT_THAT(posts.Take(), IsEmpty());
}

// The finger travels ten times 30, so 300 units or 30 steps, and takes the value from 50 to 80.
// The row must not move along with it.
TEST_F(Buttons, ADragStopsTheRowFromScrollingUnderTheFinger) {
    posts.Listen<int>("v");
    // Thirteen buttons make the row too long for its window, which is what turns its scrolling on.
    std::vector<ButtonParams> buttons(13, Params("x", ButtonType::SingleButton));
    buttons[0] = Params("50/0/100", ButtonType::ValueButton, "v");
    const Ref<ButtonGroup> row = Row(buttons);
    // Without scrolling turned on, the unchanged position checked below would prove nothing.
    ASSERT_TRUE(row->scrollRect->IsEnabled());
    const Vec2 start = CentreOf(*row->GetButton(0));
    const float before = row->content->AnchoredPosition().x;
    FingerDrag(start, std::vector<float>(10, 30));
    EXPECT_EQ(Typed(*row->GetButton(0)), "80");
    EXPECT_FLOAT_EQ(row->content->AnchoredPosition().x, before);
    // Scrolling has to be on after the drag as well, or the row could no longer be moved by its
    // other buttons.
    EXPECT_TRUE(row->scrollRect->IsEnabled());
}

// One quick move of 15 turns the switch from 0 to 1, and the row neither moves nor loses its
// scrolling.
TEST_F(Buttons, ASwitchFollowsAFlickInAScrollingRow) {
    posts.Listen<std::string>("s");
    std::vector<ButtonParams> buttons(13, Params("x", ButtonType::SingleButton));
    buttons[0] = Params("0/0/1", ButtonType::SwitchButton, "s");
    const Ref<ButtonGroup> row = Row(buttons);
    ASSERT_TRUE(row->scrollRect->IsEnabled());
    const float before = row->content->AnchoredPosition().x;
    FingerDrag(CentreOf(*row->GetButton(0)), {15});
    EXPECT_EQ(Typed(*row->GetButton(0)), "1");
    EXPECT_THAT(posts.Take(), ElementsAre("s 1"));
    EXPECT_FLOAT_EQ(row->content->AnchoredPosition().x, before);
    EXPECT_TRUE(row->scrollRect->IsEnabled());
}

TEST_F(Buttons, ASwitchSnapsToTheNearerValueOrFollowsAFlick) {
    posts.Listen<std::string>("s");
    const Ref<CommonButton> button = Button(Params("0/0/1", ButtonType::SwitchButton, "s"));
    Type(*button, "0.4");
    EXPECT_EQ(Typed(*button), "0");
    Type(*button, "0.5");
    EXPECT_EQ(Typed(*button), "1");
    EXPECT_THAT(posts.Take(), ElementsAre("s 0", "s 1"));
    const Vec2 centre = CentreOf(*button);
    // The switch stands at 1 after the typing, so a flick to the left has something to change.
    FingerDrag(centre, {-15});
    EXPECT_EQ(Typed(*button), "0");
    // These moves add up to 15 like the flick below, yet the switch stays. The size of a single
    // move counts, not the sum, and nothing is reported.
    FingerDrag(centre, {5, 5, 5});
    EXPECT_EQ(Typed(*button), "0");
    MouseDrag(centre, {15});
    EXPECT_EQ(Typed(*button), "1");
    EXPECT_THAT(posts.Take(), ElementsAre("s 0", "s 1"));
}

// Both kinds before and after a refresh use the same text input. If the replaced kind still
// listened to it, one typed value would be reported twice, once under the old kind's rules.
TEST_F(Buttons, ATextKindThatARefreshReplacesStopsListeningToTheInput) {
    posts.Listen<int>("v");
    posts.Listen<std::string>("s");
    // Each pair: the kind before and after the refresh, what is typed into the new one, and what it reports.
    struct Case {
        ButtonParams before, after;
        std::string typed;
        std::vector<std::string> reported;
    };
    // The typed values also show which rules apply now: 0.7 snaps to 1 in a switch, and 20 is
    // pulled in to 10, the upper limit of the decimal button.
    const Case cases[] = {
        {Params("0/0/1", ButtonType::SwitchButton, "s"),
         Params("50/0/100", ButtonType::ValueButton, "v"),
         "60",
         {"v 60"}},
        {Params("50/0/100", ButtonType::ValueButton, "v"),
         Params("0/0/1", ButtonType::SwitchButton, "s"),
         "0.7",
         {"s 1"}},
        {Params("1.5/0/10", ButtonType::InputButton, "s"),
         Params("0/0/1", ButtonType::SwitchButton, "s"),
         "0.2",
         {"s 0"}},
        {Params("0/0/1", ButtonType::SwitchButton, "s"),
         Params("1.5/0/10", ButtonType::InputButton, "s"),
         "20",
         {"s 10"}},
    };
    for (const Case& test : cases) {
        const Ref<CommonButton> button = Button(test.before);
        // The case is const, so the start state is set on a copy. It makes the new kind enabled
        // and ready for typing.
        ButtonParams after = test.after;
        after.beginState = ButtonState::Enable;
        button->Refesh(after);
        RunFrames(2);  // The replaced kind is gone by now.
        Type(*button, test.typed);
        // The whole list is compared, so an extra line from the replaced kind fails the test as
        // surely as a missing one.
        EXPECT_EQ(posts.Take(), test.reported) << test.before.name << " to " << test.after.name;
        button->GetObject().DestroyNow();
    }
}

// The range is optional in the label: "1.5" has none and takes any number, while "0.5/0.01/100"
// gives a start, a lower and an upper limit.
TEST_F(Buttons, ADecimalButtonChecksOnlyTheRangeItIsGiven) {
    posts.Listen<std::string>("free");
    posts.Listen<std::string>("ranged");
    const Ref<CommonButton> free = Button(Params("1.5", ButtonType::InputButton, "free"));
    Type(*free, "-250.5");
    // A hundred units of travel change a decimal value by 1.00, so -250.5 becomes -251.50.
    FingerDrag(CentreOf(*free), {-100});
    EXPECT_EQ(Typed(*free), "-251.50");
    // The tap that begins typing reports nothing; a drag shows the value with two decimals.
    EXPECT_THAT(posts.Take(), ElementsAre("free -250.5", "free -251.50"));

    // Outside its range a typed value is not reported, and ending the edit pulls it in.
    const Ref<CommonButton> ranged = Button(Params("0.5/0.01/100", ButtonType::InputButton, "ranged"), {400, 300});
    // The single report is 100, the value after the edit has ended. The typed 250 never reaches a
    // listener.
    Type(*ranged, "250");
    EXPECT_EQ(Typed(*ranged), "100");
    EXPECT_THAT(posts.Take(), ElementsAre("ranged 100"));
    // A drag to the right would add 2.00, but the value already stands at its upper limit. Only
    // its form changes, from "100" to "100.00".
    FingerDrag(CentreOf(*ranged), {200});
    EXPECT_EQ(Typed(*ranged), "100.00");
}

// A press that does not move is a tap that begins typing: the value stays as it is shown and nothing is reported,
// however long the finger rests, even where the box shows no number yet.
TEST_F(Buttons, APressThatDoesNotMoveLeavesAValueBoxAsItIs) {
    posts.Listen<int>("v");
    posts.Listen<std::string>("s");
    const ButtonParams boxes[] = {
        Params("50/0/100", ButtonType::ValueButton, "v"), Params("0/0/1", ButtonType::InputButton, "s"),
        Params("1.5", ButtonType::InputButton, "s"), Params("/0/1", ButtonType::InputButton, "s"),
        Params("0/0/1", ButtonType::SwitchButton, "s")};
    for (const ButtonParams& box : boxes) {
        const Ref<CommonButton> button = Button(box);
        // What the box shows is read, not written down in the test, because it differs by kind and
        // one label has no start value at all.
        const std::string before = Typed(*button);
        const Vec2 centre = CentreOf(*button);
        Tap(*button);
        Touch(TouchPhase::Began, centre);
        // Frames pass while the finger is down without any move event, so work done per frame for
        // a resting finger gets its chance to change the value.
        RunFrames(5);
        Touch(TouchPhase::Ended, centre);
        EXPECT_EQ(Typed(*button), before) << box.name;
        EXPECT_THAT(posts.Take(), IsEmpty()) << box.name;
        button->GetObject().DestroyNow();
    }
}

// The press swaps the button's whole set of looks, not just its colour, so the new look outlasts
// the release.
TEST_F(Buttons, AKeyButtonBecomesACurrentKeyButtonWhenPressed) {
    ButtonParams key = Params("K", ButtonType::SingleButton);
    key.buttonViews = &ButtonDefines::buttonViewNotKey;
    key.beginState = ButtonState::Enable;
    const Ref<CommonButton> button = Button(key);
    EXPECT_EQ(BackgroundOf(*button), ButtonDefines::enableColor);
    const Vec2 centre = CentreOf(*button);
    Touch(TouchPhase::Began, centre);
    // Checked before the finger lifts: the colour changes on the press itself, not on a finished
    // tap.
    EXPECT_EQ(BackgroundOf(*button), ButtonDefines::cFF4963);
    Touch(TouchPhase::Ended, centre);
    EXPECT_EQ(BackgroundOf(*button), ButtonDefines::cFF4963);
    // Addresses are compared, so the button must point at the shared set itself; a copy with equal
    // colours would not pass.
    EXPECT_EQ(button->button->buttonViews, &ButtonDefines::buttonViewCurKey);
}

// Click1 is remembered as the current look, while Pressed is shown without being remembered. The
// flash therefore has Click1 to return to.
TEST_F(Buttons, TheFeedbackFlashReturnsToTheLastRememberedLook) {
    const Ref<CommonButton> button = Button(Params("F", ButtonType::SmallButton));
    BaseButtonView& view = *button->view;
    view.SwitchView(ButtonView::Click1);
    view.SwitchView(ButtonView::Pressed);
    EXPECT_EQ(view.curView, ButtonView::Click1);
    view.SwitchView(ButtonView::Feedback);
    EXPECT_EQ(BackgroundOf(*button), ButtonDefines::pressedColor);
    // The flash lasts more than 20 frames and at most 40: it still shows after this run and is
    // over after the next.
    RunFrames(20);
    EXPECT_EQ(BackgroundOf(*button), ButtonDefines::pressedColor);
    RunFrames(20);
    EXPECT_EQ(BackgroundOf(*button), ButtonDefines::click1Color);

    // Text and background obey only the setting look.
    view.SetText(40, ButtonDefines::cFFB000);
    // The view is back in Click1 here, so neither this call nor the one before it may take effect.
    // The same calls are repeated after the switch to the setting look.
    view.SetBackGround(ButtonDefines::cFFB000);
    EXPECT_NE(view.text->color, ButtonDefines::cFFB000);
    view.SwitchView(ButtonView::Setting);
    view.SetText(40, ButtonDefines::cFFB000);
    view.SetBackGround(ButtonDefines::cFFB000);
    EXPECT_EQ(view.text->color, ButtonDefines::cFFB000);
    EXPECT_EQ(view.text->fontSize, 40);
    EXPECT_EQ(BackgroundOf(*button), ButtonDefines::cFFB000);
}

// Looks are switched on the view directly, without a state change of the button. The huge look
// sets a new size and font size; the lock look hides the label and shrinks the image to half.
TEST_F(Buttons, HugeAndIconLooksResizeAndHideTheLabel) {
    const Ref<CommonButton> button = Button(Params("大图", ButtonType::SingleButton));
    button->view->SwitchView(ButtonView::HugeButton);
    EXPECT_THAT(button->GetRect()->Size(), IsNear(Vec2{163.12f, 163.12f}));
    EXPECT_EQ(button->view->text->fontSize, 24);
    button->view->SwitchView(ButtonView::Lock);
    EXPECT_FALSE(button->view->text->IsEnabled());
    EXPECT_THAT(button->view->image->GetTransform().LocalScale(), IsNear(Vec3{0.5f, 0.5f, 1}));
    button->view->SwitchView(ButtonView::UnSelectedB);
    EXPECT_FALSE(button->view->text->IsEnabled());
}

TEST_F(Buttons, RefreshesChangeOnlyWhatTheyCarry) {
    posts.Listen<bool>("old");
    posts.Listen<bool>("new");
    ButtonParams parms = Params("a/b", ButtonType::SingleToggle, "old");
    // This adds a child object for the badge, found below by its name. It belongs to the button
    // and not to its kind, so it outlives the change of kind.
    parms.resState = ResState::Both;
    parms.beginState = ButtonState::Selected;
    const Ref<CommonButton> button = Button(parms);
    const Ref<Transform> badge = button->GetRect()->GetTransform().Find("ResStateBoth(Clone)");
    ASSERT_TRUE(badge);

    // An empty record, or one whose tint is transparent, changes nothing.
    button->Refesh({.imageColor = {1, 0, 0, 0}});
    // Still the second part of "a/b", so neither the label nor the selected state was reset.
    EXPECT_EQ(Shown(*button), "b");
    EXPECT_EQ(button->CurrentState(), ButtonState::Selected);

    // A new kind starts from its own events; the badge stays.
    button->Refesh({.name = "c", .type = ButtonType::SingleButton, .newEvent = "new"});
    Tap(*button);
    // The list has no line for "old": the events of the former kind went with it.
    EXPECT_THAT(posts.Take(), ElementsAre("new true"));
    EXPECT_TRUE(button->GetRect()->GetTransform().Find("ResStateBoth(Clone)"));
    // Only the state is carried, so the kind stays as it was and the tap that follows goes
    // unanswered.
    button->Refesh({.beginState = ButtonState::Disable});
    EXPECT_EQ(button->Type(), ButtonType::SingleButton);
    Tap(*button);
    EXPECT_THAT(posts.Take(), IsEmpty());

    // A value kind shows its input in place of the label, and a plain kind after it shows the label again.
    button->Refesh({.name = "5/0/9", .type = ButtonType::ValueButton, .beginState = ButtonState::Enable});
    EXPECT_EQ(Typed(*button), "5");
    EXPECT_FALSE(button->view->text->IsEnabled());
    button->Refesh(
        {.name = "plain", .type = ButtonType::SingleButton, .beginState = ButtonState::Enable, .newEvent = "new"});
    // The input is hidden as an object and the label as a component, so the two are checked in
    // different ways.
    EXPECT_FALSE(button->view->inputField->GetObject().IsActive());
    EXPECT_TRUE(button->view->text->IsEnabled());
    Tap(*button);
    EXPECT_THAT(posts.Take(), ElementsAre("new true"));
}

TEST_F(Buttons, ARefreshThatChangesNothingLeavesTheCanvasAsItWas) {
    // Some pages refresh a label every frame; the canvas must not be built again for it.
    const Ref<CommonButton> button = Button(Params("12/0/100", ButtonType::ValueButton));
    const Ref<CommonButton> toggle = Button(Params("隐藏/显示", ButtonType::SingleToggle), {300, 300});
    toggle->SwitchState(ButtonState::Selected);
    // Pending changes settle first; otherwise the fingerprint would be taken too early and differ
    // for reasons unrelated to the refreshes.
    RunFrames();
    const uint64_t before = canvas->Fingerprint();
    for (int frame = 0; frame < 3; ++frame) {
        // Name and state repeat what the two buttons already hold, so each refresh has nothing to
        // change.
        button->Refesh({.name = "12/0/100"});
        toggle->Refesh({.beginState = ButtonState::Selected});
        RunFrames();
    }
    EXPECT_EQ(canvas->Fingerprint(), before);
    // The counter-check: a real change must alter the fingerprint, or the equality above would
    // prove nothing.
    toggle->Refesh({.beginState = ButtonState::UnSelected});
    EXPECT_NE(canvas->Fingerprint(), before);
}

TEST_F(Buttons, AnImageFromBytesIsShownAndKeptUntilTheButtonGoes) {
    Image picture(8, 4, {255, 0, 0, 255});
    ButtonParams parms = Params("img", ButtonType::SingleButton);
    const Bytes png = EncodePng(picture);
    // Copied by range because PNG data holds zero bytes, at which a plain C string would end.
    parms.imageBytes.assign(png.begin(), png.end());
    // The image takes the picture's own size, hence the 8 by 4 expected below.
    parms.imageAutoSize = true;
    parms.imageColor = {0, 1, 0, 1};
    const Ref<CommonButton> button = Button(parms);
    const Ref<RawImage> image = button->view->image;
    EXPECT_TRUE(image->GetObject().IsActive());
    EXPECT_THAT(image->GetRect().Size(), IsNear(Vec2{8, 4}));
    EXPECT_EQ(image->color, (Color{0, 1, 0, 1}));
    // The store may hold textures of other buttons too, so the test asks for at least one and then
    // for exactly one fewer once this button is gone.
    const size_t kept = BaseButtonView::texturePoor().size();
    EXPECT_GE(kept, 1u);
    button->GetObject().DestroyNow();
    EXPECT_EQ(BaseButtonView::texturePoor().size(), kept - 1);

    const Ref<CommonButton> none = Button(Params("no image", ButtonType::SingleButton));
    EXPECT_FALSE(none->view->image->GetObject().IsActive());

    // Bytes that are no picture leave the button without one, or with the one it had.
    ButtonParams broken = Params("broken", ButtonType::SingleButton);
    broken.imageBytes = "not a picture";
    const Ref<CommonButton> shown = Button(broken, {300, 300});
    EXPECT_EQ(Shown(*shown), "broken");
    EXPECT_FALSE(shown->view->image->GetObject().IsActive());
    const Ref<CommonButton> replaced = Button(parms, {500, 300});
    const Shared<Texture> first = replaced->view->image->texture;
    replaced->Refesh({.imageBytes = "not a picture either"});
    EXPECT_EQ(replaced->view->image->texture, first);
    EXPECT_TRUE(replaced->view->image->GetObject().IsActive());
    // Each failed decode logs one error that names the button by its label. The refresh carried no
    // name, so its error still says "img".
    EXPECT_THAT(log.TakeErrors(),
                ElementsAre(testing::HasSubstr("broken shows no image"), testing::HasSubstr("img shows no image")));
}

// After Clear the button object lives on without a kind. Questions get a None or false answer,
// while calls that need a kind throw, so a caller can ask for the type first.
TEST_F(Buttons, AClearedButtonAnswersNoneAndRefusesToAct) {
    const Ref<CommonButton> button = Button(Params("a/b", ButtonType::GroupToggle, "pick"));
    button->SwitchState(ButtonState::Selected);
    button->Clear();
    EXPECT_EQ(button->Type(), ButtonType::None);
    EXPECT_EQ(button->CurrentState(), ButtonState::None);
    EXPECT_FALSE(button->IsSelected());
    EXPECT_THROW(button->SwitchState(ButtonState::Enable), Error);
    EXPECT_THROW(button->AddEvent("x"), Error);
    EXPECT_THROW(button->AddEvent("x", std::string("p")), Error);
    EXPECT_THROW(button->RemoveEvent("pick"), Error);
    EXPECT_THROW(button->Refesh({.name = "c"}), Error);
    // There is no check after this tap: it has to pass without throwing.
    Tap(*button);
}

TEST_F(Buttons, TheOverviewToggleCountsThroughItsStates) {
    posts.Listen<int>("ov");
    const Ref<CommonButton> button = Button(Params("ov", ButtonType::SingleButton));
    // The kind made from the parameters is removed first, and the overview toggle is put in by
    // hand. It needs Init with the button's object before events and states can be given to it.
    button->Clear();
    button->button = std::make_unique<OverViewToggle>();
    button->button->Init(button->GetObject());
    // The event has to be added before the state is set, because that switch already reports the
    // first "ov 0".
    button->AddEvent("ov");
    button->SwitchState(ButtonState::UnSelected);
    for (int i = 0; i < 5; ++i) Tap(*button);
    // Six lines for five taps: the count climbs from 0 to 3 and from then on alternates between 2
    // and 3, without returning to 0.
    EXPECT_THAT(posts.Take(), ElementsAre("ov 0", "ov 1", "ov 2", "ov 3", "ov 2", "ov 3"));
}

// The slider maps the pointer's place on its track to 0 to 100, and each report ends with the
// extra parameter, "s" here.
TEST_F(Buttons, ASliderPostsWhereThePointerIs) {
    posts.ListenWithParameter<float>("drag");
    posts.ListenWithParameter<float>("begin");
    posts.ListenWithParameter<float>("end");
    const Ref<SceneObject> object = Resources::Instantiate("Prefab/UIPrefabs/CommonSlider", Root());
    const Ref<CommonSlider> slider = object->GetComponent<CommonSlider>();
    slider->SetEvent("drag", "begin", "end", std::string("s"));
    object->GetComponent<RectTransform>()->SetAnchors({0, 0});
    object->GetComponent<RectTransform>()->SetAnchoredPosition({500, 300});
    // The new place has to be laid out before the tap, which lands on the slider's middle and so
    // gives 50.
    canvas->Refresh();
    TapAt({500, 300});
    EXPECT_THAT(posts.Take(), ElementsAre("begin 50 s", "end 50 s", "drag 50 s"));

    // Beyond the track the value stops at the end.
    Touch(TouchPhase::Began, {500, 300});
    // Five moves of 60 end at x = 800, 300 units right of the middle and past the end of the
    // track.
    for (int step = 1; step <= 5; ++step) Touch(TouchPhase::Moved, {500 + 60.0f * step, 300});
    Touch(TouchPhase::Ended, {800, 300});
    const std::vector<std::string> lines = posts.Take();
    EXPECT_EQ(lines.back(), "end 100 s");
    EXPECT_FLOAT_EQ(slider->circle->GetTransform().LocalPosition().x, 192.94f);

    slider->SetValue(25);
    // The knob runs from -192.94 at 0 to 192.94 at 100, with 50 in the middle. 25 lies halfway
    // between the left end and the middle. Setting a value from code moves the knob but posts
    // nothing.
    EXPECT_FLOAT_EQ(slider->circle->GetTransform().LocalPosition().x, -192.94f / 2);
    EXPECT_THAT(posts.Take(), IsEmpty());

    // A pointer that cannot be placed on the slider (flattened to nothing here) moves nothing and posts nothing.
    object->GetTransform().SetLocalScale({0, 1, 1});
    PointerEvent nowhere;
    nowhere.position = {500, 300};
    // The handlers are called directly, so the check does not depend on a touch finding a slider
    // that has no width.
    slider->OnPointerDown(nowhere);
    slider->OnDrag(nowhere);
    slider->OnPointerUp(nowhere);
    EXPECT_THAT(posts.Take(), IsEmpty());
    // The knob still stands where the value 25 put it.
    EXPECT_FLOAT_EQ(slider->circle->GetTransform().LocalPosition().x, -192.94f / 2);
}

}  // namespace
}  // namespace KuvoLab
