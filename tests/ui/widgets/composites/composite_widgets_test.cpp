/*
 * Exercises the composite button widgets on a test canvas: the widths and positions of their
 * cells, how refreshes find buttons, and what they post when tapped or typed into. The tests build
 * widgets from button records, act on them through refreshes, posted events, text or taps, and
 * then read back the shown text or the posts a Recorder has gathered. A Recorder hears only what
 * is posted after it is made, so it has to exist before the action it watches. Where a tap or a
 * world rectangle matters, the widget is first put in a row and some frames are run to lay it out.
 */
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/editor_keys.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/widget_test.h"

namespace KuvoLab {
namespace {

// One button's width and the gap between neighbours. The layout tests derive their expected
// numbers from these two, with W + S as the step from one cell to the next.
constexpr float W = ButtonDefines::buttionWidth;
constexpr float S = ButtonDefines::buttionSpace;

// Builds a record with just the members these tests vary; the rest keep their defaults.
// ButtonType::None and ButtonState::None are passed on purpose in some refreshes, to change a
// button's name or state without naming a kind for it.
ButtonParams Record(std::string name, ButtonType type = ButtonType::SingleButton,
                    ButtonState state = ButtonState::Enable, std::string id = {}) {
    ButtonParams parms;
    parms.name = std::move(name);
    parms.type = type;
    parms.beginState = state;
    parms.refreshID = std::move(id);
    return parms;
}

class Composites : public WidgetTest {};

// A titled group spends one cell on its title, so three records make four widths and three gaps.
// An untitled run of four records comes to the same 358.847, and a run of one is exactly W, with
// no trailing gap.
TEST_F(Composites, TitledGroupsAndRunsReportTheWidthsOfTheirCells) {
    const std::vector<ButtonParams> three{Record("a"), Record("b"), Record("c")};
    const Ref<GroupButton> group = GroupButton::Create("标题", three);
    EXPECT_NEAR(group->GetWidth(), 4 * W + 3 * S, 1e-3f);
    // Pins the absolute length as well: the line above would still hold if W or S changed, this
    // one would not.
    EXPECT_NEAR(group->GetWidth(), 358.847f, 1e-3f);
    EXPECT_FLOAT_EQ(group->GetHeight(), 81.65f);
    ASSERT_EQ(group->buttons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The 1.5 skips the title's cell and half a cell more. Button 0 is expected at 1.5 * (W +
        // S) - 5, button 2 at 3.5 * (W + S) - 5.
        EXPECT_NEAR(group->buttons[i]->GetRect()->AnchoredPosition().x, (i + 1.5f) * (W + S) - 5, 1e-3f);
    }
    // The sample button is still there but switched off once the real ones exist, and it is not
    // counted among the three in buttons.
    EXPECT_FALSE(group->sampleButton->IsActive());
    EXPECT_EQ(group->text->GetText(), "标题");
    // The vertical group reports the same length as the horizontal one with as many records,
    // although its cells are stacked upwards.
    EXPECT_FLOAT_EQ(GroupButtonVert::Create("竖", three)->GetWidth(), group->GetWidth());

    const std::vector<ButtonParams> one{Record("x")}, four{Record("1"), Record("2"), Record("3"), Record("4")};
    EXPECT_FLOAT_EQ(ManyButton::Create(one, 2)->GetWidth(), W);
    const Ref<ManyButton> run = ManyButton::Create(four, 2);
    EXPECT_NEAR(run->GetWidth(), 358.847f, 1e-3f);
    // The row number is the second argument of Create, kept by the widget.
    EXPECT_FLOAT_EQ(run->curRow, 2);
    // Without a title the offset starts at zero, so the fourth button stands three whole steps
    // along.
    EXPECT_NEAR(run->buttons[3]->GetRect()->AnchoredPosition().x, 3 * (W + S), 1e-3f);
}

TEST_F(Composites, RefreshesReachEveryMatchingButtonAndNothingOutsideTheRange) {
    // Two of the three records share the id "id" while their kinds differ, so a refresh by id and
    // a refresh by type pick different pairs: buttons 0 and 1 by id, buttons 1 and 2 by type.
    const std::vector<ButtonParams> records{Record("a", ButtonType::SingleButton, ButtonState::Enable, "id"),
                                            Record("b", ButtonType::SingleToggle, ButtonState::UnSelected, "id"),
                                            Record("c", ButtonType::SingleToggle, ButtonState::UnSelected)};
    const Ref<ManyButton> run = ManyButton::Create(records, 0);
    // -1 stands for no selected button.
    EXPECT_EQ(run->GetCurSeletedButtonIndex(), -1);
    // Both buttons with the id take the new name, and the third keeps "c". The None kind leaves
    // the toggle a toggle, which the refresh by type further down relies on.
    run->RefeshButtonByID("id", Record("新", ButtonType::None, ButtonState::None));
    EXPECT_EQ(run->buttons[0]->view->GetText(), "新");
    EXPECT_EQ(run->buttons[1]->view->GetText(), "新");
    EXPECT_EQ(run->buttons[2]->view->GetText(), "c");
    // Index 7 is past the three buttons: the refresh is ignored, and GetButton answers with an
    // empty reference rather than failing.
    run->RefeshButtonByIndex(7, Record("never"));
    EXPECT_FALSE(run->GetButton(7));
    run->RefeshButtonByType(ButtonType::SingleToggle, Record("", ButtonType::None, ButtonState::Selected));
    // Toggles 1 and 2 both match the kind and button 0 does not, so the index reported is 1.
    EXPECT_EQ(run->GetCurSeletedButtonIndex(), 1);
}

TEST_F(Composites, EveryRefreshOfAClearedWidgetSkipsItsButtonsQuietly) {
    const std::vector<ButtonParams> records{Record("a", ButtonType::SingleButton, ButtonState::Enable, "id")};
    // Held by their common base, so the same calls run through each widget's own overrides. Every
    // widget has a button with the id "id", which gives the refresh by id a target that existed
    // before Clear.
    const std::vector<Ref<BaseButtonCombine>> widgets{
        ManyButton::Create(records, 0),
        BindingButton::Create(1, Record("绑定", ButtonType::SingleButton, ButtonState::Enable, "id"), Record("解绑"),
                              "x"),
        TextArea::Create("备注", "", Record("确定", ButtonType::SingleButton, ButtonState::Enable, "id"), true, {},
                         {})};
    for (const Ref<BaseButtonCombine>& widget : widgets) {
        // From here on the widgets have lost their buttons but can still be called, as happens
        // when a refresh event arrives late.
        widget->Clear();
        EXPECT_NO_THROW(widget->RefeshButtonByIndex(0, Record("新")));
        // The three names belong to one widget each: "a" to the run, "绑定" to the binding, "确定" to
        // the text area. Every widget thus gets its own former name and two it never had.
        EXPECT_NO_THROW(widget->RefeshButton("a", Record("新")));
        EXPECT_NO_THROW(widget->RefeshButton("绑定", Record("新")));
        EXPECT_NO_THROW(widget->RefeshButton("确定", Record("新")));
        EXPECT_NO_THROW(widget->RefeshButtonByType(ButtonType::SingleButton, Record("新")));
        EXPECT_NO_THROW(widget->RefeshButtonByID("id", Record("新")));
    }
    // Not throwing is not enough: a skipped button must not leave an error in the log either.
    EXPECT_THAT(TakeErrors(), testing::IsEmpty());
}

TEST_F(Composites, ATripleButtonOfTwoRecordsReportsTheErrorAndStaysAsItWas) {
    // Made before the widget, because the error is posted during Create.
    const Recorder<std::string> line(UIEvent::IMMEDIATE_COMMAND);
    const std::vector<ButtonParams> two{Record("a"), Record("b")};
    // Three buttons need three records. With two, Create still returns a widget, but it stops
    // before filling anything in: the title stays empty instead of "三个", and curRow stays 0
    // instead of 3.
    const Ref<TripleButton> triple = TripleButton::Create("三个", 3, two);
    EXPECT_THAT(*line.posts, testing::ElementsAre(std::tuple{std::string(TripleButton::kCountError)}));
    EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr(TripleButton::kCountError)));
    EXPECT_EQ(triple->titleText->GetText(), "");
    EXPECT_FALSE(triple->button1->button);  // No kind.
    // A refresh has to cope with buttons that never received a kind, since the half-made widget
    // can still be reached by one.
    triple->RefeshButtonByType(ButtonType::SingleButton, Record("x"));
    EXPECT_FLOAT_EQ(triple->curRow, 0);
}

