// The coordinator on the event bus: which panels its requests make and show, what the switches remember, the rows of
// a selection and of a constraint, and the reset for a new work.

#include "ui/coordinator/kuvo_lab_manager.h"

#include <gmock/gmock.h>

#include "common/models/game_model.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "messages/Common.pb.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/new_work.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/editor_keys.h"
#include "ui/pages/relation/relation_pages.h"
#include "ui/panels/ai_panel/ai_panel.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/panels/channel_box/channel_box_view.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/diy_mix_view.h"
#include "ui/posing/drive_panel.h"
#include "ui/views/left_bar.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/button_params.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Fixture for the event tests. Its constructor listens to three row events and writes each one
// into a single list, so a test can compare both the content and the order of the rows that one
// request causes. A row added at the top, one added at the bottom and one removed at the bottom
// all land in that list.
class Coordinator : public CoordinatorTest {
protected:
    Coordinator() {
        // Every row that the coordinator posts, as "top 0: a b c" or "remove bottom 1".
        const auto labels = [](const std::any& buttons) {
            std::string text;
            for (const ButtonParams& button : std::any_cast<const std::vector<ButtonParams>&>(buttons)) {
                text += " " + button.name;
            }
            return text;
        };
        EventManager::AddEventListener(UIEvent::MAIN_UI_ADD_ROW_TOP, [this, labels](const int& row, const std::any& b) {
            rows.push_back(fmt::format("top {}:{}", row, labels(b)));
        });
        EventManager::AddEventListener(UIEvent::MAIN_UI_ADD_ROW_BOTTOM,
                                       [this, labels](const int& row, const std::any& b) {
                                           rows.push_back(fmt::format("bottom {}:{}", row, labels(b)));
                                       });
        EventManager::AddEventListener(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, [this](const int& row) {
            rows.push_back(fmt::format("remove bottom {}", row));
        });
        TakeErrors();
    }

    // Hides the base function of the same name to give a reference instead of a pointer. The
    // qualified call is needed, since a plain Manager() here would call itself. The manager must
    // exist by then, because the pointer is dereferenced unchecked.
    static KuvoLabManager& Manager() { return *CoordinatorTest::Manager(); }
    // A panel that was never made counts as not shown. A false result therefore does not tell a
    // hidden panel from a missing one; a test that cares has to check the reference as well.
    template <class Panel>
    static bool Shows(const Ref<Panel>& panel) {
        return panel && panel->GetObject().IsActiveInHierarchy();
    }

    // Grows in the order of posting and is not emptied between steps. Tests clear it after their
    // preparation so that the comparison covers just the event under test.
    std::vector<std::string> rows;
};

TEST_F(Coordinator, APanelMadeOnShowOnlyIsNotMadeByAHideButOneMadeOnAnyRequestIs) {
    EventManager::Post(UIEvent::SHOW_AI_PANEL, false);
    EXPECT_FALSE(Manager().aiPanel);
    EXPECT_FALSE(Manager().isAIPanelShowing);

    EventManager::Post(UIEvent::SHOW_OVER_VIEW, false);
    // The assertion proves that the hide request made the panel; without it the next check would
    // also pass on a null reference.
    ASSERT_TRUE(Manager().overView);
    EXPECT_FALSE(Shows(Manager().overView));

    EventManager::Post(UIEvent::SHOW_AI_PANEL, true);
    EXPECT_TRUE(Shows(Manager().aiPanel));
    EXPECT_TRUE(Manager().isAIPanelShowing);
}

TEST_F(Coordinator, TheMorphMixKeepsItsFirstCategoryUntilItCloses) {
    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, false, std::string("表情"));
    EXPECT_FALSE(Manager().diyMixView);

    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, true, std::string("表情"));
    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, true, std::string("服装"));
    // The second request came while the panel was open, so its category was dropped. After the
    // hide below, the next show request sets the new one.
    EXPECT_EQ(Manager().diyMixView->category, "表情");
    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, false, std::string());
    EXPECT_FALSE(Shows(Manager().diyMixView));
    EventManager::Post(UIEvent::SHOW_DIY_MIN_VIEW_PANEL, true, std::string("服装"));
    EXPECT_EQ(Manager().diyMixView->category, "服装");
}

