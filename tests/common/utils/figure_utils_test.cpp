#include "common/ai/ai_utils.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rig_maintenance.h"
#include "common/vocabulary/axis.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using RiggedFigure = ActorTest;

// A figure as the library makes it, with its rig below the object that carries the actor.
TEST_F(RiggedFigure, APromptAndTheViewCheckSeeARealFigure) {
    AddSkeleton("figure");
    EXPECT_EQ(AIUtils::GetCameraPrompt({0, 8, 10}), "front,from above");
    EXPECT_EQ(AIUtils::GetCameraPrompt({10, 0, -0.1f}), "back side,from side");

    Transform& view = World::Com<LayerCom>()->mainCamera()->GetTransform();
    view.SetPosition({0, 1, 5});
    view.LookAt({0, 1, 0});
    EXPECT_TRUE(AIUtils::ViewHaveActor());
    view.LookAt({0, 1, 10});
    EXPECT_FALSE(AIUtils::ViewHaveActor());

    AddSkeleton("second");
    EXPECT_EQ(AIUtils::GetCameraPrompt({0, 8, 10}), "");
}

// Typed angles of every bone are taken afresh by the short way from zero, and then follow their bone's turns.
TEST_F(RiggedFigure, TypedAnglesOfAFigureFollowItsBones) {
    const ArchiveActor& actor = AddSkeleton("figure");
    const Animator& animator = *actor.Rig()->animator;
    Transform& arm = Bone(actor, HumanBone::LeftUpperArm);
    Transform& knee = Bone(actor, HumanBone::RightLowerLeg);
    arm.SetLocalRotation(Quat::Euler(350, 0, 0));
    knee.SetLocalRotation(Quat::Euler(0, 0, 300));
    KuvoUtils::ResetChannelBoxValue(animator);
    EXPECT_NEAR(KuvoUtils::GetInpectorEulers(arm).x, -10, 0.01f);
    EXPECT_NEAR(KuvoUtils::GetInpectorEulers(knee).z, -60, 0.01f);

    KuvoUtils::SetInpectorEulers(arm, Axis::X, 350);
    arm.SetLocalRotation(Quat::Euler(10, 0, 0));
    knee.SetLocalRotation(Quat::Euler(0, 0, 200));
    KuvoUtils::UpdateChannelBoxValue(animator);
    EXPECT_NEAR(KuvoUtils::GetInpectorEulers(arm).x, 370, 0.01f);
    EXPECT_NEAR(KuvoUtils::GetInpectorEulers(knee).z, -160, 0.01f);
}

}  // namespace
}  // namespace Kuvo3
