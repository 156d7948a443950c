/*
 * Loads a packaged scene and packaged props from the installed library through the engine and
 * checks that the components and fields inside them arrive as the engine's own classes. AddProp
 * loads one package and hands back its ArchiveProp, from which the tests reach the behaviours
 * below it. Photograph renders one still from a chosen point, so that a look can be judged by
 * counting pixels.
 */
#include "platform/assets/resources.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/environment.h"
#include "scene/assets/assets_com.h"
#include "scene/behaviours/spinners.h"
#include "scene/behaviours/test_2d_animator.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/scene_child.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

/// The generator names the engine's classes and fields without linking them, so only the engine can tell that they fit.
class StarterLibrary : public DrawingEngineTest {
protected:
    static std::string PathOf(const std::string& item) {
        return Resources::InstallFolder() / "library" / (item + ".kvb");
    }

    static ArchiveProp& AddProp(const std::string& id) {
        return *World::Com<AssetsCom>()->AddPropCheckLoad(id, PathOf("pro/" + id))->GetComponent<ArchiveProp>();
    }

    static Image Photograph(Vec3 from, Vec3 towards) {
        Camera& camera = *SceneObject::CreateInactive("Photographer")->AddComponent<Camera>();
        camera.GetTransform().SetPosition(from);
        camera.GetTransform().LookAt(towards);
        camera.nearPlane = 0.05f;
        camera.target = RenderTarget::Take({.size = {640, 480}, .depth = true, .samples = 4});
        camera.Render();
        return camera.target->Read();
    }
};

TEST_F(StarterLibrary, ItsContentBringsItsBehavioursAndItsLookAlong) {
    const Ref<GoEntity> room = World::Com<AssetsCom>()->AddSceneCheckLoad("bg_room", PathOf("bg/bg_room"));
    EXPECT_EQ(Environment::Get().sky->name, "indoor_day");
    EXPECT_TRUE(room->GetTransform().Find("bg_room/Floor")->GetComponent<SceneChild>()->isReflectChild);

    EXPECT_TRUE(AddProp("pro_door").boneRoot);
    EXPECT_TRUE(AddProp("pro_campfire").IsEf());
    EXPECT_EQ(AddProp("pro_fan").GetComponentInChildren<Fan>()->_speed, 240);
    EXPECT_TRUE(AddProp("pro_turntable").GetComponentInChildren<RotateSeeker>());
    EXPECT_EQ(AddProp("pro_flipbook").GetComponentInChildren<Test2DAnimator>()->list.size(), 12u);
}

TEST_F(StarterLibrary, TheWireSphereShowsThinEdgesOverItsFill) {
    AddProp("pro_wire_sphere");
    RunFrames();
    const Image picture = Photograph({0, 0.5f, 0.7f}, {0, 0.5f, 0});
    // Of the 640 by 480 = 307200 pixels, more than about 922 and fewer than 30720 must be dark:
    // too few would mean missing edges, too many edges that swallow the fill. The factor 100.0
    // keeps the percentage in floating point; whole-number division would lose the 0.3.
    const auto dark = std::ranges::count_if(picture.pixels, [](Color32 pixel) { return pixel.r < 100; });
    EXPECT_THAT(100.0 * dark / picture.pixels.size(), testing::AllOf(testing::Gt(0.3), testing::Lt(10)));
}

}  // namespace
}  // namespace Kuvo3