TEST_F(Coordinator, APanelAskedForWhileTheInterfaceIsOffFollowsItsFlagAfterwards) {
    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, true);
    // The switch hides panels at the moment it is turned off; it does not block a later request,
    // so this one appears at once.
    EXPECT_TRUE(Shows(Manager().channelBox));

    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, true);
    EXPECT_TRUE(Shows(Manager().channelBox));
    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    EXPECT_FALSE(Shows(Manager().channelBox));
    // The flag records what was asked for, not what is visible, which is why it stays true while
    // the switch keeps the panel hidden.
    EXPECT_TRUE(Manager().ischannelBoxShowing);
}

TEST_F(Coordinator, TheFloatSwitchIsIgnoredWhileTheInterfaceIsOff) {
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, true);
    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    EventManager::Post(UIEvent::MAIN_UI_ON_FLOAT_SWITCH_CHANGE, false);
    // The float switch was posted as false, yet the stored state is unchanged. Had it been taken,
    // the overview and the left bar would not be expected back when the interface returns.
    EXPECT_TRUE(Manager().isOpenFloat);

    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, true);
    EXPECT_TRUE(Shows(Manager().overView));
    EXPECT_TRUE(Shows(Manager()._leftbar));
}

TEST_F(Coordinator, SwitchingTheInterfaceOffLeavesOneTopRowWithOneButton) {
    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    EXPECT_THAT(rows, ElementsAre("remove bottom 0", "top 0: 关闭UI"));
}

TEST_F(Coordinator, ASelectionThatChangesNothingPostsNothing) {
    // None is also the starting state, and the other three types add or remove no row. The exact
    // match after the loop relies on this, as the list is not cleared in between.
    for (const ObjType type : {ObjType::None, ObjType::Note3D, ObjType::Ambient, ObjType::Point3D}) {
        EventManager::Post(MODEL_EVENT::SELECT_TYPE, type);
    }
    EXPECT_THAT(rows, IsEmpty());

    EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::MultiSelect);
    EXPECT_THAT(rows, ElementsAre(testing::StartsWith("top 0: . 打组"), "remove bottom 1", "bottom 0: 关系 位置"));
    EXPECT_EQ(Manager().oldSelect, ObjType::MultiSelect);
}

TEST_F(Coordinator, WithTheInterfaceOffASelectionBuildsNoRows) {
    EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
    // Drops the two entries that the switch itself posted.
    rows.clear();
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::Group);
    EXPECT_THAT(rows, IsEmpty());
    // The selection is not even remembered: Group was posted, but the stored type is still the
    // initial one.
    EXPECT_EQ(Manager().oldSelect, ObjType::None);
}

TEST_F(Coordinator, AConstraintShowsItsRelationRowsAndOpensItsKind) {
    std::vector<std::string> pages;
    // The key is captured as a view, which stays valid because both calls pass string literals.
    // The label must arrive as a std::string inside the std::any, or the cast throws.
    const auto listen = [&pages](std::string_view key) {
        EventManager::AddEventListener(EventKey<bool, std::any>{key}, [&pages, key](const bool&, const std::any& l) {
            pages.push_back(fmt::format("{} {}", key, std::any_cast<std::string>(l)));
        });
    };
    listen("MAIN_UI_BOTTOM_EVENT_BMRelationAdsorbInfo");
    listen("MAIN_UI_BOTTOM_EVENT_BMRelationConstraint_BtnClick");

    pb::ConstraintInfo info;
    // A constraint without nodes has no kind to show, so it must leave the rows alone.
    EventManager::Post(MODEL_EVENT::SELECT_TYPE_CST, info);
    EXPECT_THAT(rows, IsEmpty());

    struct Case {
        pb::ConstraintType type;
        bool adsorb;
        std::vector<std::string> pages;
    };
    // The three outcomes: an aim constraint lists the kinds but opens no page, a rotation
    // constraint lists them and opens its own page, and an adsorbing parent constraint opens the
    // adsorb page without the row of kinds.
    const Case cases[] = {
        {pb::CstAim, false, {}},
        {pb::CstRot, false, {"MAIN_UI_BOTTOM_EVENT_BMRelationConstraint_BtnClick 旋转约束"}},
        {pb::CstParent, true, {"MAIN_UI_BOTTOM_EVENT_BMRelationAdsorbInfo 吸附"}},
    };
    for (const Case& c : cases) {
        rows.clear();
        pages.clear();
        // The message is reused across the cases; without this, the nodes of earlier cases would
        // stay in front of the new one.
        info.clear_nodes();
        pb::ConstraintNode& node = *info.add_nodes();
        node.set_csttype(c.type);
        node.set_isadsorb(c.adsorb);
        EventManager::Post(MODEL_EVENT::SELECT_TYPE_CST, info);
        // For the rotation case the list grows to four entries: rows 0, 1 and 2, then the removal.
        // The adsorb case skips row 2 and ends with three.
        std::vector<std::string> expected{"bottom 0: 关系", "bottom 1: 约束 吸附"};
        if (!c.adsorb) expected.push_back("bottom 2: 父子约束 位移约束 旋转约束 缩放约束");
        // The page that opens clears its own row first; with nothing selected it builds none.
        if (!c.pages.empty()) {
            expected.push_back(fmt::format("remove bottom {}", KuvoLab::BottomMenuRelationInfo::optIndex() + 2));
        }
        EXPECT_EQ(rows, expected) << c.type;
        EXPECT_EQ(pages, c.pages) << c.type;
    }
}

