// The hair bone-mapping recorder and the rebinding of a skinned mesh by bone names.

#include "devtools/authoring/skin_mapping_tools.h"

#include <gmock/gmock.h>

#include "common/control/game_control.h"
#include "core/bus/protocal_tools.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/canvas/picture.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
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
    // GetInstance is asked before isInit, so the second question is put only once an instance
    // exists. Both must hold before the constructor returns, so a test body finds the control
    // already initialised.
    explicit SkinMapping(Drawing drawing = Drawing::Off) : EditorTest(Device{.drawing = drawing}) {
        RunUntil([] { return KuvoLab::GameControl::GetInstance() && KuvoLab::BaseGameControl::isInit(); },
                 "the editor's start");
    }

    // `at` is local to `parent`; with a null parent the object stays a root and its local position
    // is its world position. Hence {0, 1, 0} below a parent at {0, 10, 0} stands at height 11 in
    // the world.
    static Ref<Transform> Add(const char* name, const Ref<Transform>& parent, Vec3 at = {}) {
        const Ref<SceneObject> object = SceneObject::Create(name);
        if (parent) object->GetTransform().SetParent(*parent, Keep::Local);
        object->GetTransform().SetLocalPosition(at);
        return object->GetTransform();
    }

    /// A proportion rig with a clip of its own: `bone` stands at `at` and, when `lift` is given, rises from 0 at time 0
    /// to `lift` at time 1.
    static Ref<Transform> Rig(const char* name, const char* bone, Vec3 at, std::optional<float> lift = {}) {
        // The rig is a root with the bone as its direct child, so the bone's bare name also serves
        // as the curve's path in the clip.
        const Ref<Transform> rig = Add(name, nullptr);
        Add(bone, rig, at);
        const Shared<AnimationClip> clip = MakeShared<AnimationClip>();
        // Without a lift the clip is still added but has no curve, so the bone keeps `at` whatever
        // time is sampled. With a lift of 4 the curve gives 0, 2 and 4 at times 0, 0.5 and 1; x
        // and z have no curve and stay as `at` gave them.
        if (lift) {
            const CurveKey ends[] = {{0, 0}, {1, *lift}};
            clip->SetCurve(bone, "localPosition.y", Curve::Linear(ends));
        }
        rig->GetObject().AddComponent<ClipPlayer>()->AddClip(clip, "proportion");
        return rig;
    }

    // The keys all go down before a frame runs, so a component sees them pressed together and its
    // own order of checks decides which acts. The release gets its own run of frames, so that the
    // same key can count as newly pressed later.
    void Press(std::initializer_list<Key> keys) {
        for (const Key key : keys) Input::FeedKey(key, true);
        RunFrames();
        for (const Key key : keys) Input::FeedKey(key, false);
        RunFrames();
    }

    static void DeveloperSwitch(bool on) { KuvoLab::Kuvo3TestCom::Get()->SetShowDebugPannel(on); }

    // Direct children only, in stored order, so an ElementsAre on the result checks the order and
    // number of the records as well as their names.
    static std::vector<std::string> Names(const pb::ArchiveNode& node) {
        std::vector<std::string> names;
        for (const pb::ArchiveNode& child : node.nodes()) names.push_back(child.name());
        return names;
    }
};

