/*
 * Loads actors and asks them what their packages supplied: the kind, the markers, the face and
 * slider tables, and the limits of joints and fingers. One test reads the base body; the other
 * compares a figure whose package holds limit items with an imported one that has none. A model's
 * joint limits count from LoadLimit until UnloadLimit.
 */
#include "actor/asset/kuvo_actor.h"

#include "actor/editing/diy_cf.h"
#include "actor/face/face_shape_mapping.h"
#include "actor/poses/pose_component.h"
#include "actor/rig/ai/ai_bones.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using ActorPackage = ActorTest;

TEST_F(ActorPackage, TheBaseBodyBringsItsKindItsMarkersAndItsTables) {
    const ArchiveActor& body = AddActor(kBaseBody);
    EXPECT_EQ(body.GetActorType(), ActorType::Vriod);
    EXPECT_TRUE(body.GetComponentInChildren<PoseComponent>());
    EXPECT_TRUE(body.GetComponentInChildren<AIBones>()->faceRoot);
    EXPECT_EQ(body.Rig()->kuvoActor->GetFaceShapeMapping()->faceConfigs.back().second.blendShapeType,
              FaceShapeType::TongueOut);
    EXPECT_EQ(Resources::Load<AIFaceProfile>("AI/AIFaceProfile")->aiFaceList.front(), "Neutral");
    EXPECT_EQ(DiyCf::GetSliderNames(pb::Body, ActorType::Vriod).at("身体_&_脚大小").front(), "Foot_Size_Pos");
    EXPECT_EQ(DiyCf::GetDppts(pb::Default).size(), 40u);
}

TEST_F(ActorPackage, LimitsComeFromThePackageOrElseFromTheEngine) {
    Load(Figure("own", {.without = {HumanBone::UpperChest}}), [](PackageWriter& package) {
        // Two of these three are reported: Tail matches no bone path, and Spine2 is a path whose
        // joint is lacking, since the figure has no upper chest. The lower-case leftleg passes
        // without an error.
        const auto limits = Msg<pb::ArchiveNode>(
            R"({"tranInfo": {"childs": [{"pathName": "Tail"}, {"pathName": "Spine2"}, {"pathName": "leftleg"}]}})");
        package.AddText("ActorLimit.bytes", limits.SerializeAsString());
        package.AddText("FingerLimit.json", R"({"cfs": [{"path": "LeftHandPincky2", "axis": [0, 0, 1], "max": 70}]})");
    });
    const ArchiveActor& own = As<ArchiveActor>(Assets().AddActor("own"));
    KuvoActor& model = *own.Rig()->kuvoActor;
    model.LoadLimit();
    EXPECT_TRUE(model.IsLimit());
    EXPECT_THAT(TakeErrors(), testing::ElementsAre("Parse BonePath None: Tail", "Cant Find FK : Spine2"));
    EXPECT_EQ(model.GetFingerLimit(Bone(own, HumanBone::LeftLittleIntermediate))->max, 70);
    // The package's own finger table is not filled up from the engine's: a finger that it leaves
    // out has no limit.
    EXPECT_FALSE(model.GetFingerLimit(Bone(own, HumanBone::LeftRingIntermediate)));

    const ArchiveActor& imported = As<ArchiveActor>(Assets().AddActorWithGameObject(*Figure("imported"), "imported"));
    KuvoActor& bare = *imported.Rig()->kuvoActor;
    bare.LoadLimit();
    EXPECT_TRUE(bare.IsLimit());
    bare.UnloadLimit();
    EXPECT_FALSE(bare.IsLimit());
    // Without a table in the package the same finger does have a limit, and UnloadLimit does not
    // take it away.
    EXPECT_TRUE(bare.GetFingerLimit(Bone(imported, HumanBone::LeftRingIntermediate)));
}

}  // namespace
}  // namespace Kuvo3