TEST_F(Coordinator, ANewWorkHidesThePanelsKeepsTheirFlagsAndShowsTheRowsOfNothing) {
    EventManager::Post(UIEvent::SHOW_OVER_VIEW, true);
    EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, true);
    // Moves the stored selection away from None, so that finding None after the reset proves
    // something.
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::Group);
    rows.clear();

    EventManager::Post(MainEvent::SCENE_RESET);
    EXPECT_FALSE(Shows(Manager().overView));
    EXPECT_FALSE(Shows(Manager().channelBox));
    EXPECT_TRUE(Manager().isOverViewShowing);
    EXPECT_EQ(Manager().oldSelect, ObjType::None);
    EXPECT_THAT(rows, ElementsAre(testing::StartsWith("top 0: 退出工具"), "remove bottom 1",
                                  testing::StartsWith("bottom 0: 添加模板")));
}

// A work whose artwork cannot be made (here a folder stands where its file would go) still resets the editor.
TEST_F(Coordinator, ANewWorkWhoseArtworkCannotBeMadeStillResetsTheEditor) {
    const Ref<KuvoLab::KuvoLabArchiveCom> store = KuvoLab::KuvoLabArchiveCom::Get();
    const std::vector<std::string> names = store->GetLocalArtWorkName();
    // The name has to be worked out from the same list that the reset will see, so that the folder
    // blocks exactly the file it tries to make.
    std::filesystem::create_directories(store->PathOf(KuvoLab::NextArtworkName(names)));
    EventManager::Post(UIEvent::SHOW_CHANNEL_BOX, true);
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::Group);
    rows.clear();

    EventManager::Post(MainEvent::SCENE_RESET);
    // Neither a new work nor the blocking folder may turn up among the artworks.
    EXPECT_EQ(store->GetLocalArtWorkName(), names);
    EXPECT_FALSE(Shows(Manager().channelBox));
    EXPECT_EQ(Manager().oldSelect, ObjType::None);
    EXPECT_THAT(rows, testing::Contains(testing::StartsWith("bottom 0: 添加模板")));
    TakeErrors();
}

TEST(NewWork, TakesTheNumberAfterTheLargestNumberedArtwork) {
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    };
    // Order does not matter, and a name counts only if it is a number as a whole: "12a" is passed
    // over, otherwise the third case would give 13 instead of 4.
    const Case cases[] = {
        {{}, "1"},
        {{"1"}, "2"},
        {{"3", "1", "草稿", "12a"}, "4"},
        {{"-5", "0"}, "1"},
    };
    for (const Case& c : cases) EXPECT_EQ(KuvoLab::NextArtworkName(c.names), c.expected);
    // Numbers of any length follow on, past the largest machine integer too.
    EXPECT_EQ(KuvoLab::NextArtworkName(std::vector<std::string>{"9223372036854775806"}), "9223372036854775807");
    EXPECT_EQ(KuvoLab::NextArtworkName(std::vector<std::string>{"9223372036854775807"}), "9223372036854775808");
    EXPECT_EQ(KuvoLab::NextArtworkName(std::vector<std::string>{"5", "123456789012345678901234567899"}),
              "123456789012345678901234567900");
    // Leading zeros are ignored in the comparison and dropped from the result: "0099" counts as
    // 99, beats 98 and leads to "100".
    EXPECT_EQ(KuvoLab::NextArtworkName(std::vector<std::string>{"0099", "98"}), "100");
}

}  // namespace
}  // namespace Kuvo3

