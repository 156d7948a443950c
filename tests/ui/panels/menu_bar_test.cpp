// The menu bar's rows: adding, removing and stacking them, the menu lock and its exceptions, and the second row.

#include <gmock/gmock.h>

#include "common/models/game_model.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Makes a row of group toggles whose label is also the `refreshID`, so a test can address a button
// by the text it shows. All buttons get the same start state.
std::vector<ButtonParams> Buttons(std::initializer_list<const char*> labels,
                                  ButtonState state = ButtonState::UnSelected) {
    std::vector<ButtonParams> buttons;
    for (const char* label : labels) {
        ButtonParams button;
        button.name = label;
        button.type = ButtonType::GroupToggle;
        button.beginState = state;
        button.refreshID = label;
        buttons.push_back(button);
    }
    return buttons;
}

// Drives the menu bar through the editor's events and reads the rows back from the bar. Row 0 lies
// at the bottom of each stack, and adding or removing a row also drops the ones with a higher
// number. The bar's messages collect in `messages`, which a test clears before counting them.
class MenuBar : public CoordinatorTest {
protected:
    MenuBar() {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { messages.push_back(text); });
        // Drops the errors logged so far, so that those of starting up are not counted against a
        // test.
        TakeErrors();
    }

    static NewKuvoLabView& Bar() { return *Manager()->_labView; }

    static void AddTop(int row, std::vector<ButtonParams> buttons) {
        // The buttons travel as std::any, so the receiver must unpack exactly this vector type;
        // with another payload the row is not built.
        EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_TOP, row, std::any(std::move(buttons)));
    }
    static void AddBottom(int row, std::vector<ButtonParams> buttons) {
        EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, row, std::any(std::move(buttons)));
    }
    /// The slots of a side that hold a row.
    static std::vector<int> Rows(bool top) {
        std::vector<int> held;
        for (int row = 0; row < NewKuvoLabView::kRows; ++row) {
            // Goes through the slots and not a list of rows, since a slot may be empty between two
            // held ones, as in {0, 2}.
            if (top ? Bar().TopRow(row) : Bar().BottomRow(row)) held.push_back(row);
        }
        return held;
    }
    // Needs a row with at least one button, because the first one is read without a check.
    static std::string FirstLabel(const Ref<ButtonGroup>& row) { return (*row->buttonList)[0]->view->GetText(); }

    std::vector<std::string> messages;
};

TEST_F(MenuBar, AddingARowRemovesThoseBelowItAndRemovingKeepsThoseAbove) {
    AddTop(1, Buttons({"a"}));
    AddTop(2, Buttons({"b"}));
    EXPECT_THAT(Rows(true), ElementsAre(0, 1, 2));
    // Slot 0 was held from the start, so this replaces it and takes rows 1 and 2 along.
    AddTop(0, Buttons({"c"}));
    EXPECT_THAT(Rows(true), ElementsAre(0));

    AddBottom(1, Buttons({"a"}));
    AddBottom(2, Buttons({"b"}));
    // Removing works like adding: row 2 goes together with row 1, and row 0 stays.
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    EXPECT_THAT(Rows(false), ElementsAre(0));

    // Rows out of range change nothing.
    AddBottom(16, Buttons({"x"}));
    AddBottom(-1, Buttons({"x"}));
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 16);
    EXPECT_THAT(Rows(false), ElementsAre(0));
}

// The frame that replaces or removes a row draws only what is left.
TEST_F(MenuBar, AReplacedOrRemovedRowIsGoneFromTheScreenAtOnce) {
    AddTop(1, Buttons({"旧"}));
    AddBottom(1, Buttons({"下"}));
    // Draws the old rows once, so their absence below is a change and not something that never
    // appeared.
    RunFrames(1);
    ASSERT_THAT(Matches("旧"), testing::SizeIs(1));
    ASSERT_THAT(Matches("下"), testing::SizeIs(1));

    AddTop(1, Buttons({"新"}));
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
    // No frame runs between the events and these checks. A row that was merely marked for removal
    // at the end of the frame would still be found here.
    EXPECT_THAT(Matches("旧"), testing::IsEmpty());
    EXPECT_THAT(Matches("下"), testing::IsEmpty());
    EXPECT_THAT(Matches("新"), testing::SizeIs(1));
}

