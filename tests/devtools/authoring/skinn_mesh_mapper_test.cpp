// The hair bone-mapping recorder.

#include "devtools/authoring/skinn_mesh_mapper.h"

#include <gmock/gmock.h>

#include "core/bus/protocal_tools.h"
#include "devtools/authoring/skin_mapping_test.h"
#include "platform/canvas/picture.h"
#include "platform/geometry/mesh.h"
#include "platform/graphics/texture.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"

namespace Kuvo3 {
namespace {

using KuvoLab::SkinnMeshMapper;
using testing::ElementsAre;

// Do hangs the hair under one model after the other and records world positions, so J_Hair_1 is at
// 10 + 1 = 11 in the first record and at 0 + 1 = 1 in the second.
TEST_F(SkinMapping, HairBonesAreRecordedOncePerProportionModelAndPreviewedBetweenTwo) {
    // Two renderers share a bone; a bone whose name begins with "Hair" is no hair bone, but what hangs below it is.
    const Ref<Transform> hair = Add("hair", nullptr);
    const Ref<Transform> front = Add("J_Hair_1", hair, {0, 1, 0}), root = Add("HairRoot", hair, {0, 2, 0});
    Add("J_Hair_1_end", front, {0, 0.5f, 0});
    Add("x_Hair_2", root, {1, 0, 0});
    // The same two bones are listed twice, yet each may be recorded once per model; the bones that
    // hang below them are in no renderer's list and have to be found through the hierarchy.
    for (const char* name : {"a", "b"}) {
        const Ref<SkinnedMeshRenderer> renderer = Add(name, hair)->GetObject().AddComponent<SkinnedMeshRenderer>();
        renderer->bones = {front, root};
    }
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->target = hair;
    // The first model is the end of the blend at 1, the second the end at 0; swapping them would
    // swap the previewed heights and the order in the file.
    mapper->mapTargets = {Add("m.Leg_Length_Pos", nullptr, {0, 10, 0}), Add("m.Leg_Length_Neg", nullptr, {0, 0, 0})};
    const Ref<Transform> preview = Add("preview", nullptr);
    const Ref<Transform> shown = Add("J_Hair_1", preview);
    mapper->testTarget = preview;
    // Past the end of the range: unbounded, the blend would give 1 + 1.5 * 10 = 16, and -0.2
    // further down would give -1.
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

// Do reports the write error and carries on, so the preview has to come from the mapper's own
// `nodes`: at a blend of 1 it shows the first model's 10 + 1 = 11.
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
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("bones.bytes")));
    EXPECT_EQ(mapper->nodes.nodes_size(), 2) << "kept in memory";
    EXPECT_FLOAT_EQ(shown->Position().y, 11);
}

// Neither Do nor the `isCopy` recording may replace an existing file when the model list yields
// nothing; both throw first, and reading the file back finds the old record.
TEST_F(SkinMapping, ARecorderWithoutProportionModelsLeavesTheFileAsItIs) {
    pb::ArchiveNode record;
    record.add_nodes()->set_name("m.Body_Size_Nor");
    ASSERT_TRUE(ProtocalTools::WriteMsgToFile(WithFolderCreated(SkinnMeshMapper::BonesFile()), record));
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->target = Add("hair", nullptr);
    // The list has an entry, but a null one, so checking the list for emptiness alone would not be
    // enough.
    mapper->mapTargets = {nullptr};
    EXPECT_THROW(mapper->Do(), Error);
    mapper->isCopy = true;
    EXPECT_THROW(mapper->Binding(), Error);
    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_THAT(Names(*file), ElementsAre("m.Body_Size_Nor"));
}

// One rig yields two records, the clip's end before its start. The upper leg rises by 2 over the
// clip, so it is at y = 2 in the first and y = 0 in the second.
TEST_F(SkinMapping, WholeRigsAreRecordedAtBothEndsOfTheirClipAndPreviewed) {
    const Ref<Transform> model = Rig("m.Leg_Length", "J_Bip_L_UpperLeg", {}, 2.0f);
    const Ref<Transform> figure = Add("figure", nullptr);
    // Placed away from the origin, so that the final check fails if the preview does not move it.
    const Ref<Transform> shown = Add("J_Bip_L_UpperLeg", figure, {5, 5, 5});
    const Ref<SkinnMeshMapper> mapper = SceneObject::Create("mapper")->AddComponent<SkinnMeshMapper>();
    mapper->mapTargets = {model};
    mapper->target = figure;
    mapper->isCopy = true;
    // Picks the second record, the clip's start, in which the bone is at the origin.
    mapper->testIndex = 1;
    mapper->Binding();

    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_THAT(Names(*file), ElementsAre("m.Leg_Length#Pos", "m.Leg_Length#Neg"));
    EXPECT_THAT(Names(file->nodes(0)), ElementsAre("m.Leg_Length", "J_Bip_L_UpperLeg")) << "the rig itself first";
    // Inner index 1 is the bone, because index 0 is taken by the rig.
    EXPECT_FLOAT_EQ(file->nodes(0).nodes(1).root().position().y(), 2) << "the clip's end";
    EXPECT_FLOAT_EQ(file->nodes(1).nodes(1).root().position().y(), 0) << "its start";
    EXPECT_EQ(shown->Position(), Vec3()) << "the preview shows the recording of `testIndex`";
}

// The middle of 3 and -1 is 1, equal to the neutral body's height, so the slider contributes 0 and
// the leg takes the reference's {1, 2, 3} unchanged.
TEST_F(SkinMapping, TheDebugLoadPlacesTheUpperLegByTheFileWithEveryProportionAtItsMiddle) {
    // A neutral body and one slider whose ends lie elsewhere: at the middle the slider adds nothing.
    pb::ArchiveNode record;
    // The element type comes from the one entry that names std::pair; the others are converted to
    // it.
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
    // Reading the file again after Binding tells the load from a recording: the three names
    // written above are still there, in their order.
    const auto file = ProtocalTools::ReadMsgFromFile<pb::ArchiveNode>(SkinnMeshMapper::BonesFile());
    ASSERT_TRUE(file);
    EXPECT_THAT(Names(*file), ElementsAre("m.Body_Size_Nor", "m.Leg_Length_Pos", "m.Leg_Length_Neg"))
        << "the file is read, not recorded over";
}

}  // namespace
}  // namespace Kuvo3