// The hair hangs under each model in turn and the world positions of its bones are recorded there:
// J_Hair_1 gives 10 + 1 = 11 under the first model and 0 + 1 = 1 under the second. The preview
// then blends between these two recordings.
TEST_F(SkinMapping, HairBonesAreRecordedOncePerProportionModelAndPreviewedBetweenTwo) {
    // Two renderers share a bone; a bone whose name begins with "Hair" is no hair bone, but what hangs below it is.
    const Ref<Transform> hair = Add("hair", nullptr);
    const Ref<Transform> front = Add("J_Hair_1", hair, {0, 1, 0}), root = Add("HairRoot", hair, {0, 2, 0});
    Add("J_Hair_1_end", front, {0, 0.5f, 0});
    Add("x_Hair_2", root, {1, 0, 0});
    // Both renderers list the same two bones, while J_Hair_1_end and x_Hair_2 are in neither list.
    // The three names recorded below thus show that duplicates fall away and that the hierarchy
    // under a listed bone is searched too.
    for (const char* name : {"a", "b"}) {
        const Ref<SkinnedMeshRenderer> renderer = Add(name, hair)->GetObject().AddComponent<SkinnedMeshRenderer>();
        renderer->bones = {front, root};
    }
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->target = hair;
    // The order matters: the records in the file follow it, and the blend counts from the second
    // model at 0 to the first at 1.
    mapper->mapTargets = {Add("m.Leg_Length_Pos", nullptr, {0, 10, 0}), Add("m.Leg_Length_Neg", nullptr, {0, 0, 0})};
    const Ref<Transform> preview = Add("preview", nullptr);
    // Matched to its recording by name. The preview has no counterpart for the other two recorded
    // bones, which the mapper has to tolerate.
    const Ref<Transform> shown = Add("J_Hair_1", preview);
    mapper->testTarget = preview;
    // A straight blend from 1 to 11 would run on to 16 at 1.5 and to -1 at -0.2. The 11 and 1
    // expected below show that the blend is held between 0 and 1.
    mapper->testScale = 1.5f;
    mapper->Do();

    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_EQ(SkinnMeshMapper::BonesFile(), home.Path() / "Output" / "bones.bytes");
    EXPECT_THAT(Names(*file), ElementsAre("m.Leg_Length_Pos", "m.Leg_Length_Neg"));
    EXPECT_THAT(Names(file->nodes(0)), ElementsAre("J_Hair_1", "J_Hair_1_end", "x_Hair_2"));
    // The outer index picks the model, the inner one the bone, here J_Hair_1.
    EXPECT_FLOAT_EQ(file->nodes(0).nodes(0).root().position().y(), 11);
    EXPECT_FLOAT_EQ(file->nodes(1).nodes(0).root().position().y(), 1);
    EXPECT_EQ(hair->Parent(), mapper->mapTargets.back()) << "left on the last model";
    EXPECT_FLOAT_EQ(shown->Position().y, 11) << "a blend beyond 1 previews the first model";
    mapper->testScale = -0.2f;
    // A changed blend needs just the preview again, without another Do.
    mapper->TestMapping();
    EXPECT_FLOAT_EQ(shown->Position().y, 1);
}

// The failed write is reported as an error rather than thrown, so Do goes on to the preview, which
// has to work from the nodes that the mapper holds, as there is no file to read.
TEST_F(SkinMapping, ARecordingThatCannotBeWrittenIsStillPreviewed) {
    std::filesystem::create_directories(SkinnMeshMapper::BonesFile());  // A folder stands where the file goes.
    const Ref<Transform> hair = Add("hair", nullptr);
    const Ref<Transform> bone = Add("J_Hair_1", hair, {0, 1, 0});
    hair->GetObject().AddComponent<SkinnedMeshRenderer>()->bones = {bone};
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->target = hair;
    mapper->mapTargets = {Add("m.Leg_Length_Pos", nullptr, {0, 10, 0}), Add("m.Leg_Length_Neg", nullptr)};
    mapper->testTarget = Add("preview", nullptr);
    const Ref<Transform> shown = Add("J_Hair_1", mapper->testTarget);
    mapper->testScale = 1;
    mapper->Do();
    // One matcher in ElementsAre demands exactly one error, and that it names the file.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("bones.bytes")));
    EXPECT_EQ(mapper->nodes.nodes_size(), 2) << "kept in memory";
    EXPECT_FLOAT_EQ(shown->Position().y, 11);
}

// Both ways of recording, Do for the hair and Binding with `isCopy` for whole rigs, throw before
// they touch the file when no usable model is listed. An earlier recording therefore survives a
// mapper that is not set up.
TEST_F(SkinMapping, ARecorderWithoutProportionModelsLeavesTheFileAsItIs) {
    pb::ArchiveNode record;
    record.add_nodes()->set_name("m.Body_Size_Nor");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(WithFolderCreated(SkinnMeshMapper::BonesFile()), record));
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->target = Add("hair", nullptr);
    // One null entry, not an empty list: the mapper has to discount the entry before it can tell
    // that it has no model.
    mapper->mapTargets = {nullptr};
    EXPECT_THROW(mapper->Do(), Error);
    mapper->isCopy = true;
    EXPECT_THROW(mapper->Binding(), Error);
    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_THAT(Names(*file), ElementsAre("m.Body_Size_Nor"));
}

