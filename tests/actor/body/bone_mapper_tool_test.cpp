/*
 * Checks how BoneMapperTool works out a bone's position from recorded variants of the body and the
 * slider values, and how KuvoMeshUtils moves a bone to its vertices without disturbing the mesh.
 * The records are built here with a single bone, so each expected position can be worked out by
 * hand.
 */
#include "actor/body/bone_mapper_tool.h"

#include "actor/body/kuvo_mesh_utils.h"
#include "support/assets_test.h"

namespace Kuvo3 {
namespace {

// Makes one node per variant, each with the bone Hair1 at the given position. A variant's name is
// a prefix, a dot, the slider and its end: Pos, Neg, or Nor for the neutral body.
pb::ArchiveNode Record(const std::vector<std::pair<std::string, Vec3>>& variants) {
    pb::ArchiveNode record;
    for (const auto& [name, position] : variants) {
        pb::ArchiveNode& variant = *record.add_nodes();
        variant.set_name(name);
        pb::ArchiveNode& bone = *variant.add_nodes();
        bone.set_name("Hair1");
        *bone.mutable_root()->mutable_position() = ProtocalTools::Vector3ToStruct(position);
    }
    return record;
}

using BoneFitting = AssetsTest;

TEST_F(BoneFitting, EachSliderAddsItsShareOfTheWayToAnExtreme) {
    const BoneMapperTool mapper(Record({{"x.Leg_Length_Pos", {0, 3, 0}},
                                        {"x.Leg_Length_Neg", {0, 0.5f, 0}},
                                        {"x.Body_Size_Nor", {0, 1, 0}},
                                        {"x.Head_Size_Neg", {0, 1, -4}},
                                        {"x.Head_Size_Pos", {0, 1, 4}}}));
    // A slider is neutral at 0.5 and its share is twice the distance from there. Leg 0.75 goes
    // half the way from y 1 to 3, which gives 2; 0.25 goes half the way from 1 to 0.5, which gives
    // 0.75. Values are held to 0 and 1, and an unknown slider adds nothing.
    const std::tuple<float, float, Vec3> cases[] = {{0.5f, 0.5f, {0, 1, 0}},
                                                    {0.75f, 0.5f, {0, 2, 0}},
                                                    {0.25f, 0.5f, {0, 0.75f, 0}},
                                                    {1, 0, {0, 3, -4}},
                                                    {-2, 7, {0, 0.5f, 4}}};
    for (const auto& [leg, head, expected] : cases) {
        const BodyScales scales{{"Leg_Length", leg}, {"Head_Size", head}, {"Unknown", 1}};
        EXPECT_THAT(mapper.CalculatePosition("Hair1", scales), IsNear(expected)) << leg << ", " << head;
    }
    // A start that is passed in replaces the neutral position: half the way from x 2 to 0 is 1.
    EXPECT_THAT(mapper.CalculatePosition("Hair1", {2, 3, 0}, {{"Leg_Length", 0.75f}}), IsNear(Vec3{1, 3, 0}));
}

TEST_F(BoneFitting, FaultyRecordsAreRefusedOrReported) {
    // Refused are a record without a neutral variant and one whose variant name has no prefix.
    EXPECT_THROW(BoneMapperTool(Record({{"x.Leg_Length_Pos", kUp}})), Error);
    EXPECT_THROW(BoneMapperTool(Record({{"Body_Size_Nor", kUp}})), Error);

    // Leg_Length has no Neg variant, so even at 1 it leaves the bone in its neutral place. That is
    // one error; the unknown bone Hair2, which comes out at zero, is the other.
    const BoneMapperTool mapper(Record({{"x.Body_Size_Nor", kUp}, {"x.Leg_Length_Pos", kOne}}));
    EXPECT_EQ(mapper.CalculatePosition("Hair1", {{"Leg_Length", 1}}), kUp);
    EXPECT_EQ(mapper.CalculatePosition("Hair2", {}), kZero);
    EXPECT_EQ(TakeErrors().size(), 2u);
}

TEST_F(BoneFitting, ABoneGoesToTheMiddleOfItsShapedVerticesAndLeavesThemInPlace) {
    const Ref<SceneObject> door = Door("door");
    SkinnedMeshRenderer& leaf = *door->GetComponentInChildren<SkinnedMeshRenderer>();
    leaf.mesh->AddBlendShape({"Lift", {{100, std::vector(leaf.mesh->positions.size(), kUp), {}, {}}}});
    // Beyond the shape's single frame at 100, yet the bone is expected just 1 higher.
    leaf.SetBlendShapeWeight(0, 150);
    door->GetTransform().SetPosition({3, 0, 0});
    const Vec3 centre = leaf.WorldBounds().Center();

    KuvoMeshUtils::BoneVertices vertices;
    // The order matters: the vertices are gathered in their present shape, the bones go to the
    // middle of them, and the bind poses are renewed last, or the moved bones would carry the mesh
    // along.
    KuvoMeshUtils::CalculateCurVertices(leaf, vertices);
    KuvoMeshUtils::UpdateBonePos(door->GetTransform(), vertices);
    KuvoMeshUtils::ResetBindposes(leaf);
    EXPECT_THAT(leaf.bones[0]->Position(), IsNear(Vec3{3, 1, 0}));
    EXPECT_THAT(leaf.WorldBounds().Center(), IsNear(centre));
}

}  // namespace
}  // namespace Kuvo3
