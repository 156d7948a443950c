/*
 * Checks how a row of buttons is laid out, scrolled, refreshed, rebuilt and torn down, and what
 * its buttons report when they are tapped or typed into. Rows are built from button records or
 * from composites, and the expected positions follow from one button width and one gap. Whether a
 * row scrolls is settled from its length and its number of buttons when it is built, so canvas
 * settings have to be in place before that. Reports travel as events, which the tests collect in a
 * log and take out after each step, so their order is checked as well as their content.
 */
#include "platform/canvas/button.h"
#include "platform/canvas/scroll_view.h"
#include "platform/graphics/render_target.h"
#include "platform/rendering/camera.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/base_button_combine.h"
#include "ui/widgets/kit_test.h"

namespace KuvoLab {
namespace {

using testing::ElementsAre;
using testing::FloatNear;
using testing::IsEmpty;

// The numbers below follow from these two: the gap is 10.869 and the width 81.56, so neighbouring
// buttons start 92.429 apart. A row of n buttons is n * 92.429 + 10.869 long, which is 288.156 for
// three.
constexpr float W = ButtonDefines::buttionWidth;
constexpr float S = ButtonDefines::buttionSpace;

// Names run from b0 upwards, so a test can refresh a button by its name as well as by its index.
std::vector<ButtonParams> Buttons(int count, ButtonType type = ButtonType::SingleButton) {
    std::vector<ButtonParams> buttons;
    for (int i = 0; i < count; ++i) buttons.push_back(Params(fmt::format("b{}", i), type));
    return buttons;
}

/// A composite of fixed width that records what reaches it.
class FixedCombine : public BaseButtonCombine {
public:
    // Set it before the composite goes into a row, since the row reads GetWidth when it places its
    // elements.
    float width = 100;
    // One entry for each refresh by name, by index or by id, in the order of arrival. Refreshes by
    // type are not recorded.
    std::vector<std::string> seen;