// With `isCopy`, Binding samples the rig's clip at its end and at its start and records the rig
// twice, under its name with "#Pos" and "#Neg" added. A lift of 2 gives the upper leg y = 2 in the
// first record and y = 0 in the second.
TEST_F(SkinMapping, WholeRigsAreRecordedAtBothEndsOfTheirClipAndPreviewed) {
    const Ref<Transform> model = Rig("m.Leg_Length", "J_Bip_L_UpperLeg", {}, 2.0f);
    const Ref<Transform> figure = Add("figure", nullptr);
    // Starts away from both recorded places, so an unmoved bone cannot pass for a previewed one.
    const Ref<Transform> shown = Add("J_Bip_L_UpperLeg", figure, {5, 5, 5});
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->mapTargets = {model};
    mapper->target = figure;
    mapper->isCopy = true;
    // Index 1 is the "#Neg" record, since the clip's end is recorded first; index 0 would put the
    // bone at y = 2.
    mapper->testIndex = 1;
    mapper->Binding();

    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_THAT(Names(*file), ElementsAre("m.Leg_Length#Pos", "m.Leg_Length#Neg"));
    EXPECT_THAT(Names(file->nodes(0)), ElementsAre("m.Leg_Length", "J_Bip_L_UpperLeg")) << "the rig itself first";
    EXPECT_FLOAT_EQ(file->nodes(0).nodes(1).root().position().y(), 2) << "the clip's end";
    EXPECT_FLOAT_EQ(file->nodes(1).nodes(1).root().position().y(), 0) << "its start";
    EXPECT_EQ(shown->Position(), Vec3()) << "the preview shows the recording of `testIndex`";
}

// The slider's ends, 3 and -1, average to 1, the height in the neutral body, so its offset is 0
// and the leg lands on the reference's own place, {1, 2, 3}. Keep the ends evenly spaced around
// the neutral value when changing these numbers, or the expected position shifts.
TEST_F(SkinMapping, TheDebugLoadPlacesTheUpperLegByTheFileWithEveryProportionAtItsMiddle) {
    // A neutral body and one slider whose ends lie elsewhere: at the middle the slider adds nothing.
    pb::ArchiveNode record;
    // The first entry spells out std::pair and the list's element type is deduced from it; the
    // plain braces after it are converted to that type.
    for (const auto& [variant, y] :
         {std::pair{"m.Body_Size_Nor", 1.0f}, {"m.Leg_Length_Pos", 3.0f}, {"m.Leg_Length_Neg", -1.0f}}) {
        pb::ArchiveNode& node = *record.add_nodes();
        node.set_name(variant);
        pb::ArchiveNode& bone = *node.add_nodes();
        bone.set_name("J_Bip_L_UpperLeg");
        bone.mutable_root()->mutable_position()->set_y(y);
    }
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(WithFolderCreated(SkinnMeshMapper::BonesFile()), record));
    const Ref<Transform> reference = Add("reference", nullptr);
    Add("J_Bip_L_UpperLeg", reference, {1, 2, 3});
    const Ref<Transform> figure = Add("figure", nullptr);
    const Ref<Transform> leg = Add("J_Bip_L_UpperLeg", figure);
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->target = figure;
    mapper->testTarget = reference;
    mapper->isDebugLoad = true;
    mapper->isCopy = true;  // The debug load comes first.
    mapper->Binding();
    EXPECT_EQ(leg->Position(), Vec3(1, 2, 3));
    TakeErrors();  // The mapper names each slider that the file lacks, and each that stands at its middle.
    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_THAT(Names(*file), ElementsAre("m.Body_Size_Nor", "m.Leg_Length_Pos", "m.Leg_Length_Neg"))
        << "the file is read, not recorded over";
}