TEST_F(Composites, ABindingShowsTheBoundNameShortenedAndForgetsTheEventWhenDestroyed) {
    const Ref<BindingButton> binding = BindingButton::Create(
        1, Record("绑定", ButtonType::SingleButton, ButtonState::Enable, "bind"), Record("解绑"), "123456789");
    // Nine characters given at creation are shown whole.
    EXPECT_EQ(binding->textArea->GetText(), "123456789");
    EventManager::Post(UIEvent::SCENE_OBJECT_BINDED, std::string("一二三四五六七八九十"));
    // Ten characters arriving by event are cut to the last eight behind three dots: 一 and 二 are
    // dropped. The count is in characters, not in UTF-8 bytes.
    EXPECT_EQ(binding->textArea->GetText(), "...三四五六七八九十");

    // "bindtext" is the id of the text area itself, so the name changes and the bind button does
    // not. The id "bind" comes from the record and reaches the button.
    binding->RefeshButtonByID("bindtext", Record("灯光"));
    EXPECT_EQ(binding->textArea->GetText(), "灯光");
    EXPECT_EQ(binding->bindButton->view->GetText(), "绑定");
    binding->RefeshButtonByID("bind", Record("换绑"));
    EXPECT_EQ(binding->bindButton->view->GetText(), "换绑");

    binding->GetObject().DestroyNow();
    // Posted after the widget is gone: a listener left behind would now run on a destroyed object.
    // The next line shows that no listener for the event remains at all.
    EventManager::Post(UIEvent::SCENE_OBJECT_BINDED, std::string("later"));
    EXPECT_FALSE(EventManager::getInstance().ContainsEvent(UIEvent::SCENE_OBJECT_BINDED.text));
}

