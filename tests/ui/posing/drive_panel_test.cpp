/*
 * Checks the drive panel as a person uses it: with a figure added, the panel is opened by an
 * event, a number is typed into one of its rows and its key button tapped, and the result is read
 * back from the figure and its animation. The queue of commands is emptied once the panel is up,
 * so a later look at it sees only what the test did after that.
 */
#include "ui/posing/drive_panel.h"

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/posing/posing_view_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::DrivePanel;

class Drives : public PosingViewTest {
protected:
    Ref<DrivePanel> ShowPanel() {
        EventManager::Post(UIEvent::SHOW_DRIVE_PANEL, true);
        RunFrames(3);
        const Ref<DrivePanel> panel = Manager()->drivePanel;
        queued.clear();
        return panel;
    }
    /// Types into a slider's number as a person does: a tap, the text, Return.
    void TypeInto(const KuvoLab::ControlPanelSlider& slider, std::string_view text) {
        // The tap lands on the number's centre on the screen, so the row must already be scrolled
        // into view.
        KuvoLab::UiProbe::FeedTap(slider.value->GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
        Type(text);
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }
};

TEST_F(Drives, EveryDriveOfTheFigureIsASliderThatAppliesItAtOnce) {
    const Ref<ArchiveActor> figure = AddFigure();
    const Ref<DrivePanel> panel = ShowPanel();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->sliders.size(), 30u);
    EXPECT_EQ(panel->sliders.begin()->first, "Body_&_tall");
    EXPECT_EQ(std::next(panel->sliders.begin())->first, "FaceSets_&_shy");

    const KuvoLab::ControlPanelSlider& grip = *panel->sliders.at("RightHand_握拳");
    // The list scrolls to the row first.
    const Ref<ScrollView> scroll = panel->center->GetTransform().Parent()->GetObject().GetComponent<ScrollView>();
    const Rect list = scroll->viewport->WorldRect();
    // Goes from 1 towards 0 in steps of 0.05 and stops once the number's centre lies in the
    // viewport. The row's place is read anew on each pass, since scrolling moves it.
    for (float at = 1; at >= 0 && !list.Contains(grip.value->GetComponent<RectTransform>()->WorldRect().Center());
         at -= 0.05f) {
        scroll->SetNormalizedPosition(1, at);
        RunFrames(2);
    }
    TypeInto(grip, "73.6");
    // The fraction is dropped, not rounded: 73.6 becomes 73, where rounding would give 74.
    EXPECT_EQ(figure->GetDriveValue("RightHand_握拳"), 73);
    EXPECT_TRUE(queued.empty()) << "the panel applies drives itself";

    KuvoLab::AnimModel::Instance().TimeLine_Frame = 5;
    KuvoLab::UiProbe::FeedTap(grip.keyBtn->GetComponent<RectTransform>()->WorldRect().Center());
    RunFrames(2);
    const Ref<AnimCom> animation = figure->GetComponent<AnimCom>();
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->GetKeyIsInAnimFrame(0, "RightHand_握拳", nullptr), std::make_pair(true, true));
}

TEST_F(Drives, CloseOnlyHidesThePanelSoTheInterfaceBringsItBack) {
    AddFigure();
    const Ref<DrivePanel> panel = ShowPanel();
    Tap("关闭");
    // The panel is hidden while the manager's flag stays set: the two are separate states.
    EXPECT_FALSE(panel->IsShowing());
    EXPECT_TRUE(Manager()->isDrivePanelShowing);
}

}  // namespace
}  // namespace Kuvo3