// The rigs' differences from the reference add up on the head: 10 + (11 - 10) + (12 - 10) = 13. A
// rig that simply overwrote the bone would leave 11 or 12.
TEST_F(SkinMapping, EveryFrameTheTargetStartsFromTheReferenceAndTakesItsPartsFromTheRigs) {
    const Ref<Transform> reference = Add("reference", nullptr);
    Add("J_Bip_L_LowerLeg", reference, {0, 1, 0});
    Add("J_Bip_C_Head", reference, {0, 10, 0});
    Add("J_Bip_L_Foot", reference, {0, 0, 1});
    const Ref<Transform> skeleton = Add("target", nullptr);
    // The 7s match no expected value, so a bone that the frame failed to write would show.
    const Ref<Transform> lower = Add("J_Bip_L_LowerLeg", skeleton, {7, 7, 7});
    const Ref<Transform> head = Add("J_Bip_C_Head", skeleton, {7, 7, 7});
    const Ref<Transform> foot = Add("J_Bip_L_Foot", skeleton, {7, 7, 7});

    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    scaler->target = skeleton->GetObject();
    scaler->normalSkeleton = reference->GetObject();
    scaler->leg = Rig("leg", "J_Bip_L_LowerLeg", {}, 4.0f)->GetObject();
    scaler->neck = Rig("neck", "J_Bip_C_Head", {0, 11, 0})->GetObject();
    scaler->body = Rig("body", "J_Bip_C_Head", {0, 12, 0})->GetObject();
    // The 0.5 puts the leg rig halfway along its clip, and 4 * 0.5 = 2. The neck and body rigs
    // were made without a lift, so no entry here can move their bones.
    scaler->scales = {0, 0.5f, 0, 0, 0};
    scaler->isMix = false;
    scaler->run = true;
    RunFrames();
    EXPECT_EQ(lower->LocalPosition(), Vec3(0, 2, 0)) << "the leg rig halfway along its clip";
    EXPECT_EQ(head->Position(), Vec3(0, 13, 0)) << "the reference plus the neck's and the body's offsets";
    EXPECT_EQ(foot->Position(), Vec3(0, 0, 1)) << "no rig moves the foot";
    // Moved by hand between frames: a pose carried over from the frame before would leave the foot
    // here.
    foot->SetPosition({9, 9, 9});
    RunFrames();
    EXPECT_EQ(foot->Position(), Vec3(0, 0, 1)) << "each frame starts from the reference again";

    // The mix takes only its own rigs.
    scaler->isMix = true;
    // With a single rig in the mix the average is that rig's own place. It has no lower leg, and
    // that bone stays at 2 instead of going back to the reference's 1.
    scaler->targets = {Rig("mix", "J_Bip_L_Foot", {0, 0, 5})->GetObject()};
    RunFrames();
    EXPECT_EQ(foot->LocalPosition(), Vec3(0, 0, 5));
    EXPECT_EQ(lower->LocalPosition(), Vec3(0, 2, 0));
}

// The head takes the mean of its local places in the listed rigs, (1 + 3) / 2 = 2. Its former 5
// has no part in this; counting it in would give 3.
TEST_F(SkinMapping, TheProportionMixAveragesItsRigsAndNothingMovesUntilItRuns) {
    const Ref<Transform> skeleton = Add("target", nullptr);
    const Ref<Transform> head = Add("J_Bip_C_Head", skeleton, {0, 5, 0});
    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    scaler->target = skeleton->GetObject();
    for (const float y : {1.0f, 3.0f}) {
        // Plain transforms without a ClipPlayer, so the mix has to work on rigs that have no clip.
        const Ref<Transform> rig = Add("rig", nullptr);
        Add("J_Bip_C_Head", rig, {0, y, 0});
        scaler->targets.emplace_back(rig->GetObject());
    }
    RunFrames(2);
    EXPECT_EQ(head->LocalPosition(), Vec3(0, 5, 0)) << "not while it does not run";
    // Called directly while `run` is still unset: the switch holds back the work of each frame,
    // not this call.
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
    // The cast gives null for a texture of another kind, and the assertion then ends the test
    // before the pointer is used.
    const auto shown = std::dynamic_pointer_cast<Texture2D>(scaler->display->texture);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Size(), Vec2Int(4, 4));
    // A pixel off the border of the 4 by 4 image; bounds instead of exact values leave room for
    // rounding.
    const Color32 pixel = shown->Pixels().At(1, 1);
    EXPECT_GT(pixel.r, 200) << "the red layer shows";
    EXPECT_LT(pixel.b, 50) << "the blue one is faded out";
}