TEST_F(MenuBar, AnEmptySlotTakesNoRoomInTheStack) {
    AddBottom(2, Buttons({"b"}));
    // The payload is a string and not a vector of buttons, so slot 1 stays empty and the held rows
    // are 0 and 2.
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 1, std::any(std::string("no buttons")));
    ASSERT_THAT(Rows(false), ElementsAre(0, 2));
    // Lays the canvas out now; without it the rectangles below could still be those from before
    // the change.
    Canvas::Of(Bar())->Refresh();
    const Rect lowest = Bar().BottomRow(0)->GetComponent<RectTransform>()->WorldRect();
    const Rect above = Bar().BottomRow(2)->GetComponent<RectTransform>()->WorldRect();
    const float scale = Canvas::Of(Bar())->ScaleFactor();
    // The rows are one gap apart although slot 1 lies between them. The gap is in canvas units and
    // the rectangles in screen units, hence the scale factor.
    EXPECT_NEAR(above.y - lowest.Max().y, ButtonDefines::buttionSpace * scale, 1.0f);
}

TEST_F(MenuBar, ALockedMenuRefusesRowChangesButPassesLiveColourValues) {
    // The first label is an identifier that the lock lets through, line break included; "b" is an
    // ordinary button for comparison.
    AddBottom(1, Buttons({"颜色编辑L\nEye", "b"}));
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, true);
    messages.clear();

    AddBottom(0, Buttons({"x"}));
    EXPECT_THAT(Rows(false), ElementsAre(0, 1));
    EXPECT_THAT(messages, ElementsAre("菜单已经上锁，请先解锁"));

    ButtonParams relabel;
    relabel.name = "新";
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, 1, std::string("颜色编辑L\nEye"), relabel);
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_BUTTON_BOTTOM_BY_ID, 1, std::string("b"), relabel);
    EXPECT_EQ(FirstLabel(Bar().BottomRow(1)), "新");
    EXPECT_EQ((*Bar().BottomRow(1)->buttonList)[1]->view->GetText(), "b");
    // The refused row gave one message, and two more arrived over the two refreshes. So the
    // refresh that passes the lock is not silent either.
    EXPECT_EQ(messages.size(), 3u);

    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, false);
    // The same request as under the lock now succeeds: it replaces row 0 and thereby removes row
    // 1.
    AddBottom(0, Buttons({"x"}));
    EXPECT_THAT(Rows(false), ElementsAre(0));
}

TEST_F(MenuBar, TheFirstTapOnACategoryOpensTheSecondRowThatItsClickAsksFor) {
    AddBottom(0, Buttons({"甲", "乙"}));
    // Plays the part of the code that fills the second row: selecting a category makes the bar
    // post this event, and the answer is posted from inside that call. The bar must therefore
    // accept a new row while it is still handling the tap.
    EventManager::AddEventListener(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, [](const bool& isOn, const std::any&) {
        EventManager::Post(UIEvent::MAIN_UI_REFESH_BOTTOM_SECOND, isOn, Buttons({"丙"}));
    });
    Tap("甲");
    EXPECT_THAT(Rows(false), ElementsAre(0, 1));
    EXPECT_THAT(Matches("丙"), testing::SizeIs(1));
}

