/*
 * Plays the demo scene with simulated touches and follows the TestHitTag component from cube to
 * cube. Each tap projects a world point to a pixel through the main camera, feeds the start and
 * end of a touch there, and runs a few frames so that the scene can respond.
 */
#include "core/demo/demo_scene.h"

#include "core/demo/demo_systems.h"
#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "platform/scene/scenes.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using WorldDemo = EngineTest;

TEST_F(WorldDemo, OnlyTheCubeThatWasTappedLastCarriesTheMark) {
    Scenes::Load(Orvex::Test::kDemoScene);
    RunFrames(2);
    Transform& plain = SceneObject::Find("Cube")->GetTransform();
    Transform& flat = SceneObject::Find("Cube1")->GetTransform();
    EXPECT_EQ(flat.LocalScale().y, 0.1f);

    const auto tap = [this](Vec3 point) {
        const Vec3 pixel = Camera::Main()->WorldToScreenPoint(point);
        Input::FeedTouch(0, TouchPhase::Began, {pixel.x, pixel.y});
        Input::FeedTouch(0, TouchPhase::Ended, {pixel.x, pixel.y});
        RunFrames(4);
    };
    tap(plain.Position());
    // This tap is aimed away from the cubes and must leave the mark where it was.
    tap({0, 3, 0});
    EXPECT_TRUE(plain.GetComponent<Orvex::Test::TestHitTag>());
    EXPECT_GT(plain.Rotation().x, 0);

    tap(flat.Position());
    EXPECT_FALSE(plain.GetComponent<Orvex::Test::TestHitTag>());
    EXPECT_TRUE(flat.GetComponent<Orvex::Test::TestHitTag>());

    // With no main camera to look through, a tap hits nothing and moves no mark.
    const Ref<Camera> main = Camera::Main();
    // Worked out while the camera is still active. The tap goes to the cube without the mark, so a
    // hit would show up as a moved mark.
    const Vec3 pixel = main->WorldToScreenPoint(plain.Position());
    main->GetObject().SetActive(false);
    ASSERT_FALSE(Camera::Main());
    Input::FeedTouch(0, TouchPhase::Began, {pixel.x, pixel.y});
    Input::FeedTouch(0, TouchPhase::Ended, {pixel.x, pixel.y});
    RunFrames(4);
    EXPECT_TRUE(flat.GetComponent<Orvex::Test::TestHitTag>());
    EXPECT_FALSE(plain.GetComponent<Orvex::Test::TestHitTag>());
}

}  // namespace
}  // namespace Kuvo3