    float GetWidth() override { return width; }
    void Clear() override {}
    void RefeshButton(const std::string& name, const ButtonParams&) override { seen.push_back("name " + name); }
    void RefeshButtonByIndex(int index, const ButtonParams&) override {
        seen.push_back(fmt::format("index {}", index));
    }
    void RefeshButtonByType(ButtonType, const ButtonParams&) override {}
    void RefeshButtonByID(const std::string& id, const ButtonParams&) override { seen.push_back("id " + id); }
};

using ButtonRows = KitTest;

TEST_F(ButtonRows, PlaceElementsOneGapApartFromOneGapIn) {
    // Without elements the closing gap is all that remains: the length is one gap and the height
    // 0, while the content keeps the height of a button.
    const Ref<ButtonGroup> empty = Row({});
    EXPECT_FLOAT_EQ(empty->totalLength, S);
    EXPECT_FLOAT_EQ(empty->groupHeight, 0);
    EXPECT_THAT(empty->content->SizeDelta(), IsNear(Vec2{S, W}));

    const Ref<ButtonGroup> three = Row(Buttons(3));
    EXPECT_NEAR(three->GetWidth(), 288.156f, 1e-3f);
    EXPECT_FLOAT_EQ(three->groupHeight, W);
    const float expected[] = {10.869f, 103.298f, 195.727f};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(three->GetButton(i)->GetRect()->AnchoredPosition().x, expected[i], 1e-3f);

    // A spacer is hidden and still takes its cell.
    const Ref<ButtonGroup> spaced = Row({Params("a", ButtonType::SingleButton), Params(".", ButtonType::EmptyButton),
                                         Params("c", ButtonType::SingleButton)});
    EXPECT_FALSE(spaced->GetButton(1)->GetObject().IsActive());
    EXPECT_NEAR(spaced->GetButton(2)->GetRect()->AnchoredPosition().x, 195.727f, 1e-3f);

    // Composites keep their own widths, and one that keeps the default height makes the row 81.65 high.
    const auto combine = [this](float width) {
        const Ref<FixedCombine> made =
            RectTransform::Create("Combine", Root())->GetObject().AddComponent<FixedCombine>();
        made->width = width;
        return Ref<BaseButtonCombine>(made);
    };
    const std::vector<Ref<BaseButtonCombine>> combines{combine(266.418f), combine(266.418f)};
    const Ref<ButtonGroup> composites = ButtonGroup::Create(Root(), combines, 1);
    // Two widths of 266.418 and three gaps of 10.869 add up to 565.443.
    EXPECT_NEAR(composites->totalLength, 565.443f, 1e-3f);
    EXPECT_FLOAT_EQ(composites->groupHeight, 81.65f);
    // The composites were made directly under the root; the row takes them over as children of its
    // content and gives them the row number passed to Create.
    EXPECT_EQ(combines[1]->GetTransform().Parent(), Ref(composites->content->GetTransform()));
    EXPECT_FLOAT_EQ(combines[1]->curRow, 1);
    EXPECT_NEAR(combines[1]->GetTransform().LocalPosition().x, S + 266.418f + S, 1e-3f);
}

class WideButtonRows : public KitTest {
protected:
    // Twelve buttons are 1120.017 units long and would already overflow a screen 1080 wide. On
    // 1400 they fit, and so do thirteen with 1212.446, so the number of buttons is the one thing
    // that makes the thirteen scroll.
    WideButtonRows() : KitTest(false, {1400, 720}) {}
};

TEST_F(WideButtonRows, ScrollOnlyWhenLongerThanTheScreenOrOverTwelveButtons) {
    const Ref<ButtonGroup> twelve = Row(Buttons(12));
    EXPECT_FALSE(twelve->scrollRect->IsEnabled());
    EXPECT_FALSE(twelve->isScrollAble);
    // Once found short, the row does not start scrolling by itself.
    twelve->RefeshButtons(Buttons(13));
    EXPECT_FALSE(twelve->scrollRect->IsEnabled());

    const Ref<ButtonGroup> thirteen = Row(Buttons(13));
    EXPECT_LT(thirteen->totalLength, 1400);
    EXPECT_TRUE(thirteen->scrollRect->IsEnabled());

    // A value drag switches the scrolling rows off and on around itself, but not a row that was found short.
    EventManager::Post(UIEvent::DISABLE_BUTTON_GROUP_SCROLL);
    EXPECT_FALSE(thirteen->scrollRect->IsEnabled());
    EventManager::Post(UIEvent::ENABLE_BUTTON_GROUP_SCROLL);
    EXPECT_TRUE(thirteen->scrollRect->IsEnabled());
    EXPECT_FALSE(twelve->scrollRect->IsEnabled());
}

TEST_F(ButtonRows, ARowOnACanvasThatDrawsIntoACameraMeasuresThatCamerasPicture) {
    // Five buttons are 473 units: short on the 1080 pixels of the screen, long on a picture 400 wide.
    const Ref<Camera> camera = SceneObject::Create("Camera")->AddComponent<Camera>();
    camera->target = RenderTarget::Take({.size = {400, 300}}, "row test");
    // The canvas has to draw into the camera before the rows are built, as they measure the
    // picture at that moment.
    canvas->mode = Canvas::Mode::Camera;
    canvas->camera = camera;
    canvas->Refresh();
    EXPECT_TRUE(Row(Buttons(5))->scrollRect->IsEnabled());
    // Four buttons are 380.585 units and fit the width of 400; five are 473.014 and do not.
    EXPECT_FALSE(Row(Buttons(4))->scrollRect->IsEnabled());
}

TEST_F(ButtonRows, ALongRowOnAScaledCanvasScrollsToItsEnd) {
    // Two pixels to a unit: nine buttons are 842.7 units, longer than the 540 units across, shorter than 1080 pixels.
    canvas->scaler = CanvasScaler{.referenceResolution = {540, 360}};
    const Ref<ButtonGroup> row = Row(Buttons(9));
    ASSERT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    ASSERT_TRUE(row->scrollRect->IsEnabled());

    const Ref<CommonButton> last = row->GetButton(8);
    EXPECT_GT(last->GetRect()->WorldRect().Max().x, 1080);
    const Vec2 start = CentreOf(*row->GetButton(4));
    Touch(TouchPhase::Began, start);
    // At two pixels to a unit the row is about 1685 pixels long and overhangs the screen by about
    // 605. Twenty steps of 40 move the finger 800 pixels, more than enough to reach the end, and
    // the frames afterwards let the row come to rest there.
    for (int step = 1; step <= 20; ++step) Touch(TouchPhase::Moved, start - Vec2{40.0f * step, 0});
    Touch(TouchPhase::Ended, start - Vec2{800, 0});
    RunFrames(60);
    EXPECT_LE(last->GetRect()->WorldRect().Max().x, 1080.5f);
    CentreOf(*last);
}

// A row cut at a gap between its buttons looks whole: a mark at each end with more says that it goes on. The marks
// only show: a tap under one reaches the button there, and the row is dragged as before.
TEST_F(ButtonRows, ALongRowMarksTheEndsPastWhichItHasMore) {
    canvas->scaler = CanvasScaler{.referenceResolution = {540, 360}};
    std::vector<ButtonParams> buttons = Buttons(9);
    // The nine buttons share one event, so the test needn't know which of them lies under the
    // mark, only that exactly one press arrives.
    for (ButtonParams& button : buttons) button.newEvent = "row_test_press";
    PostLog presses;
    presses.Listen<bool>("row_test_press");
    const Ref<ButtonGroup> row = Row(buttons);
    row->scrollRect->inertia = false;  // the row rests where the finger leaves it
    RunFrames(2);
    // Reads the pair as (more to the left, more to the right), asking for the state in the
    // hierarchy, so that a mark under a hidden parent counts as hidden.
    const auto marks = [&row] {
        return std::pair{row->moreBefore->GetObject().IsActiveInHierarchy(),
                         row->moreAfter->GetObject().IsActiveInHierarchy()};
    };
    EXPECT_EQ(marks(), std::pair(false, true)) << "at the start, more lies to the right only";
    TapAt(row->moreAfter->GetComponent<RectTransform>()->WorldRect().Center());
    EXPECT_EQ(presses.Take().size(), 1u) << "the button under the mark takes the tap";

    // Four steps of -60 add up to -240 and leave the row part way, with buttons hidden on both
    // sides.
    FingerDrag(CentreOf(*row->GetButton(4)), std::vector<float>(4, -60));
    RunFrames(2);
    EXPECT_EQ(marks(), std::pair(true, true)) << "part way, more lies on either side";
    // The centre is read again because the button moved with the row. Twenty steps add up to
    // -1200, past the end of the row.
    FingerDrag(CentreOf(*row->GetButton(4)), std::vector<float>(20, -60));
    RunFrames(60);
    EXPECT_LE(row->GetButton(8)->GetRect()->WorldRect().Max().x, 1080.5f);
    EXPECT_EQ(marks(), std::pair(true, false)) << "at the end, more lies to the left only";

    // A row that fits has no marks.
    const Ref<ButtonGroup> fitting = Row(Buttons(3));
    RunFrames(2);
    EXPECT_FALSE(fitting->moreBefore->GetObject().IsActiveInHierarchy());
    EXPECT_FALSE(fitting->moreAfter->GetObject().IsActiveInHierarchy());
}

TEST_F(ButtonRows, AGroupToggle2ForbidsSwitchingTheLastToggleOff) {
    posts.Listen<bool>("pick");
    for (const bool forbid : {false, true}) {
        const Ref<ButtonGroup> row =
            Row({Params("a", ButtonType::GroupToggle, "pick"),
                 Params("b", forbid ? ButtonType::GroupToggle2 : ButtonType::GroupToggle, "pick")});
        // One GroupToggle2 among the records is enough to forbid it for the whole group; the other
        // button stays a plain GroupToggle.
        EXPECT_EQ(row->group->allowAllOff, !forbid);
        Tap(*row->GetButton(0));
        EXPECT_THAT(posts.Take(), ElementsAre("pick true"));
        Tap(*row->GetButton(1));
        // Both buttons post the same event, so the log shows the order: the toggle that goes off
        // reports before the one that goes on.
        EXPECT_THAT(posts.Take(), ElementsAre("pick false", "pick true"));
        Tap(*row->GetButton(1));
        if (forbid) {
            // Tapping the last toggle that is on changes nothing and reports nothing, so a
            // listener isn't told of a switch that did not happen.
            EXPECT_THAT(posts.Take(), IsEmpty());
            EXPECT_EQ(row->GetCurSeletedButtonIndex(), 1);
        } else {
            EXPECT_THAT(posts.Take(), ElementsAre("pick false"));
            EXPECT_EQ(row->GetCurSeletedButtonIndex(), -1);
        }
        // Removed at the end of each pass, so that the next pass starts without this row.
        row->GetObject().DestroyNow();
    }
}

TEST_F(ButtonRows, TheSelectedIndexIsTheFirstToggleThatIsOn) {
    // Edit mode's bottom row: the first tap must already name a selected button, or the second row never opens.
    const Ref<ButtonGroup> group = Row(Buttons(3, ButtonType::GroupToggle));
    // -1 stands for no selection, since 0 is the index of the first button.
    EXPECT_EQ(group->GetCurSeletedButtonIndex(), -1);
    Tap(*group->GetButton(0));
    EXPECT_EQ(group->GetCurSeletedButtonIndex(), 0);
    Tap(*group->GetButton(2));
    EXPECT_EQ(group->GetCurSeletedButtonIndex(), 2);
    group->GetObject().DestroyNow();

    // The replace tabs: no category is open until one is chosen, or chosen by its start state.
    std::vector<ButtonParams> tabs = Buttons(3, ButtonType::ExtendToggle);
    for (ButtonParams& tab : tabs) tab.beginState = ButtonState::UnSelected;
    const Ref<ButtonGroup> extended = Row(tabs);
    EXPECT_EQ(extended->GetCurSeletedButtonIndex(), -1);
    // Selecting by a refresh counts like a tap: the index follows, and the next tap on another tab
    // switches this one off.
    extended->RefeshButton("b1", {.beginState = ButtonState::Selected});
    EXPECT_EQ(extended->GetCurSeletedButtonIndex(), 1);
    Tap(*extended->GetButton(2));
    EXPECT_EQ(extended->GetCurSeletedButtonIndex(), 2);
    EXPECT_FALSE(extended->GetButton(1)->IsSelected());
}

TEST_F(ButtonRows, EveryToggleOfAGroupShowsWhetherItIsOn) {
    std::vector<ButtonParams> toggles;
    for (int i = 0; i < 3; ++i) {
        // The part before the slash is the label while the toggle is off, the part after it the
        // label while it is on. Toggle 0 thus shows off0 or on0.
        toggles.push_back(Params(fmt::format("off{0}/on{0}", i), ButtonType::GroupToggle));
        toggles.back().beginState = ButtonState::UnSelected;
    }
    const Ref<ButtonGroup> row = Row(toggles);
    // The index alone would miss a second toggle left on, because it names just the first one. So
    // the label and the background of each button are compared too.
    const auto expectOn = [&](int on) {
        EXPECT_EQ(row->GetCurSeletedButtonIndex(), on);
        for (int i = 0; i < 3; ++i) {
            const CommonButton& button = *row->GetButton(i);
            EXPECT_EQ(Shown(button), fmt::format("{}{}", i == on ? "on" : "off", i));
            EXPECT_EQ(button.view->background->color,
                      i == on ? ButtonDefines::selectAColor : ButtonDefines::unSelectAColor);
        }
    };
    // Switched on by a refresh, by a tap, and by a refresh again: the one that goes off shows it each time.
    row->RefeshButton("off0/on0", {.beginState = ButtonState::Selected});
    expectOn(0);
    row->RefeshButton("off2/on2", {.beginState = ButtonState::Selected});
    expectOn(2);
    Tap(*row->GetButton(1));
    expectOn(1);
    row->RefeshButtonCommon(0, {.beginState = ButtonState::Selected});
    expectOn(0);
    row->GetObject().DestroyNow();

    // Two records that begin selected: the later one is on.
    toggles[0].beginState = toggles[1].beginState = ButtonState::Selected;
    const Ref<ButtonGroup> begun = Row(toggles);
    EXPECT_EQ(begun->GetCurSeletedButtonIndex(), 1);
    EXPECT_EQ(Shown(*begun->GetButton(0)), "off0");
}

TEST_F(ButtonRows, AClearedButtonCountsAsNoKind) {
    std::vector<ButtonParams> buttons = Buttons(3, ButtonType::GroupToggle);
    buttons[2].type = ButtonType::GroupToggle2;
    const Ref<ButtonGroup> row = Row(buttons);
    EXPECT_FALSE(row->group->allowAllOff);
    row->GetButton(2)->Clear();
    // The kinds are looked at again here. With the GroupToggle2 cleared, two plain GroupToggles
    // remain, and switching all of them off is allowed again.
    row->RefeshSelf();
    EXPECT_TRUE(row->group->allowAllOff);
}

TEST_F(ButtonRows, AVerticalGridStacksItsButtonsUpwards) {
    const Ref<ButtonGroup> row = Row(Buttons(3));
    row->grid->sortType = ButtonGrid::SortType::Vertical;
    row->RefeshSelf();
    // The sums of the horizontal row turn up on the other axis: the second button stands a gap, a
    // width and a gap up, 103.298, and the content is one button wide and 288.156 high.
    EXPECT_THAT(row->GetButton(1)->GetRect()->AnchoredPosition(), IsNear(Vec2{0, 103.298f}));
    EXPECT_THAT(row->content->SizeDelta(), IsNear(Vec2{W, 288.156f}));
}

TEST_F(ButtonRows, RefreshesFindButtonsByNameMarkerIdOrIndex) {
    ButtonParams marked = Params("A$$B/second", ButtonType::SingleToggle);
    ButtonParams withId = Params("plain", ButtonType::SingleButton);
    withId.refreshID = "id7";
    const Ref<ButtonGroup> row = Row({marked, withId});
    // The $$ marker is dropped from the name that a refresh looks for, and so is the second label,
    // but the label on the button keeps the marker, as the check for A$$B below shows.
    EXPECT_EQ(row->GetButton(0)->GetName(), "AB");
    EXPECT_EQ(row->GetButton(1)->GetName(), "plain");

    row->RefeshButton("AB", {.beginState = ButtonState::Selected});
    EXPECT_EQ(Shown(*row->GetButton(0)), "second");
    row->RefeshButtonByID("id7", {.name = "renamed"});
    EXPECT_EQ(Shown(*row->GetButton(1)), "renamed");
    row->RefeshButtonCommon(0, {.beginState = ButtonState::UnSelected});
    EXPECT_EQ(Shown(*row->GetButton(0)), "A$$B");

    // Nothing that matches changes nothing but the layout; indexes outside the list are ignored.
    row->GetButton(1)->GetRect()->SetAnchoredPosition({500, 0});
    row->RefeshButton("nobody", {.name = "x"});
    EXPECT_EQ(Shown(*row->GetButton(1)), "renamed");
    EXPECT_NEAR(row->GetButton(1)->GetRect()->AnchoredPosition().x, S + W + S, 1e-3f);
    row->RefeshButtonCommon(5, {.name = "x"});
    row->RemoveButton(-1);
    EXPECT_FALSE(row->GetButton(2));

    const Ref<CommonButton> taken = row->GetButton(0);
    // The list closes up after a removal: the button that was at index 1 answers to 0 from now on,
    // under the name that its refresh gave it.
    row->RemoveButton(0);
    EXPECT_EQ(row->GetButton(0)->GetName(), "renamed");
    EXPECT_TRUE(taken);

    // Composites get every refresh passed on.
    const Ref<FixedCombine> combine =
        RectTransform::Create("Combine", Root())->GetObject().AddComponent<FixedCombine>();
    const std::vector<Ref<BaseButtonCombine>> combines{combine};
    const Ref<ButtonGroup> composites = ButtonGroup::Create(Root(), combines, 0);
    composites->RefeshButton("n", {});
    composites->RefeshButtonByID("i", {});
    // The first number picks the composite, the second is passed on to it. There is no composite
    // 1, so the next call adds nothing to the record.
    composites->RefeshButtonCombine(0, 3, {});
    composites->RefeshButtonCombine(1, 3, {});
    EXPECT_THAT(combine->seen, ElementsAre("name n", "id i", "index 3"));
}

TEST_F(ButtonRows, RowEventsComeFirstAndARebuildDropsThem) {
    const std::string bottom(UIEvent::CURRENT_SELETCED_ROW_BOTTOM.text);
    posts.ListenWithParameter<bool>(bottom);
    posts.ListenWithParameter<bool>("own");
    posts.ListenWithParameter<int>("value");
    const Ref<ButtonGroup> row = Row({Params("tap", ButtonType::SingleButton, "own", std::string("p")),
                                      Params("50/0/100", ButtonType::ValueButton, "value", std::string("v"))},
                                     {bottom}, {std::any(3)});
    Tap(*row->GetButton(0));
    EXPECT_THAT(posts.Take(), ElementsAre(bottom + " true 3", "own true p"));
    Type(*row->GetButton(1), "60");
    EXPECT_THAT(posts.Take(), ElementsAre(bottom + " true 3", "value 60 v"));

    // The new records come without row events, and the old ones are not carried over: the next tap
    // posts the button's own event alone.
    row->RefeshButtons(std::vector{Params("tap", ButtonType::SingleButton, "own", std::string("p"))});
    Tap(*row->GetButton(0));
    EXPECT_THAT(posts.Take(), ElementsAre("own true p"));
}

TEST_F(ButtonRows, APageMayRebuildTheRowFromInsideAButtonsReport) {
    // Pages answer a tap by posting a new row, which replaces the very button that is reporting.
    Ref<ButtonGroup> row;
    int rebuilds = 0;
    const auto rebuild = [&](bool) {
        ++rebuilds;
        row->RefeshButtons(std::vector{Params("a/b", ButtonType::SingleToggle, "again"),
                                       Params("c", ButtonType::GroupToggle, "again")});
    };
    EventManager::AddEventListener(EventKey<bool>{"again"}, rebuild);
    row = Row({Params("a/b", ButtonType::SingleToggle, "again"), Params("c", ButtonType::GroupToggle, "again")});
    // The buttons are fetched anew for each tap, because the rebuild has replaced them. Two rounds
    // of two taps must give four rebuilds; a higher count would mean that building a row reports
    // by itself.
    for (int i = 0; i < 2; ++i) {
        Tap(*row->GetButton(0));
        Tap(*row->GetButton(1));
    }
    EXPECT_EQ(rebuilds, 4);
    EXPECT_EQ(row->buttonList->size(), 2u);
    // The replaced buttons have left the content too, not just the list.
    EXPECT_EQ(row->content->GetTransform().ChildCount(), 2);

    // Or it gives the reporting button another kind, which keeps the look that the new kind chose.
    const Ref<CommonButton> changing = Row({Params("on/off", ButtonType::SingleToggle, "change")})->GetButton(0);
    EventManager::AddEventListener(EventKey<bool>{"change"}, [&](bool) {
        changing->Refesh({.name = "plain", .type = ButtonType::SingleButton, .beginState = ButtonState::Disable});
    });
    Tap(*changing);
    EXPECT_EQ(changing->Type(), ButtonType::SingleButton);
    EXPECT_EQ(Shown(*changing), "plain");
    // The refresh runs in the middle of the toggle's report. Once the report returns, the toggle
    // must not paint its own on or off colour over the new one.
    EXPECT_EQ(changing->view->background->color, ButtonDefines::disableColor);
    EXPECT_EQ(changing->GetComponents<Toggle>().size(), 0u);
}

TEST_F(ButtonRows, StackFromTheEdgeTheyHangFrom) {
    const Ref<ButtonGroup> low = Row(Buttons(1)), high = Row(Buttons(1));
    // The height differs from that of the low row to show which one counts: the offset 92.429 is
    // the low row's 81.56 plus a gap, not this row's own height. The null entry between them takes
    // no space and adds no gap.
    high->groupHeight = 100;
    const std::vector<Ref<ButtonGroup>> rows{low, nullptr, high};
    ButtonGroupGrid grid;
    grid.Sort(rows, ButtonGroupGrid::SortType::HorizontalBottomLeft);
    EXPECT_THAT(high->GetRect().AnchoredPosition(), IsNear(Vec2{0, 92.429f}));
    EXPECT_THAT(high->GetRect().Pivot(), IsNear(Vec2{0.5f, 0}));

    grid.Sort(rows, ButtonGroupGrid::SortType::VerticalUperLeft);
    EXPECT_THAT(low->GetRect().AnchorMin(), IsNear(Vec2{0, 1}));
    // From the upper edge the same distance counts downwards, hence the minus sign.
    EXPECT_THAT(high->GetRect().AnchoredPosition(), IsNear(Vec2{0, -92.429f}));

    // A type that is none of the four puts every row at the bottom left corner, anchored and pivoted there.
    grid.Sort(rows, static_cast<ButtonGroupGrid::SortType>(7));
    for (const Ref<ButtonGroup>& row : {low, high}) {
        EXPECT_THAT(row->GetRect().AnchorMin(), IsNear(Vec2{0, 0}));
        EXPECT_THAT(row->GetRect().AnchorMax(), IsNear(Vec2{0, 0}));
        EXPECT_THAT(row->GetRect().Pivot(), IsNear(Vec2{0, 0}));
        EXPECT_THAT(row->GetRect().AnchoredPosition(), IsNear(Vec2{0, 0}));
    }
}

TEST_F(ButtonRows, AlignmentMovesTheContent) {
    const Ref<ButtonGroup> row = Row(Buttons(2));
    row->SetAlignType(ButtonGroup::AlignType::Center);
    // Setting the type leaves the content where it was, still pivoted at the left; RefeshSelf is
    // what applies it.
    EXPECT_THAT(row->content->Pivot(), IsNear(Vec2{0, 0.5f}));
    row->RefeshSelf();
    EXPECT_THAT(row->content->Pivot(), IsNear(Vec2{0.5f, 0.5f}));
    EXPECT_THAT(row->content->AnchorMax(), IsNear(Vec2{0.5f, 0.5f}));
    // The canvas is refreshed first, so that the rectangle read next reflects the new anchors.
    // Half of the 1080 across is 540.
    canvas->Refresh();
    EXPECT_NEAR(row->content->WorldRect().Center().x, 540, 0.01f) << "a centred row stands in the screen's middle";
    CentreOf(*row->GetButton(1));
    row->SetAlignType(ButtonGroup::AlignType::Right);
    row->RefeshSelf();
    EXPECT_THAT(row->content->AnchorMin(), IsNear(Vec2{1, 0}));
    EXPECT_THAT(row->content->AnchoredPosition(), IsNear(Vec2{0, 0}));
}

TEST_F(ButtonRows, NeedTheirTemplateAndAKindForEveryRecord) {
    // A row that cannot be built leaves nothing behind, not even the buttons made before the bad record.
    const int before = Root()->ChildCount();
    // The first record is valid and the second has no kind, so the failure comes in the middle of
    // the building. The child count afterwards shows that the half-built row was taken away again.
    EXPECT_THROW(Row({Params("a", ButtonType::SingleButton), Params("none", ButtonType::None)}), Error);
    EXPECT_EQ(Root()->ChildCount(), before);
    EXPECT_THROW(CommonButton::Create(Root(), Params("none", ButtonType::None)), Error);
    EXPECT_EQ(Root()->ChildCount(), before);
}

}  // namespace
}  // namespace KuvoLab