TEST_F(Composites, TextWidgetsPostWhatIsTypedWithTheirParameters) {
    const EventKey<std::string, std::any> key{"COMPOSITE_TEST_TEXT"};
    // The one recorder serves all three widgets below, so the expected counts add up: one post
    // from the first, none from the second, one more from the third.
    const Recorder<std::string, std::any> posts(key);
    const std::vector<std::string> events{"COMPOSITE_TEST_TEXT"};
    // Wrapped as std::string because std::any_cast needs the exact type; a bare literal would be
    // held as const char* and the cast below would throw.
    const std::vector<std::any> parameters{std::string("note")};
    const Ref<TextArea> area = TextArea::Create("备注", "", Record("确定"), true, events, parameters);
    // A text area posts on each change of its text, without waiting for the edit to end. Event and
    // parameter are paired by position in their lists.
    area->textArea->SetText("hello");
    ASSERT_EQ(posts.posts->size(), 1u);
    EXPECT_EQ(std::get<0>(posts.posts->back()), "hello");
    EXPECT_EQ(std::any_cast<std::string>(std::get<1>(posts.posts->back())), "note");

    // Lists of unequal length post nothing; the input still works.
    const std::vector<std::string> two{"COMPOSITE_TEST_TEXT", "COMPOSITE_TEST_TEXT"};
    const Ref<TextArea> uneven = TextArea::Create("备注", "", Record("确定"), true, two, parameters);
    uneven->textArea->SetText("ignored");
    EXPECT_EQ(posts.posts->size(), 1u);
    EXPECT_EQ(uneven->textArea->GetText(), "ignored");

    // An input area works differently: a change during the edit posts nothing, and the value goes
    // out once the edit ends, together with the int given to Create.
    const Ref<InputArea> input = InputArea::Create("50", "COMPOSITE_TEST_TEXT", 4);
    input->inputField->BeginEdit();
    input->inputField->SetText("75");
    EXPECT_EQ(posts.posts->size(), 1u);
    input->inputField->EndEdit();
    ASSERT_EQ(posts.posts->size(), 2u);
    EXPECT_EQ(std::get<0>(posts.posts->back()), "75");
    EXPECT_EQ(std::any_cast<int>(std::get<1>(posts.posts->back())), 4);
}

