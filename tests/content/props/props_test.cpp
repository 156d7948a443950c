/*
 * Places props, a room and a quad from the library and checks them as a scene would show them: by
 * world bounds, by the transforms their data refers to and by rendered pixels. Place turns a
 * package name into an instance, and BoundsOf joins the bounds of the instance's renderers. The
 * door and the campfire are set to fixed times with Sample and Seek, so their results don't hang
 * on the frame rate.
 */
#include "content/figures/figure_test.h"
#include "platform/animation/clip_player.h"
#include "platform/io/json.h"
#include "platform/particles/particle_emitter.h"
#include "support/rendering_test.h"

namespace content {
namespace {

class Props : public RenderingTest {
protected:
    /// As the engine finds it: by the stem of the package's name.
    static Ref<SceneObject> Place(const std::string& name) {
        // For "pro/pro_box" the stem is "pro_box", and the template loaded is "pro_box.prefab".
        const std::string stem = std::filesystem::path(name).stem();
        return OpenFromLibrary(name).Load<ObjectTemplate>(stem + ".prefab")->Instantiate();
    }

    static Bounds BoundsOf(SceneObject& model) {
        // The box starts inside out, so the first renderer replaces both corners. An object
        // without renderers returns it in that state, with infinite corners.
        Bounds all{kOne * kInfinity, kOne * -kInfinity};
        for (const auto& renderer : model.GetComponentsInChildren<Renderer>()) {
            all = {Min(all.min, renderer->WorldBounds().min), Max(all.max, renderer->WorldBounds().max)};
        }
        return all;
    }
};

TEST_F(Props, StandOnTheFloorAtTheirTrueSizes) {
    const std::pair<std::string, Vec3> sizes[] = {
        {"pro_box", kOne},
        {"pro_sphere", kOne},
        {"pro_cylinder", kOne},
        {"pro_chair", {0.44f, 0.86f, 0.5f}},
        {"pro_table", {1.4f, 0.75f, 0.8f}},
        {"pro_stairs", {1, 1.36f, 2.26f}},
        {"pro_door", {0.97f, 2.07f, 0.16f}},
    };
    for (const auto& [id, size] : sizes) {
        const Bounds bounds = BoundsOf(*Place("pro/" + id));
        EXPECT_NEAR(bounds.min.y, 0, 1e-4) << id;
        EXPECT_THAT(bounds.max - bounds.min, IsNear(size, 0.015f)) << id;
        EXPECT_EQ(Json::parse(*OpenFromLibrary("pro/" + id).Read("config"))[0]["id"], id);
    }
}

TEST_F(Props, TheDoorsClipsSwingItsSkin) {
    const Ref<SceneObject> door = Place("pro/pro_door");
    const auto player = door->GetComponent<ClipPlayer>();
    ASSERT_TRUE(player->CurrentState());
    // Clips move the skin only through its bones, so the bones must belong to this instance, below
    // its root_grp.
    for (const auto& bone : door->GetComponentInChildren<SkinnedMeshRenderer>()->bones) {
        EXPECT_TRUE(bone->IsChildOf(door->GetTransform().Find("root_grp")));
    }
    player->Sample(*player->FindState("Open")->clip, 2);
    // The closed door is only 0.16 deep; a leaf turned open reaches far out along z. The bounds
    // have to follow the sampled bones for either check to hold.
    EXPECT_NEAR(BoundsOf(*door).max.z, 0.84, 0.02);
    player->Sample(*player->FindState("Close")->clip, 2);
    EXPECT_LT(BoundsOf(*door).max.z, 0.1);
}

TEST_F(Props, TheCampfireBurns) {
    const auto emitters = Place("pro/pro_campfire")->GetComponentsInChildren<ParticleEmitter>();
    ASSERT_FALSE(emitters.empty());
    camera->target = RenderTarget::Take({.size = {256, 256}});
    camera->backgroundColor = kGray;
    LookFrom({0, 0.8f, 1.3f}, {0, 0.5f, 0});
    // Seeking to 0 as well demands flames from the very start, with no time to build up.
    for (const float seconds : {0.0f, 3.0f}) {
        for (const auto& emitter : emitters) emitter->Seek(seconds);
        const Image picture = Picture();
        SavePicture(fmt::format("campfire_{}", seconds), picture);
        // Counts pixels whose red exceeds blue by more than 100, which the grey background can't
        // supply.
        EXPECT_GT(std::ranges::count_if(picture.pixels, [](Color32 c) { return c.r > c.b + 100; }), 200) << seconds;
    }
}

TEST_F(Props, TheRoomHasThePartsThatItsListNames) {
    const Ref<SceneObject> room = Place("bg/bg_room");
    const Json rows = Json::parse(*OpenFromLibrary("bg/bg_room").Read("Scene.json"));
    ASSERT_FALSE(rows.empty());
    // Each listed name must resolve to a transform of the placed room.
    for (const Json& row : rows) EXPECT_TRUE(room->GetTransform().Find(row["reflect_names"].get<std::string>()));
}

TEST_F(Props, TheQuadShowsItsPictureUprightUntilFlippedAndHasABack) {
    const Color32 red{255, 0, 0, 255};
    Image picture(2, 2, {0, 0, 255, 255});
    // Column 0, row 1 is the upper left quarter of the quad; the other three stay blue.
    picture.At(0, 1) = red;
    const auto texture = MakeShared<Texture2D>(picture);
    // Without point filtering the four texels would blend, and no quarter would be pure red.
    texture->filter = Filter::Point;
    const Ref<SceneObject> quad = Place("quad/base/quad_1_1");
    // Clears the placement that the template brings along, so that the quarters are centred 0.25
    // from the origin.
    quad->GetTransform().SetLocal({});
    const auto material = quad->GetComponent<MeshRenderer>()->OwnMaterial();
    material->SetTexture("_MainTex", texture);
    EXPECT_THAT(At(Picture(), {-0.25f, 0.25f, 0}), IsColor(red));
    // The flips add up: _Hor takes red to the upper right, and _Ver then takes it down to the
    // lower right.
    material->SetInt("_Hor", 1);
    EXPECT_THAT(At(Picture(), {0.25f, 0.25f, 0}), IsColor(red));
    material->SetInt("_Ver", 1);
    EXPECT_THAT(At(Picture(), {0.25f, -0.25f, 0}), IsColor(red));
    // Seen from +z, the middle must show a plain colour that is neither the red nor the blue of
    // the picture.
    LookFrom({0, 0, 5});
    EXPECT_THAT(At(Picture(), kZero), IsColor({184, 186, 191, 255}));
}

}  // namespace
}  // namespace content
