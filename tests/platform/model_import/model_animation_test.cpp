#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/animation/clip_player.h"
#include "platform/image/codecs.h"
#include "platform/model_import/fbx_files.h"
#include "platform/model_import/iqm_files.h"
#include "platform/model_import/model_files.h"
#include "platform/model_import/model_importer.h"
#include "platform/rendering/renderer.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

class ModelAnimation : public RuntimeTest {
protected:
    /// A body that slides one metre along the file's +x in two seconds, and an arm that turns 90 degrees about the
    /// file's y in the first second; the file counts in centimetres.
    std::filesystem::path WriteSlide(const std::string& takeName = "Take 001", float slideEnd = 100) {
        const auto file = folder / "slide.fbx";
        test::Write(
            file, test::FbxMotion({{"Body", -1, 0, 100, 0}, {"Arm", 0, 50, 0, 0}},
                                  {{0, 'T', 0, {{0, 0}, {2, slideEnd}}}, {1, 'R', 1, {{0, 0}, {1, 90}}}}, takeName, 1));
        return file;
    }

    TemporaryFolder folder;
};

std::vector<std::string> PathsOf(const AnimationClip& clip) {
    std::vector<std::string> paths;
    for (const AnimationClip::Track& track : clip.Tracks()) paths.push_back(track.path);
    return paths;
}

/// To a tenth of a millimetre, so that equal places compare equal.
Vec3 Rounded(Vec3 at) {
    return {std::round(at.x * 1e4f) / 1e4f, std::round(at.y * 1e4f) / 1e4f, std::round(at.z * 1e4f) / 1e4f};
}

/// Where the bones put a corner of a skinned mesh, in the world: each weight's bone, from its bind pose.
Vec3 Skinned(const SkinnedMeshRenderer& renderer, size_t corner) {
    const Mesh& mesh = *renderer.mesh;
    const BoneWeights& weights = mesh.boneWeights.at(corner);
    Vec3 at{0, 0, 0};
    for (int b = 0; b < 4; ++b) {
        if (weights.weights[b] == 0) continue;
        const Mat4 bone = renderer.bones.at(weights.bones[b])->LocalToWorld() * mesh.bindPoses.at(weights.bones[b]);
        at = at + bone.TransformPoint(mesh.positions.at(corner)) * weights.weights[b];
    }
    return Rounded(at);
}

TEST_F(ModelAnimation, AnInterQuakeModelStandsUpOnItsSkeletonAndOffersItsMotion) {
    test::Write(folder / "wave.iqm", test::IqmWave());
    SavePng(folder / "skin.png", Image(1, 1, Color32{200, 100, 50, 255}));
    ASSERT_TRUE(ModelImporter::Reads(folder / "WAVE.IQM"));
    const ModelData model = ModelImporter::Read(folder / "wave.iqm");
    ASSERT_EQ(model.clips.size(), 1u);
    const AnimationClip& clip = *model.clips[0];
    EXPECT_EQ(clip.name, "wave");
    EXPECT_FLOAT_EQ(clip.frameRate, 10);
    EXPECT_FLOAT_EQ(clip.Length(), 0.1f);
    ASSERT_EQ(model.textures.size(), 1u) << "the picture that the material names";

    const Ref<SceneObject> root = ModelImporter::Build(model, "wave", {});
    const auto renderers = root->GetComponentsInChildren<SkinnedMeshRenderer>(Inactive::Include);
    ASSERT_EQ(renderers.size(), 1u);
    const SkinnedMeshRenderer& skin = *renderers[0];
    ASSERT_EQ(skin.bones.size(), 2u);
    EXPECT_EQ(skin.bones[1]->GetObject().name, "arm");
    // Standing up and facing +z: the file's up is y, its front +z, and its right, -y, is +x as the engine mirrors it.
    EXPECT_EQ(Skinned(skin, 2), (Vec3{1, 1, 0}));
    EXPECT_EQ(Rounded(skin.bones[1]->Position()), (Vec3{0, 1, 0}));
    const Mesh& mesh = *skin.mesh;
    const std::vector<uint32_t>& corners = mesh.subMeshes.at(0).indices;
    ASSERT_EQ(corners.size(), 3u);
    const Transform& holder = skin.GetTransform();
    const Vec3 a = holder.TransformPoint(mesh.positions[corners[0]]),
               b = holder.TransformPoint(mesh.positions[corners[1]]),
               c = holder.TransformPoint(mesh.positions[corners[2]]);
    EXPECT_GT(Dot(Cross(b - a, c - a), Vec3{0, 0, 1}), 0) << "the front faces the way the figure does";

    // At the end of the wave the arm has turned a quarter about the up axis: its corner, one to the side of it,
    // now lies one before it.
    const Ref<ClipPlayer> player = root->GetComponent<ClipPlayer>();
    ASSERT_TRUE(player);
    player->Sample(clip, 0.1f);
    EXPECT_EQ(Skinned(skin, 2), (Vec3{0, 1, 1}));
    EXPECT_EQ(Skinned(skin, 1), (Vec3{0, 0.5f, 0})) << "the root's corners stay";
}

