/*
 * Drives the bone-limit view against the limit table, which is shared static state, so the fixture
 * clears it and enters one known bone before it creates the view. A tap on the bone fills the
 * sliders from its entry; moving a slider writes back to the table, and cancel or confirm settles
 * the edit. The view must be shown before a bone can be tapped, and hiding it drops its table and
 * rows.
 */
#include "ui/panels/bone_limits/angle_view.h"

#include "core/events/event_manager.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text.h"
#include "support/editor_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "viewport/bones/opt_model_ik_com.h"

namespace Kuvo3 {
namespace {

/// The bone-limit view over a table that holds the left upper arm, shown with the menus out of the way.
class BoneLimits : public EditorTest {
protected:
    BoneLimits() {
        RunUntil([] { return BaseGameControl::isInit(); }, "the editor's start");
        EventManager::Post(UIEvent::MAIN_UI_ON_SWITCH_CHANGE, false);
        LimitJointAngle::GetBoneLimitInfo().clear();
        // The numbers stand in slider order: slider 0 is upLimit (80), 1 leftLimit (70), 2
        // downLimit (60) and 4 twistLimit (20).
        LimitJointAngle::SetBoneLimitInfo(BonePath::LeftForeArm, {80, 70, 60, 50, 20, BonePath::LeftForeArm});
        view = BaseView::CreateView<AngleView>(false, KVUILayer::UI);
        view->OnShow();
        RunFrames(2);
    }

    static const BoneLimitInfo& Arm() { return LimitJointAngle::GetBoneLimitInfo().at(BonePath::LeftForeArm); }
    std::vector<float> SliderValues() const {
        std::vector<float> values;
        for (int i = 0; i < 5; ++i) values.push_back(view->SliderAt(i)->Value());
        return values;
    }

    Ref<AngleView> view;
};

TEST_F(BoneLimits, PickingABoneShowsItsLimitsOnTheNamedSliders) {
    EXPECT_FALSE(view->sliderPtr->GetObject().IsActive());
    const Ref<Transform> up = view->sliderPtr->Find("0/property");
    EXPECT_EQ(up->GetObject().GetComponent<Text>()->GetText(), "upLimit");
    Tap("LeftForeArm");
    EXPECT_TRUE(view->sliderPtr->GetObject().IsActive());
    EXPECT_EQ(view->title->GetText(), "LeftForeArm");
    EXPECT_EQ(SliderValues(), (std::vector<float>{80, 70, 60, 50, 20}));
}

// The slider writes into the table that every actor shares; cancel puts the bone back as it was picked.
TEST_F(BoneLimits, AnEditLandsAtOnceAndCancelRestoresTheLimitsAndSliders) {
    Tap("LeftForeArm");
    view->SliderAt(0)->SetValue(120);
    view->SliderAt(4)->SetValue(45);
    EXPECT_EQ(Arm().upLimit, 120);
    EXPECT_EQ(Arm().twistLimit, 45);
    view->OnCancel();
    EXPECT_EQ(Arm().upLimit, 80);
    EXPECT_EQ(Arm().twistLimit, 20);
    EXPECT_EQ(SliderValues(), (std::vector<float>{80, 70, 60, 50, 20}));

    // Set silently, the slider does not announce its change, so the 33 reaches the table because
    // confirm reads the sliders.
    view->SliderAt(2)->SetValueSilently(33);
    view->OnConfirm();
    EXPECT_EQ(Arm().downLimit, 33);
}

TEST_F(BoneLimits, AnEditWithoutAPickedBoneIsRefusedAloudAndTheSwitchFollowsTheOverlay) {
    // No bone has been tapped in this test, so the edit has no entry to go to: it is reported and
    // the table keeps its 70.
    view->OnSlider(*view->SliderAt(1));
    EXPECT_THAT(TakeErrors(), testing::Contains(testing::HasSubstr("配置为空")));
    EXPECT_EQ(Arm().leftLimit, 70);

    const bool before = World::Com<OptModelIkCom>()->UseRotateLimits();
    EXPECT_EQ(view->isLimitSwitch->IsOn(), before);
    // Flips whatever state the component had, so the check does not depend on its default.
    view->isLimitSwitch->SetOn(!before);
    EXPECT_EQ(World::Com<OptModelIkCom>()->UseRotateLimits(), !before);

    // Hidden, the view forgets the table and its rows.
    view->OnHide();
    EXPECT_FALSE(view->dict);
    EXPECT_EQ(view->list->ItemCount(), 0);
}

}  // namespace
}  // namespace Kuvo3