// Three layers meet two colours and two opacities, so the third has neither. Taking a missing
// opacity for 0, or a missing colour for black, would leave green near 0 instead of above 200.
TEST_F(SkinMappingDrawn, OnlyLayersWithAColourAreTintedAndALayerWithoutAnOpacityShowsWhole) {
    const Ref<KuvoLab::TestScale> scaler = SceneObject::Create("scale")->AddComponent<KuvoLab::TestScale>();
    const auto solid = [](Color32 color) { return MakeShared<Texture2D>(Image(4, 4, color)); };
    scaler->srcTex = {solid({255, 0, 0, 255}), solid({0, 0, 255, 255}), solid({0, 255, 0, 255})};
    scaler->dstTex = scaler->srcTex.front();
    scaler->colors = {Color{0, 0, 0, 1}, Color{0, 0, 0, 1}};  // Multiplied by black.
    scaler->scales = {1, 1};
    scaler->display = SceneObject::Create("display")->AddComponent<RawImage>();
    scaler->Binding();
    const auto shown = std::dynamic_pointer_cast<Texture2D>(scaler->display->texture);
    ASSERT_TRUE(shown);
    const Color32 pixel = shown->Pixels().At(1, 1);
    EXPECT_GT(pixel.g, 200) << "the third layer, untinted and whole, covers the two black ones";
    EXPECT_LT(pixel.r, 50);
}

// Bones and bind poses are parallel lists, so the missing b has to leave both, and c moves from
// index 2 to index 1.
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
    // Holding the old mesh also keeps it alive, so a new mesh cannot be given the same address and
    // the comparison below means what it says.
    const Shared<Mesh> before = renderer->mesh;
    merge->Rebind();
    EXPECT_THAT(renderer->bones, ElementsAre(a, c));
    ASSERT_EQ(renderer->mesh->bindPoses.size(), 2u);
    EXPECT_NE(renderer->mesh, before) << "a copy, so that other users of the mesh keep theirs";
    // Index 1 now belongs to c. Its bind pose takes the point where c stands into c's own space,
    // so the height becomes 2 - 2 = 0.
    EXPECT_FLOAT_EQ(renderer->mesh->bindPoses[1].TransformPoint({0, 2, 0}).y, 0)
        << "the bone's own place is its origin";
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Cant Find Bone :b")));
}

// L puts the mesh's bones aside, Z takes them back and B binds to the other skeleton; the first of them pressed acts.
TEST_F(SkinMapping, TheRebindingKeysActOneAtATimeBehindTheDeveloperSwitch) {
    const Ref<Transform> body = Add("body", nullptr);
    const Ref<SkinnedMeshRenderer> renderer = body->GetObject().AddComponent<SkinnedMeshRenderer>();
    renderer->mesh = MakeShared<Mesh>();
    const Ref<Transform> a = Add("a", body), b = Add("b", body);
    renderer->bones = {a, b};
    const Ref<Transform> skeleton = Add("skeleton", nullptr);
    const Ref<Transform> otherA = Add("a", skeleton);
    const Ref<TestMergeMask> merge = SceneObject::Create("merge")->AddComponent<TestMergeMask>();
    merge->target = body->GetObject();
    merge->targetBone = skeleton->GetObject();

    Press({Key::L});
    EXPECT_THAT(renderer->bones, ElementsAre(a, b)) << "not without the developer switch";
    // Stays on to the end of the test, so the presses below are heard.
    DeveloperSwitch(true);
    Press({Key::L});
    EXPECT_THAT(renderer->bones, testing::IsEmpty());
    // Had B acted as well, the list would hold `otherA`, and a second error about b would join the
    // one expected at the end.
    Press({Key::Z, Key::B});
    EXPECT_THAT(renderer->bones, ElementsAre(a, b)) << "Z comes before B";
    // The mesh began without bind poses, so these two were made along the way, one for each
    // restored bone.
    EXPECT_EQ(renderer->mesh->bindPoses.size(), 2u);
    // The other skeleton has just an `a`, so b is left out of the list and reported.
    Press({Key::B});
    EXPECT_THAT(renderer->bones, ElementsAre(otherA));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("Cant Find Bone :b")));
}

}  // namespace
}  // namespace Kuvo3