// A category tapped under the lock shows what the rows show, so the first tap after unlocking opens it.
TEST_F(MenuBar, ACategoryTappedWhileLockedStaysAsItsRowIs) {
    AddBottom(0, Buttons({"甲", "乙"}));
    EventManager::AddEventListener(UIEvent::CURRENT_SELETCED_ROW_BOTTOM, [](const bool& isOn, const std::any&) {
        // Switching a category off arrives as a false and removes the second row, so the row and
        // the selected button change together.
        if (!isOn) return EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 1);
        EventManager::Post(UIEvent::MAIN_UI_REFESH_BOTTOM_SECOND, true, Buttons({"丙"}));
    });
    // The index of the selected button in row 0, or -1 if none is; 甲 is 0 and 乙 is 1.
    const auto open = [] { return Bar().BottomRow(0)->GetCurSeletedButtonIndex(); };
    Tap("甲");
    ASSERT_EQ(open(), 0);
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, true);
    messages.clear();

    Tap("乙");  // Another category: its group would turn 甲 off.
    EXPECT_EQ(open(), 0);
    Tap("甲");  // The open one: closing it is refused too.
    EXPECT_EQ(open(), 0);
    EXPECT_THAT(Rows(false), ElementsAre(0, 1));
    EXPECT_FALSE(messages.empty());
    // A frame is drawn before looking, so the second row is shown to survive the next update as
    // well as the taps.
    RunFrames(1);
    EXPECT_THAT(Matches("丙"), testing::SizeIs(1));

    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, false);
    // If a tap under the lock had changed the button without the row, this one would turn 甲 on
    // again and the index would be 0, not -1.
    Tap("甲");
    EXPECT_EQ(open(), -1);
    EXPECT_THAT(Rows(false), ElementsAre(0));
    Tap("乙");
    EXPECT_EQ(open(), 1);
    EXPECT_THAT(Rows(false), ElementsAre(0, 1));
}

TEST_F(MenuBar, TheSecondRowOpensOnlyUnderASelectedCategory) {
    AddBottom(0, Buttons({"a", "b"}));
    // No button of row 0 is selected, so the request is refused although its flag is true.
    EventManager::Post(UIEvent::MAIN_UI_REFESH_BOTTOM_SECOND, true, Buttons({"c"}));
    EXPECT_THAT(Rows(false), ElementsAre(0));

    AddBottom(0, Buttons({"a", "b"}, ButtonState::Selected));
    // Now a category is selected but the flag is false. The request needs both, as the next one
    // shows.
    EventManager::Post(UIEvent::MAIN_UI_REFESH_BOTTOM_SECOND, false, Buttons({"c"}));
    EXPECT_THAT(Rows(false), ElementsAre(0));
    EventManager::Post(UIEvent::MAIN_UI_REFESH_BOTTOM_SECOND, true, Buttons({"c"}));
    EXPECT_THAT(Rows(false), ElementsAre(0, 1));
}