TEST_F(ModelAnimation, AnInterQuakeModelThatPointsOutsideItselfIsRefused) {
    const std::string whole = test::IqmWave();
    struct Case {
        const char* fault;
        size_t at;       // A word of the header, counted from the magic's end.
        uint32_t value;  // What is put there.
    };
    // The header's words: 3 names, 5 meshes, 7 arrays, 10 triangles, 13 joints, 19 frames.
    for (const Case& broken : {Case{"names", 3, 1u << 30}, Case{"meshes", 5, 1000}, Case{"arrays", 7, 1000},
                               Case{"triangles", 10, 1u << 31}, Case{"joints", 13, 99}, Case{"frames", 19, 1u << 20}}) {
        SCOPED_TRACE(broken.fault);
        std::string bytes = whole;
        std::memcpy(bytes.data() + 16 + broken.at * 4, &broken.value, 4);
        test::Write(folder / "broken.iqm", bytes);
        EXPECT_THROW(ModelImporter::Read(folder / "broken.iqm"), std::exception);
    }
    test::Write(folder / "short.iqm", whole.substr(0, 100));
    EXPECT_THROW(ModelImporter::Read(folder / "short.iqm"), std::exception);
}

TEST_F(ModelAnimation, FbxMotionsBecomeClipsInTheEngineSpace) {
    const ModelData model = ModelImporter::Read(WriteSlide());
    ASSERT_EQ(model.clips.size(), 1u);
    const AnimationClip& clip = *model.clips[0];
    EXPECT_EQ(clip.name, "Take 001");
    EXPECT_FLOAT_EQ(clip.Length(), 2);
    // Above the file's own objects lies the library's root node, which the clip's paths name too.
    const std::vector<std::string> paths = PathsOf(clip);
    ASSERT_EQ(paths.size(), 2u);
    const auto bodyPath = std::ranges::find_if(paths, [](const std::string& path) { return path.ends_with("/Body"); });
    ASSERT_NE(bodyPath, paths.end());
    EXPECT_THAT(paths, testing::Contains(*bodyPath + "/Arm"));

    const Ref<SceneObject> root = ModelImporter::Build(model, "slide", {});
    const Ref<ClipPlayer> player = root->GetComponent<ClipPlayer>();
    ASSERT_TRUE(player);
    ASSERT_EQ(player->States().size(), 1u);
    EXPECT_FALSE(player->playOnStart);
    Transform& body = *root->GetTransform().Find(*bodyPath);
    Transform& arm = *body.Find("Arm");

    // Centimetres become metres and the file's x turns over; so does the sense of a turn about y.
    player->Sample(clip, 1);
    EXPECT_NEAR(body.LocalPosition().x, -0.5f, 1e-5f);
    EXPECT_NEAR(body.LocalPosition().y, 1, 1e-5f);
    EXPECT_NEAR(arm.LocalEulerAngles().y, 270, 1e-3f);
    player->Sample(clip, 2);
    EXPECT_NEAR(body.LocalPosition().x, -1, 1e-5f);
    // The arm's rest placement stays where its own curves do not reach.
    EXPECT_NEAR(arm.LocalPosition().x, -0.5f, 1e-5f);
}

