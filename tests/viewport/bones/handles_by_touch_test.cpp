#include <functional>

#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/actor_test.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

/// A figure tapped into the selection, whose handles a finger then works on through the input service.
class HandlesByTouch : public ActorTest {
protected:
    HandlesByTouch() {
        Send<pb::SetViewMode>(R"({"mode": "Default"})");
        Send<pb::SetCamera>(R"({"id": "c_0"})");
        RunFrames(10);
        input.SetCurCtrlLayer(CtrlLayer::Camera);
        input.CameraOnClick(Screen(actor.Rig()->GetBone(HumanBone::Spine)->Position()));
        RunSeconds(0.5);
    }

    static Vec3 Screen(Vec3 world) { return World::Com<LayerCom>()->mainCamera()->WorldToScreenPoint(world); }
    Vec3 DiscOf(IKtype type) const {
        for (const Shared<BonePoint>& point : handles.fkPoints) {
            if (point->optType == OptType::IK && point->ikType == type) return Screen(point->tranPos);
        }
        ADD_FAILURE() << "no disc";
        return {};
    }

    /// One finger from `from` by `by` in ten frames, lifted where it ends after `beforeLift` has looked.
    void Slide(
        Vec3 from, Vec2 by, const std::function<void()>& beforeLift = [] {}) {
        received.clear();
        const Vec2 start{from.x, from.y};
        Input::FeedTouch(0, TouchPhase::Began, start);
        RunFrames();
        for (int i = 1; i <= 10; ++i) {
            Input::FeedTouch(0, TouchPhase::Moved, start + by * (static_cast<float>(i) / 10));
            RunFrames();
        }
        beforeLift();
        Input::FeedTouch(0, TouchPhase::Ended, start + by);
        RunSeconds(0.5);
    }

    std::vector<pb::SublineOptMode> ModesSent() const {
        std::vector<pb::SublineOptMode> modes;
        for (const pb::Command& command : received) {
            if (command.main() == pb::Command::SetSublineOptMode)
                modes.push_back(Unpack<pb::SetSublineOptMode>(command.details()).mode());
        }
        return modes;
    }

    ArchiveActor& actor = AddActor();
    InputCom& input = *World::Com<InputCom>();
    OptModelIkCom& handles = *World::Com<OptModelIkCom>();
};

TEST_F(HandlesByTouch, AFingerOnTheHandDragsItAndAnFkBoneIsTurned) {
    ASSERT_EQ(handles.ikCom, actor.Rig()) << "the tap put the figure's handles up";
    const Transform& hand = actor.Rig()->GetIK(IKtype::LeftHand)->GetTransform();
    const Vec3 before = hand.Position();
    Slide(DiscOf(IKtype::LeftHand), {0, 60}, [&] {
        EXPECT_GT(Distance(hand.Position(), before), 0.05f) << "the hand follows the finger before it lifts";
    });
    EXPECT_THAT(ModesSent(), testing::Contains(pb::Move));

    Send<pb::SetBoneShowMode>(R"({"mode": "Fk"})");
    RunFrames(2);
    // The bone's box runs from its joint to the next one.
    const Vec3 forearm = Screen(
        Lerp(Bone(actor, HumanBone::LeftLowerArm).Position(), Bone(actor, HumanBone::LeftHand).Position(), 0.5f));
    ASSERT_TRUE(actor.Rig()->fk->GetNearestBone(forearm));
    Slide(forearm, {0, 0});
    EXPECT_THAT(ModesSent(), testing::Contains(pb::Rotate));
}

}  // namespace
}  // namespace Kuvo3
