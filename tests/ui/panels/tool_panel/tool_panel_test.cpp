// The quick menu: the item that the finger slides onto is chosen and carried out when the menu hides.

#include "ui/panels/tool_panel/tool_panel.h"

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/input/input.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

// Drives a ToolPanel with fed touches and checks the choice by number, by tint and by the event it
// raises. The fixture creates the panel from its template and records IK_LOCK and IK_RESET in
// `heard` in order of arrival. A test shows the menu, feeds a touch phase and runs frames so that
// the panel takes it in; hiding then carries out the choice, while lifting the finger first drops
// it. `heard` is not cleared between steps, so later expectations list the earlier events too.
class QuickMenu : public CoordinatorTest {
protected:
    QuickMenu() {
        panel = BaseView::CreateView<ToolPanel>(false, KVUILayer::UI);
        EventManager::AddEventListener(MODEL_EVENT::IK_LOCK, [this] { heard.push_back("IK_LOCK"); });
        EventManager::AddEventListener(MODEL_EVENT::IK_RESET, [this] { heard.push_back("IK_RESET"); });
    }

    Vec2 Centre(const char* item) const {
        return panel->upperContent->Find(item)->GetObject().GetComponent<RectTransform>()->WorldRect().Center();
    }
    Color Tint(const char* item) const {
        return panel->upperContent->Find(item)->Find("image")->GetObject().GetComponent<Picture>()->color;
    }
    /// Shows the menu at `at`, slides a finger from there onto the item and keeps it pressed.
    void SlideOnto(Vec2 at, const char* item) {
        panel->OnShow(at.x, at.y);
        RunFrames();
        // For `at` = (540, 1170) the touch begins at (540, 970); the Moved phase then carries it
        // to the item's centre.
        Input::FeedTouch(0, TouchPhase::Began, at - Vec2{0, 200});
        RunFrames();
        Input::FeedTouch(0, TouchPhase::Moved, Centre(item));
        RunFrames();
    }
    void Lift(Vec2 at) {
        Input::FeedTouch(0, TouchPhase::Ended, at);
        RunFrames();
    }

    Ref<ToolPanel> panel;
    std::vector<std::string> heard;
};

TEST_F(QuickMenu, TheTemplateNumbersItsItemsAndGivesEachAPicture) {
    ASSERT_TRUE(panel) << "ui/toolpanel/toolpanel carries no ToolPanel";
    ASSERT_TRUE(panel->upperContent) << "ui/toolpanel/toolpanel lacks upperContent";
    for (const char* item : {"1", "2"}) {
        const Ref<Transform> found = panel->upperContent->Find(item);
        ASSERT_TRUE(found) << "ui/toolpanel/toolpanel lacks item " << item;
        ASSERT_GT(found->ChildCount(), 0);
        EXPECT_TRUE(found->Child(0).GetObject().GetComponent<Picture>()) << "item " << item << " has no picture";
    }
}

TEST_F(QuickMenu, TheItemUnderTheFingerWhenTheMenuHidesIsCarriedOutOnce) {
    ASSERT_TRUE(panel);
    const Vec2 at{540, 1170};
    SlideOnto(at, "2");
    EXPECT_EQ(panel->selected, 2);
    EXPECT_EQ(Tint("2"), ToolPanel::kChosenColor);
    EXPECT_EQ(Tint("1"), ToolPanel::kRestColor);
    // The finger must still be down here: lifted first, it would give up the choice and no event
    // would follow.
    panel->OnHide();
    EXPECT_THAT(heard, ElementsAre("IK_LOCK"));
    EXPECT_EQ(panel->selected, -1);
    // Ends touch 0, so that the next slide can begin the same finger anew.
    Lift(at);

    SlideOnto(at, "1");
    panel->OnHide();
    EXPECT_THAT(heard, ElementsAre("IK_LOCK", "IK_RESET"));
    Lift(at);

    // Shown again, nothing is chosen; a finger that presses an item and lifts there gives up the choice.
    panel->OnShow(at.x, at.y);
    RunFrames();
    EXPECT_EQ(Tint("2"), ToolPanel::kRestColor);
    Input::FeedTouch(0, TouchPhase::Began, Centre("2"));
    RunFrames();
    EXPECT_EQ(panel->selected, 2);
    Lift(Centre("2"));
    EXPECT_EQ(panel->selected, -1);
    EXPECT_EQ(Tint("2"), ToolPanel::kRestColor);
    // The choice is already -1, so hiding adds nothing to the two events heard before.
    panel->OnHide();
    EXPECT_THAT(heard, ElementsAre("IK_LOCK", "IK_RESET"));
}

}  // namespace
}  // namespace Kuvo3