TEST_F(ModelAnimation, GltfMotionsBecomeClipsInTheEngineSpace) {
    const auto file = folder / "walk.glb";
    test::Write(file, test::GltfWalk());
    const ModelData model = ModelImporter::Read(file);
    ASSERT_EQ(model.clips.size(), 1u);
    const AnimationClip& clip = *model.clips[0];
    EXPECT_EQ(clip.name, "Walk");
    EXPECT_FLOAT_EQ(clip.Length(), 2);
    EXPECT_THAT(PathsOf(clip), testing::UnorderedElementsAre("tri", "tri/arm"));

    const Ref<SceneObject> root = ModelImporter::Build(model, "walk", {});
    const Ref<ClipPlayer> player = root->GetComponent<ClipPlayer>();
    ASSERT_TRUE(player);
    Transform& tri = *root->GetTransform().Find("tri");
    Transform& arm = *tri.Find("arm");
    // The file's x turns over, and so does the sense of a turn about y; the step holds until its key.
    player->Sample(clip, 0.5f);
    EXPECT_NEAR(tri.LocalPosition().x, -0.25f, 1e-5f);
    EXPECT_LT(Angle(arm.LocalRotation(), Quat{}), 0.01f);
    player->Sample(clip, 1.5f);
    EXPECT_NEAR(tri.LocalPosition().x, -0.75f, 1e-5f);
    EXPECT_LT(Angle(arm.LocalRotation(), Quat::AngleAxis(-90, kUp)), 0.01f);
    EXPECT_NEAR(arm.LocalPosition().y, 1, 1e-5f) << "what the motion does not key stays";
}

TEST_F(ModelAnimation, EveryTrackOfARealFileFindsItsObjectInTheBuiltModel) {
    for (const char* file : {"FBX/animation_with_skeleton.fbx", "FBX/huesitos.fbx", "BVH/01_01.bvh", "X/anim_test.x"}) {
        SCOPED_TRACE(file);
        const ModelData model = ModelImporter::Read(std::filesystem::path("/usr/share/assimp/models") / file);
        ASSERT_FALSE(model.clips.empty());
        const Ref<SceneObject> root = ModelImporter::Build(model, "model", {});
        for (const Shared<AnimationClip>& clip : model.clips) {
            EXPECT_GT(clip->Length(), 0);
            ASSERT_FALSE(clip->Tracks().empty());
            for (const AnimationClip::Track& track : clip->Tracks()) {
                EXPECT_TRUE(root->GetTransform().Find(track.path)) << track.path;
            }
        }
        root->DestroyNow();
    }
}

TEST_F(ModelAnimation, OnlySimpleAnimationWithAutomaticPlayStartsTheClipByItself) {
    const ModelData model = ModelImporter::Read(WriteSlide());
    using enum ModelImportOptions::Animation;
    const struct {
        ModelImportOptions options;
        bool plays;
    } cases[] = {
        {{.animation = Legacy, .autoPlayLegacy = true}, true},
        {{.animation = Legacy, .autoPlayLegacy = false}, false},
        {{.animation = Generic, .autoPlayLegacy = true}, false},
        {{.animation = Humanoid, .autoPlayLegacy = true}, false},
    };
    for (const auto& c : cases) {
        const Ref<SceneObject> root = ModelImporter::Build(model, "slide", c.options);
        EXPECT_EQ(root->GetComponent<ClipPlayer>()->playOnStart, c.plays);
    }
}

TEST_F(ModelAnimation, AKeyThatIsNoNumberRefusesTheFile) {
    EXPECT_THROW(ModelImporter::Read(WriteSlide("Take 001", std::numeric_limits<float>::infinity())), Error);
}

TEST_F(ModelAnimation, ModelsWithoutMotionGetNoPlayer) {
    test::Write(folder / "tri.obj", test::ObjTriangle());
    const Ref<SceneObject> root = ModelImporter::Load(folder / "tri.obj");
    EXPECT_FALSE(root->GetComponent<ClipPlayer>());
}

}  // namespace
}  // namespace platform