TEST_F(MenuBar, TheAreasFollowTheOrientation) {
    struct Case {
        bool portrait;
        Vec2 top, bottom, bar;
    };
    // A phone: 1080 by 2340 at 400 dpi is 6.4 inches across.
    const Case cases[] = {
        {true, {565, -147}, {565, 147}, {565, 60}},
        {false, {671, -51.56f}, {671, 51.56f}, {-671, 60}},
    };
    for (const Case& c : cases) {
        // The event alone moves the areas; the screen keeps its size. Top and bottom mirror each
        // other in y, while the bar changes sides from x 565 in portrait to -671 in landscape.
        EventManager::Post(MODEL_EVENT::CHANGE_ORIENTATION, c.portrait);
        EXPECT_EQ(Bar().topArea->AnchoredPosition(), c.top);
        EXPECT_EQ(Bar().bottomArea->AnchoredPosition(), c.bottom);
        EXPECT_EQ(Bar().bottomBar->AnchoredPosition(), c.bar);
    }
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(MenuBar, ASelectedPropsAnimationTimeShowsAsAWholeNumberAndRedrawsOnlyWhenItChanges) {
    pb::AddProp prop;
    prop.set_id("pro_door");
    prop.set_path((Resources::InstallFolder() / "library/pro/pro_door.kvb").string());
    Queue(prop);
    // The prop is loaded over several frames, and its index, needed to select it, can be read once
    // it exists.
    RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the prop");
    const int index = Ring::Get().GetGoEntityCom<ArchiveProp>()->index;
    pb::SelectObject select;
    select.set_object(index);
    Queue(select);
    // Selecting brings up the prop's own rows. Waiting for them first keeps them from replacing
    // the row that is added below.
    RunUntil([] { return Manager()->oldSelect == ObjType::Prop; }, "the prop's rows");

    pb::PropAnimationOperation pause;
    pause.set_index(index);
    pause.set_opertpye(pb::PropAnimationOperation::SetPlaying);
    // Paused before the progress is set, because a running animation would move the time on and
    // the number with it.
    pause.set_isplaying(false);
    Queue(pause);
    pb::PropAnimationOperation progress;
    progress.set_index(index);
    progress.set_opertpye(pb::PropAnimationOperation::SetProgress);
    // 0.129 is 12.9 percent and shows as 12: the fraction is cut off, where rounding would give
    // 13.
    progress.set_progress(0.129f);
    Queue(progress);
    ButtonParams time;
    time.name = "0";
    time.type = ButtonType::SingleButton;
    // The time is written to the button with this `refreshID`, so the text must match letter for
    // letter. The label starts at 0, which makes the later 12 a real update.
    time.refreshID = "PorpAnimTime";
    AddTop(1, {time});
    RunFrames(2);
    EXPECT_EQ(FirstLabel(Bar().TopRow(1)), "12");

    Canvas& canvas = *Canvas::Of(Bar());
    // The fingerprint stands for what the canvas draws. If it is the same after three frames, the
    // unchanged time has caused no redraw.
    const uint64_t before = canvas.Fingerprint();
    RunFrames(3);
    EXPECT_EQ(canvas.Fingerprint(), before);

    // A time reached while the menu is locked shows once it opens; the lock says nothing meanwhile, as the person
    // asked for nothing.
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, true);
    progress.set_progress(0.5f);
    Queue(progress);
    // Cleared after locking, so the empty check covers the frames in which the new time is held
    // back.
    messages.clear();
    RunFrames(5);
    EXPECT_EQ(FirstLabel(Bar().TopRow(1)), "12");
    EXPECT_THAT(messages, testing::IsEmpty());
    EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, false);
    RunFrames(2);
    // The progress reached under the lock was not lost: 0.5 shows as 50 with no further event.
    EXPECT_EQ(FirstLabel(Bar().TopRow(1)), "50");
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

TEST_F(MenuBar, TheNoteLabelIsMadeHiddenAndStandsOnTheSideOfItsPointThatHasRoom) {
    // The first event asks for a hidden label, so this checks that it is created even then, and
    // that creating it does not flash it on the screen.
    EventManager::Post(UIEvent::MAIN_UI_SHOW_NOTE3D, false, Vec2{}, std::string());
    ASSERT_TRUE(Bar().note3d);
    EXPECT_FALSE(Bar().note3d->GetObject().IsActive());

    // The points below are screen pixels, while the label is placed in the bar's own units, so the
    // expected places are fractions of this size.
    const Vec2 size = Bar().GetComponent<RectTransform>()->Size();
    const float width = Bar().note3d->GetWidth();
    // A phone, so no tablet lift; at exactly half the screen's width the label goes to the left.
    struct Case {
        Vec2 point;
        Vec2 expected;
    };
    // On a screen of 1080 by 2340, the first point is the exact middle: the label goes left by its
    // width plus 50. The second is a tenth of the way in on both axes, where there is room on the
    // right, so it starts 50 beyond the point.
    const Case cases[] = {
        {{540, 1170}, {size.x / 2 - (width + 50), size.y / 2}},
        {{108, 234}, {size.x / 10 + 50, size.y / 10}},
    };
    for (const Case& c : cases) {
        // The same label serves both points, so the second event also shows that it moves from one
        // side to the other.
        EventManager::Post(UIEvent::MAIN_UI_SHOW_NOTE3D, true, c.point, std::string("便签"));
        EXPECT_TRUE(Bar().note3d->GetObject().IsActive());
        EXPECT_EQ(Bar().note3d->text->GetText(), "便签");
        const Vec2 placed = Bar().note3d->rectTransform->AnchoredPosition();
        EXPECT_NEAR(placed.x, c.expected.x, 0.01f);
        EXPECT_NEAR(placed.y, c.expected.y, 0.01f);
    }
}

}  // namespace
}  // namespace Kuvo3
