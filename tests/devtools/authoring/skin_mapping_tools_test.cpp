// The hair bone-mapping recorder and the rebinding of a skinned mesh by bone names.

#include "devtools/authoring/skin_mapping_tools.h"

#include <gmock/gmock.h>

#include "common/control/game_control.h"
#include "core/bus/protocal_tools.h"
#include "platform/canvas/picture.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/rendering/renderer.h"
#include "support/editor_test.h"

namespace Kuvo3 {
namespace {

using KuvoLab::SkinnMeshMapper;
using KuvoLab::TestMergeMask;
using testing::ElementsAre;

/// Beside a data folder of its own, since the recordings go beside it; once the editor's start has loaded its scene.
class SkinMapping : public EditorTest {
protected:
    explicit SkinMapping(Drawing drawing = Drawing::Off) : EditorTest(Device{.drawing = drawing}) {
        RunUntil([] { return KuvoLab::GameControl::GetInstance() && KuvoLab::BaseGameControl::isInit(); },
                 "the editor's start");
    }

    static Ref<Transform> Add(const char* name, const Ref<Transform>& parent, Vec3 at = {}) {
        const Ref<SceneObject> object = SceneObject::Create(name);
        if (parent) object->GetTransform().SetParent(*parent, Keep::Local);
        object->GetTransform().SetLocalPosition(at);
        return object->GetTransform();
    }

    static std::vector<std::string> Names(const pb::ArchiveNode& node) {
        std::vector<std::string> names;
        for (const pb::ArchiveNode& child : node.nodes()) names.push_back(child.name());
        return names;
    }
};

TEST_F(SkinMapping, HairBonesAreRecordedOncePerProportionModelAndPreviewedBetweenTwo) {
    // Two renderers share a bone; a bone whose name begins with "Hair" is no hair bone, but what hangs below it is.
    const Ref<Transform> hair = Add("hair", nullptr);
    const Ref<Transform> front = Add("J_Hair_1", hair, {0, 1, 0}), root = Add("HairRoot", hair, {0, 2, 0});
    Add("J_Hair_1_end", front, {0, 0.5f, 0});
    Add("x_Hair_2", root, {1, 0, 0});
    for (const char* name : {"a", "b"}) {
        const Ref<SkinnedMeshRenderer> renderer = Add(name, hair)->GetObject().AddComponent<SkinnedMeshRenderer>();
        renderer->bones = {front, root};
    }
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->target = hair;
    mapper->mapTargets = {Add("m.Leg_Length_Pos", nullptr, {0, 10, 0}), Add("m.Leg_Length_Neg", nullptr, {0, 0, 0})};
    const Ref<Transform> preview = Add("preview", nullptr);
    const Ref<Transform> shown = Add("J_Hair_1", preview);
    mapper->testTarget = preview;
    mapper->testScale = 1.5f;
    mapper->Do();

    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_EQ(SkinnMeshMapper::BonesFile(), home.Path() / "Output" / "bones.bytes");
    EXPECT_THAT(Names(*file), ElementsAre("m.Leg_Length_Pos", "m.Leg_Length_Neg"));
    EXPECT_THAT(Names(file->nodes(0)), ElementsAre("J_Hair_1", "J_Hair_1_end", "x_Hair_2"));
    EXPECT_FLOAT_EQ(file->nodes(0).nodes(0).root().position().y(), 11);
    EXPECT_FLOAT_EQ(file->nodes(1).nodes(0).root().position().y(), 1);
    EXPECT_EQ(hair->Parent(), mapper->mapTargets.back()) << "left on the last model";
    EXPECT_FLOAT_EQ(shown->Position().y, 11) << "a blend beyond 1 previews the first model";
    mapper->testScale = -0.2f;
    mapper->TestMapping();
    EXPECT_FLOAT_EQ(shown->Position().y, 1);
}

TEST_F(SkinMapping, TheProportionMixAveragesItsRigsAndNothingMovesUntilItRuns) {
    const Ref<Transform> skeleton = Add("target", nullptr);
    const Ref<Transform> head = Add("J_Bip_C_Head", skeleton, {0, 5, 0});
    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    scaler->target = skeleton->GetObject();
    for (const float y : {1.0f, 3.0f}) {
        const Ref<Transform> rig = Add("rig", nullptr);
        Add("J_Bip_C_Head", rig, {0, y, 0});
        scaler->targets.emplace_back(rig->GetObject());
    }
    RunFrames(2);
    EXPECT_EQ(head->LocalPosition(), Vec3(0, 5, 0)) << "not while it does not run";
    scaler->Mix();
    EXPECT_EQ(head->LocalPosition(), Vec3(0, 2, 0));
}

/// With the device drawing, for the texture layers.
class SkinMappingDrawn : public SkinMapping {
protected:
    SkinMappingDrawn() : SkinMapping(Drawing::On) {}
};

TEST_F(SkinMappingDrawn, StackedLayersGoThroughATexturePackFileAndBack) {
    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    const auto solid = [](Color32 color) { return MakeShared<Texture2D>(Image(4, 4, color)); };
    scaler->srcTex = {solid({255, 0, 0, 255}), solid({0, 0, 255, 255})};
    scaler->dstTex = scaler->srcTex.front();
    scaler->scales = {1, 0};  // The second layer is faded out entirely.
    scaler->display = SceneObject::Create("display")->AddComponent<RawImage>();
    scaler->Binding();
    ASSERT_TRUE(std::filesystem::is_regular_file(KuvoLab::TestScale::PackFile()));
    const auto shown = std::dynamic_pointer_cast<Texture2D>(scaler->display->texture);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Size(), Vec2Int(4, 4));
    const Color32 pixel = shown->Pixels().At(1, 1);
    EXPECT_GT(pixel.r, 200) << "the red layer shows";
    EXPECT_LT(pixel.b, 50) << "the blue one is faded out";
}

TEST_F(SkinMapping, ASkeletonThatLacksABoneLeavesItOutOfTheBindingAndItsBindPoses) {
    const Ref<Transform> body = Add("body", nullptr);
    const Ref<SkinnedMeshRenderer> renderer = body->GetObject().AddComponent<SkinnedMeshRenderer>();
    renderer->mesh = MakeShared<Mesh>();
    renderer->mesh->bindPoses.resize(3);
    renderer->bones = {Add("a", body), Add("b", body), Add("c", body)};
    const Ref<Transform> skeleton = Add("skeleton", nullptr, {0, 0, 0});
    const Ref<Transform> a = Add("a", skeleton, {0, 1, 0}), c = Add("c", skeleton, {0, 2, 0});

    const Ref<TestMergeMask> merge = SceneObject::Create("merge")->AddComponent<TestMergeMask>();
    merge->target = body->GetObject();
    merge->targetBone = skeleton->GetObject();
    const Shared<Mesh> before = renderer->mesh;
    merge->Rebind();
    EXPECT_THAT(renderer->bones, ElementsAre(a, c));
    ASSERT_EQ(renderer->mesh->bindPoses.size(), 2u);
    EXPECT_NE(renderer->mesh, before) << "a copy, so that other users of the mesh keep theirs";
    EXPECT_FLOAT_EQ(renderer->mesh->bindPoses[1].TransformPoint({0, 2, 0}).y, 0)
        << "the bone's own place is its origin";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Cant Find Bone :b")));
}

}  // namespace
}  // namespace Kuvo3