namespace Kuvo3 {
namespace {

// Fixture for the layout tests. The base sets the layout up before this listener exists, so the
// first orientation event is found in the base's posted list and not in turns, which holds just
// the later ones.
class Orientation : public CoordinatorTest {
protected:
    explicit Orientation(Device device) : CoordinatorTest(device) {
        EventManager::AddEventListener(MODEL_EVENT::CHANGE_ORIENTATION,
                                       [this](const bool& portrait) { turns.push_back(portrait); });
    }
    static Vec2 Reference() { return KuvoLab::EditorCanvas()->scaler->referenceResolution; }

    std::vector<bool> turns;
};

class DesktopWindow : public Orientation {
protected:
    DesktopWindow() : Orientation(Device{{1600, 1000}, 96}) { Screen::Get().resizable = true; }
};

class Phone : public Orientation {
protected:
    Phone() : Orientation(Device{}) {}
};

// Counts by event name, which also covers the event posted during set-up.
size_t TurnsPosted(const std::vector<std::string>& posted) {
    return static_cast<size_t>(std::ranges::count(posted, std::string("CHANGE_ORIENTATION")));
}

TEST_F(Phone, TheLayoutIsSetUpOnceAndKeepsItsOrientation) {
    EXPECT_EQ(TurnsPosted(posted), 1u);
    // What a phone reports of its size never turns the layout again.
    Screen::Get().size = {2340, 1080};
    // Assigning the size posts nothing by itself; the running time gives the editor the chance to
    // react to it.
    RunSeconds(0.5);
    EXPECT_THAT(turns, IsEmpty());
    EXPECT_FLOAT_EQ(Reference().x, 1125);
}

TEST_F(DesktopWindow, ATabletInLandscapeShowsMoreOfTheLayout) {
    EXPECT_EQ(TurnsPosted(posted), 1u);
    // Both sides grow by the same factor, so the proportions of 2436 to 1125 stay: about 3659.3 by
    // 1690.0.
    EXPECT_FLOAT_EQ(Reference().x, 2436 * 1.5021834f);
    EXPECT_FLOAT_EQ(Reference().y, 1125 * 1.5021834f);
}

// Each new size sets the layout up again, so that the panels fit it; it turns only across the square.
TEST_F(DesktopWindow, AWindowResizedSetsTheLayoutUpAgainAndTurnsItAcrossTheSquare) {
    Screen::Get().size = {900, 1400};
    RunSeconds(0.5);
    // 900 by 1400 is taller than wide, hence true, and the reference width now comes from the
    // short side, 1125.
    EXPECT_THAT(turns, ElementsAre(true));
    EXPECT_FLOAT_EQ(Reference().x, 1125 * 1.5021834f);
    EXPECT_EQ(Manager()->_labView->topArea->AnchoredPosition(), Vec2(565, -52));

    Screen::Get().size = {1000, 1300};
    RunSeconds(0.5);
    // 1000 by 1300 is still upright, yet a second true arrives. The event follows each new set-up,
    // so a listener must accept the same value twice in a row.
    EXPECT_THAT(turns, ElementsAre(true, true));
    RunSeconds(0.5);
    EXPECT_THAT(turns, ElementsAre(true, true)) << "a window that keeps its size is set up once";

    Screen::Get().size = {1600, 1000};
    RunSeconds(0.5);
    // Back to wider than tall: false is posted and the long side is the reference width again.
    EXPECT_THAT(turns, ElementsAre(true, true, false));
    EXPECT_FLOAT_EQ(Reference().x, 2436 * 1.5021834f);
}

}  // namespace
}  // namespace Kuvo3
