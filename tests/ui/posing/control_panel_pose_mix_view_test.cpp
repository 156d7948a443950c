/*
 * Drives the pose mixing panel by taps and reads the result in two places: the operation queued
 * for the engine and the states of the panel's own buttons. A test opens the view, calls Show and
 * Refresh and runs frames before it taps. A region tap should queue one operation naming the
 * controls of that region, and the button states are read after further frames.
 */
#include "ui/posing/control_panel_pose_mix_view.h"

#include "platform/canvas/text.h"
#include "ui/posing/posing_view_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::ButtonState;
using KuvoLab::ControlPanelPoseMixView;
using testing::ElementsAre;

class PoseMix : public PosingViewTest {
protected:
    /// The region buttons of the lower left corner by label, with their states.
    static std::map<std::string, ButtonState> Regions(const ControlPanelPoseMixView& view) {
        // Keyed by label, so buttons sharing a label would collapse into one entry holding the
        // last one's state.
        std::map<std::string, ButtonState> states;
        for (const auto& button : view.leftDownGrid->buttons) states[button->text->GetText()] = button->curState;
        return states;
    }
};

TEST_F(PoseMix, SwitchingTheUpperBodyOffSendsItsEightControlsAndTheRegionsFollow) {
    AddFigure();
    const Ref<ControlPanelPoseMixView> view = Open<ControlPanelPoseMixView>();
    view->Show();
    view->Refresh();
    RunFrames(2);
    for (const auto& [label, state] : Regions(*view)) EXPECT_EQ(state, ButtonState::Selected) << label;

    Tap("上半身");
    const pb::IKFKOperation sent = LastQueued<pb::IKFKOperation>();
    EXPECT_EQ(sent.opertype(), pb::IKFKOperation::SetPoseMixWeight);
    EXPECT_EQ(sent.optfloat(), 0);
    EXPECT_THAT(sent.posemixiknames(), ElementsAre("ikHead", "ikSpine", "ikLeftArmBend", "ikLeftShoulder",
                                                   "ikRightArmBend", "ikRightShoulder", "ikLeftHand", "ikRightHand"));
    // The operation can be read right after the tap, but the button states are compared after
    // these frames.
    RunFrames(5);
    const std::map<std::string, ButtonState> after = Regions(*view);
    for (const char* off : {"手掌", "手臂", "身体与腿部", "上半身"})
        EXPECT_EQ(after.at(off), ButtonState::UnSelected) << off;
    // The legs stay on while the combined body and legs region goes off, so a region needs more
    // than some of its controls on to show as selected.
    EXPECT_EQ(after.at("腿部"), ButtonState::Selected);
    EXPECT_EQ(view->buttonDic.at("Head")->curState, ButtonState::UnSelected);
    EXPECT_EQ(view->buttonDic.at("LeftFoot")->curState, ButtonState::Selected);

    // One control alone; the mode buttons show where the panel is.
    Tap("Body");
    EXPECT_THAT(LastQueued<pb::IKFKOperation>().posemixiknames(), ElementsAre("ikBody"));
    EXPECT_EQ(Matches("pose混合模式").size(), 1u);
}

TEST_F(PoseMix, WithoutAFigureATapSendsNothing) {
    const Ref<ControlPanelPoseMixView> view = Open<ControlPanelPoseMixView>();
    view->Show();
    view->Refresh();
    RunFrames(2);
    Tap("上半身");
    Tap("Head");
    EXPECT_TRUE(AllOf<pb::IKFKOperation>().empty());
}

}  // namespace
}  // namespace Kuvo3
