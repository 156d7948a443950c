#include "common/ai/ai_utils.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using AIFigure = ActorTest;

// A figure as the library makes it, with its rig below the object that carries the actor.
TEST_F(AIFigure, APromptAndTheViewCheckSeeARealFigure) {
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

}  // namespace
}  // namespace Kuvo3
