// A figure moved and posed in the view itself, with the mouse as on a desktop: her ring carries her, her palm pulls her
// arm in the modes with controls, a drag that starts on her never swings the view, and a tap on a note leaves her rows.

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "platform/humanoid/animator.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/assets/assets_com.h"
#include "scene/notes/archive_note3d.h"
#include "ui/posing/posing_test.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

/// A point of the floor, on the screen, that neither the figure nor a panel covers.
constexpr Vec2 kEmptyFloor{1270, 250};

class PosingInTheView : public PosingTest {
protected:
    PosingInTheView() : PosingTest({.screen = {1600, 1000}, .dpi = 96}) {
        AddFigure();
        figure = Figures().back();
        RunSeconds(0.5);
        // Her feet stand low, behind the strip of the bottom rows; a right-drag raises the view's picture of her.
        Input::FeedMouseMove(kEmptyFloor);
        RunFrames();
        Input::FeedMouseButton(MouseButton::Right, true);
        for (int step = 1; step <= 10; ++step) {
            Input::FeedMouseMove(kEmptyFloor + Vec2{0, 25.0f * static_cast<float>(step)});
            RunFrames();
        }
        Input::FeedMouseButton(MouseButton::Right, false);
        RunSeconds(0.5);
    }

    static Vec2 OnScreen(Vec3 world) {
        const Vec3 p = World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    Vec3 BonePosition(HumanBone bone) const {
        return figure->GetComponentInChildren<Animator>()->GetBone(bone)->Position();
    }
    static Pose ViewPose() { return World::Com<LayerCom>()->mainCamera()->GetTransform().WorldPose(); }

    /// Taps the left bar's mode button, which goes round FK, IK and 混合 and names the mode it is in, until it names
    /// `mode`.
    void ChooseMode(std::string_view mode) {
        for (int taps = 0; taps < 3 && Matches(mode).empty(); ++taps) {
            for (const std::string_view shown : {"FK", "IK", "混合"}) {
                if (Matches(shown).size() != 1) continue;
                Tap(shown);
                RunFrames(2);
                break;
            }
        }
        ASSERT_THAT(Matches(mode), testing::SizeIs(1));
    }

    /// A left-drag from `from`, by `by` in ten moves, then the time that a release takes to settle.
    void Drag(Vec2 from, Vec2 by) {
        MouseDrag(from, std::vector<Vec2>(10, by / 10.0f));
        RunSeconds(0.5);
    }

    Ref<ArchiveActor> figure;
};

TEST_F(PosingInTheView, HerRingCarriesHerOverTheFloorFromTheFirstPress) {
    const Vec3 before = figure->GetTransform().Position();
    const Pose view = ViewPose();
    // Between her feet, on the floor inside the ring: no gizmo was on her before the press.
    const Vec3 feet = (BonePosition(HumanBone::LeftFoot) + BonePosition(HumanBone::RightFoot)) / 2.0f;
    Drag(OnScreen({feet.x, before.y, feet.z}), {150, 0});
    const Vec3 after = figure->GetTransform().Position();
    EXPECT_GT(Distance(after, before), 0.2f) << "she went along with the pointer";
    EXPECT_NEAR(after.y, before.y, 1e-4f) << "over the floor";
    EXPECT_EQ(ViewPose(), view);

    // A drag that starts on her foot, beside the disc at its ankle, carries her on, as one undo step each.
    Drag(OnScreen(Lerp(BonePosition(HumanBone::LeftFoot), BonePosition(HumanBone::LeftToes), 0.7f)), {-80, 0});
    EXPECT_GT(Distance(figure->GetTransform().Position(), after), 0.1f);
    Send(Msg<pb::OperHistory>(R"({"operType": "Last"})"));
    RunFrames(2);
    EXPECT_LT(Distance(figure->GetTransform().Position(), after), 1e-3f);

    // One tap on the empty floor takes the gizmo off her and lets her go.
    MouseDrag(kEmptyFloor, {});
    RunSeconds(0.5);
    EXPECT_FALSE(World::Com<ModelSublineCom>()->targetObj);
    EXPECT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
}

TEST_F(PosingInTheView, HerPalmPullsHerHandByItsControlInTheModesWithControls) {
    const Ref<IKCtrl> hand = figure->GetComponentInChildren<IKComponent>()->GetIK(IKtype::LeftHand);
    for (const auto& [mode, shown] : {std::pair{"混合", ShowBoneType::BLEND}, std::pair{"IK", ShowBoneType::IK}}) {
        ChooseMode(mode);
        ASSERT_EQ(World::Com<OptModelIkCom>()->curShowBoneType, shown);
        const Vec3 wrist = BonePosition(HumanBone::LeftHand);
        const Vec3 palm = (wrist + BonePosition(HumanBone::LeftMiddleProximal)) / 2.0f;
        const Vec3 was = hand->GetTransform().Position();
        const Pose view = ViewPose();
        Drag(OnScreen(palm), {0, 120});
        EXPECT_GT(Distance(hand->GetTransform().Position(), was), 0.1f) << mode << ": the control followed the pointer";
        EXPECT_GT(Distance(BonePosition(HumanBone::LeftHand), wrist), 0.1f) << mode << ": and the hand with it";
        EXPECT_EQ(ViewPose(), view) << mode << ": a drag on her never orbits";
    }
}

TEST_F(PosingInTheView, ADragFromHerBodyLeavesTheViewAndOneFromTheFloorBesideHerOrbitsIt) {
    const Pose view = ViewPose();
    Drag(OnScreen(BonePosition(HumanBone::Chest)), {120, 40});
    EXPECT_EQ(ViewPose(), view);
    Drag(kEmptyFloor, {120, 40});
    EXPECT_NE(ViewPose(), view);
}

// A note tapped in the view is selected, and the figure's rows stay as they were: a note builds no rows of its own.
TEST_F(PosingInTheView, ANoteTappedInTheViewLeavesTheFiguresRows) {
    ASSERT_THAT(Matches("替换角色"), testing::SizeIs(1));
    const Ref<GoEntity> note = World::Com<AssetsCom>()->AddNote3D();
    note->GetTransform().SetPosition(BonePosition(HumanBone::Chest) + Vec3{0.6f, 0, 0});
    RunFrames(2);
    MouseDrag(OnScreen(note->GetTransform().Position()), {});
    RunSeconds(0.5);
    EXPECT_EQ(Ring::Get().GetGoEntity<SelectedTarget>(), note);
    EXPECT_THAT(Matches("替换角色"), testing::SizeIs(1));
    EXPECT_THAT(Matches("控制面板"), testing::SizeIs(1));
}

}  // namespace
}  // namespace Kuvo3