TEST_F(Composites, AButtonOfAGroupInARowPostsWhenTapped) {
    ButtonParams swatch = Record("颜色");
    swatch.newEvent = "COMPOSITE_TEST_TAP";
    swatch.eventParms = std::string("灯光");
    const std::vector<ButtonParams> records{swatch};
    const Ref<GroupButton> group = GroupButton::Create("灯光", records);
    const std::vector<Ref<BaseButtonCombine>> widgets{group, TextField::Create("说明")};
    const Ref<ButtonGroup> row = ButtonGroup::Create(canvas->GetTransform(), widgets, 0);
    row->RefeshSelf();
    // Lays the row out; the tap is aimed at the button's place on screen, which has to be settled
    // first.
    RunFrames();
    const Recorder<bool, std::any> taps(EventKey<bool, std::any>{"COMPOSITE_TEST_TAP"});
    Tap(CentreOf(group->buttons[0]->GetObject()));
    ASSERT_EQ(taps.posts->size(), 1u);
    // The record's eventParms come back as the second value of the post, unchanged.
    EXPECT_EQ(std::any_cast<std::string>(std::get<1>(taps.posts->front())), "灯光");
}

TEST_F(Composites, AVerticalGroupInARowRisesFromTheRowsLine) {
    std::vector<ButtonParams> three{Record("a"), Record("b"), Record("c")};
    three[0].newEvent = "COMPOSITE_TEST_TAP";
    three[0].eventParms = std::string("a");
    const Ref<GroupButtonVert> column = GroupButtonVert::Create("竖", three);
    const std::vector<Ref<BaseButtonCombine>> widgets{column};
    const Ref<ButtonGroup> row = ButtonGroup::Create(canvas->GetTransform(), widgets, 0);
    row->RefeshSelf();
    // The world rectangles read below are valid only after the layout has run.
    RunFrames();
    const Rect line = row->GetObject().GetComponent<RectTransform>()->WorldRect();
    const Rect own = column->GetComponent<RectTransform>()->WorldRect();
    const Vec3 origin = column->GetTransform().Position();
    // The column's own rectangle is one button wide, so its world width divided by W gives the
    // scale from canvas units to world units. The positions below need it because W and S are in
    // canvas units.
    const float scale = own.width / W;
    for (int i = 0; i < 3; ++i) {
        const Rect cell = column->buttons[i]->GetRect()->WorldRect();
        // Cells share one centre line and climb by W + S: button 0 is centred at the origin's
        // height, button 2 two steps above it.
        EXPECT_THAT(cell.Center(), IsNear(Vec2{origin.x + scale * W / 2, origin.y + scale * (W + S) * i}, 0.05f)) << i;
        // Together with the next line this keeps each cell within the column's own height, with a
        // small allowance for rounding.
        EXPECT_GE(cell.y, own.y - 0.05f) << i;
        EXPECT_LE(cell.Max().y, own.Max().y + 0.05f) << i;
    }
    // The first cell sits on the row; the others stand above it.
    const Rect first = column->buttons[0]->GetRect()->WorldRect();
    // This and the next line say that two vertical spans overlap: the first cell's top is above
    // the row's bottom, and its bottom is below the row's top.
    EXPECT_GT(first.Max().y, line.y);
    EXPECT_LT(first.y, line.Max().y);
    EXPECT_GT(column->buttons[2]->GetRect()->WorldRect().y, first.Max().y);
    // The title follows the buttons as a fourth cell, so with three records it is centred three
    // steps up.
    EXPECT_THAT(column->text->GetRect().WorldRect().Center(),
                IsNear(Vec2{origin.x + scale * W / 2, origin.y + scale * (W + S) * 3}, 0.05f));
    const Recorder<bool, std::any> taps(EventKey<bool, std::any>{"COMPOSITE_TEST_TAP"});
    Tap(CentreOf(column->buttons[0]->GetObject()));
    EXPECT_EQ(taps.posts->size(), 1u);
}

}  // namespace
}  // namespace KuvoLab
