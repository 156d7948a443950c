/*
 * Checks the view of expression sliders on a live figure: its tabs, scrolling, keying, timeline
 * marks and reset. Choosing a tab rebuilds the slider list, so the tests pick a tab first and look
 * sliders up afterwards. Results are read where they land: in the figure's animation, in its morph
 * values, in the key names shared with the timeline, and in the queued operations.
 */
#include "ui/posing/control_panel_face_mix_view.h"

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "ui/posing/posing_view_test.h"
#include "ui/timeline/time_line_controller.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ControlPanelFaceMixView;
using testing::ElementsAre;

class FaceMix : public PosingViewTest {
protected:
    // Keeps the figure in the fixture so that a test can inspect its animation later. The view is
    // opened only once the figure exists, and two frames run before anyone reads its layout.
    Ref<ControlPanelFaceMixView> OpenOnFigure() {
        figure = AddFigure();
        const Ref<ControlPanelFaceMixView> view = Open<ControlPanelFaceMixView>();
        view->Show();
        RunFrames(2);
        return view;
    }
    // Keeps the order of the slider list, so a comparison with ElementsAre checks the order as
    // well as the names.
    static std::vector<std::string> Titles(const ControlPanelFaceMixView& view) {
        std::vector<std::string> titles;
        for (const auto& [name, slider] : view.sliders) titles.push_back(slider->title->GetText());
        return titles;
    }
    // Taps the centre of a given widget, for buttons that repeat on every slider and so can't be
    // found by a label.
    void TapAt(const Component& widget) {
        KuvoLab::UiProbe::FeedTap(widget.GetComponent<RectTransform>()->WorldRect().Center());
        RunFrames(2);
    }
    Ref<ArchiveActor> figure;
};

TEST_F(FaceMix, TheBrowsTabListsItsSlidersAndAKeyMarksItsCellAtTheFrame) {
    const Ref<ControlPanelFaceMixView> view = OpenOnFigure();
    Tap("眉毛");
    EXPECT_THAT(Titles(*view), ElementsAre("左压眉", "右压眉", "眉头上扬", "左眉梢上扬", "右眉梢上扬"));
    EXPECT_NEAR(view->dirveContent->SizeDelta().y, 461.85f, 0.01f);

    // The frame is set before the tap, since the key is written at the timeline's current frame.
    KuvoLab::AnimModel::Instance().TimeLine_Frame = 12;
    const Ref<KuvoLab::ControlPanelSlider> raise = view->sliders.at("眉头上扬");
    TapAt(*raise->keyBtn);
    const Ref<AnimCom> animation = figure->GetComponent<AnimCom>();
    ASSERT_TRUE(animation);
    // The channel's name is the cell's name behind a "set_blendshape_value&" prefix.
    EXPECT_EQ(animation->GetKeyIsInAnimFrame(0, "set_blendshape_value&BrowInnerUp", nullptr),
              std::make_pair(true, true));
    EXPECT_EQ(raise->keyBtn->btnColor, KuvoLab::ButtonDefines::cFF4963);
    EXPECT_TRUE(Heard("TIME_LINE_PANEL_REFRESH"));
}

// Every tab whose sliders outnumber what its list shows, the mouth's among them, scrolls to its last slider by a drag.
TEST_F(FaceMix, EveryTabsListScrollsToItsLastSliderByADrag) {
    const Ref<ControlPanelFaceMixView> view = OpenOnFigure();
    const RectTransform& window = *view->dirveContent->Parent();
    std::vector<std::string> tabs;
    // Only the names are kept. Each round finds its button again by name, so no button is held
    // across the taps.
    for (const Ref<KuvoLab::CommonButton>& tab : *view->driveButtons->buttonList) tabs.push_back(tab->GetName());
    // Counts the tabs that really had to scroll. Without the check on it at the end, the test
    // would also pass if every list fitted its window.
    int longer = 0;
    for (const std::string& tab : tabs) {
        SCOPED_TRACE(tab);
        for (const Ref<KuvoLab::CommonButton>& button : *view->driveButtons->buttonList) {
            if (button->GetName() == tab) TapAt(*button);
        }
        RunFrames(2);
        // Every cell of the starter figures belongs to an expression group or to the body's sizes.
        if (tab == "其它") continue;
        ASSERT_FALSE(view->sliders.empty());
        const RectTransform& last = *view->sliders.back().second->GetComponent<RectTransform>();
        if (Inside(last, window)) continue;
        ++longer;
        // From the track of the first slider in sight, which the list takes as its own drag: no slider moves.
        const auto shown = std::ranges::find_if(view->sliders, [&](const auto& entry) {
            return Inside(*entry.second->template GetComponent<RectTransform>(), window);
        });
        ASSERT_NE(shown, view->sliders.end());
        const KuvoLab::ControlPanelSlider& first = *shown->second;
        // The knob's place is noted and the queue emptied before the drag, so a slider that took
        // the drag would show up either as a moved knob or as a queued operation.
        const float knob = first.slider->circle->GetTransform().LocalPosition().x;
        queued.clear();
        DragToTheEnd(window, OnTrackAwayFromKnob(first));
        EXPECT_TRUE(Inside(last, window));
        EXPECT_EQ(first.slider->circle->GetTransform().LocalPosition().x, knob);
        EXPECT_THAT(QueuedMethods(), testing::IsEmpty());
    }
    EXPECT_GT(longer, 0) << "no tab holds more than its list shows";
}

TEST_F(FaceMix, ASlidersToggleLetsTheTimelineMarkItsCellUntilTheViewHides) {
    const Ref<ControlPanelFaceMixView> view = OpenOnFigure();
    Tap("眉毛");
    TapAt(*view->sliders.at("眉头上扬")->selectTog);
    ASSERT_TRUE(KuvoLab::TimeLineController::showKeyNames());
    // The timeline gets the bare cell name, without the prefix that the animation channel carries.
    EXPECT_THAT(*KuvoLab::TimeLineController::showKeyNames(), ElementsAre("BrowInnerUp"));
    view->Hide();
    // Hiding empties the list of names but leaves the list itself in place, as it is still
    // dereferenced here.
    EXPECT_TRUE(KuvoLab::TimeLineController::showKeyNames()->empty());
}

TEST_F(FaceMix, TheOtherTabHidesTheSizeCellsAndResetAllRestoresEveryCell) {
    const Ref<ControlPanelFaceMixView> view = OpenOnFigure();
    // A single match also makes the tap by label that follows unambiguous.
    EXPECT_THAT(Matches("其它"), testing::SizeIs(1)) << "no group's tab is called like the tab of the rest";
    // The figure's cells are its expression groups' and its body's sizes, which are no expressions.
    Tap("其它");
    EXPECT_THAT(Titles(*view), testing::IsEmpty());
    // With no sliders the content must shrink to zero height and not keep that of the tab before.
    EXPECT_EQ(view->dirveContent->SizeDelta().y, 0);
    Tap("面部");
    EXPECT_THAT(Titles(*view), testing::Contains("鼓腮"));
    Tap("眉毛");
    const Ref<KuvoLab::MorphComponent> morph = World::Com<IKFKControlCom>()->curIk->mpr;
    // Set on the morph itself and not through the slider, so the reset has a value to undo: 70 has
    // to come back as 0.
    morph->SetShapeValue("", "BrowInnerUp", 70);
    Tap("全部重置");
    EXPECT_EQ(morph->GetShapeValue("BrowInnerUp"), 0);
    EXPECT_EQ(view->sliders.at("眉头上扬")->value->GetText(), "0") << "rebuilt from the value";
}

}  // namespace
}  // namespace Kuvo3
