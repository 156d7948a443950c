/*
 * Takes poses out of one actor as a pb::Frame, either straight from the rig or through a saved
 * file, and plays them on the same or another actor. Results are read back from bone transforms,
 * IK controls or spawned props, so the tests depend on what a frame does and not on how it is
 * applied. Frames written out as JSON show how the special node paths and the order of nodes are
 * treated. The last test needs no actor, since it queries static muscle tables.
 */
#include "actor/asset/kuvo_actor.h"
#include "actor/poses/kuvo_pose_config.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "scene/props/archive_prop.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

class StoredPoses : public ActorTest {
protected:
    // Reads the rig directly, so the frame skips the request and file that SaveFile goes through.
    static pb::Frame Capture(const ArchiveActor& actor) { return actor.Rig()->ArchivePose(pb::SaveKuvoPose::Pose); }

    // An empty bone list sets no limit. A filled one confines the pose to the listed transforms,
    // as the masking test shows.
    static void Play(const ArchiveActor& actor, const pb::Frame& frame, bool isMulti = false,
                     const ActiveBones& active = {}) {
        IKComponent& rig = *actor.Rig();
        rig.kuvoActor->PlayPose(rig, frame, active, isMulti, false, pb::PlayPose::Body, false);
    }

    // The file name is fixed, so a second save within one test would write to the same path. A
    // failed save is recorded but the path is still returned, and the caller then goes on to read
    // it.
    std::string SaveFile(const ArchiveActor& actor, pb::SaveKuvoPose::OperTarget target) {
        pb::SaveKuvoPose request;
        request.set_opertarget(target);
        request.set_optindex(actor.index);
        request.set_path(dataFolder / "pose.bytes");
        EXPECT_EQ(Ask<pb::SaveKuvoPoseDone>(request).errcode(), 0);
        return request.path();
    }
};

TEST_F(StoredPoses, AFileFromOneActorPointsTheLimbsOfAnotherTheSameWay) {
    const ArchiveActor& source = AddActor();
    // Proportions, arm rest angle, bone axes and the number of spine bones all differ from the
    // source, so copying local rotations from bone to bone could not pass the comparison below.
    const ArchiveActor& other = AddSkeleton(
        "odd", {.legScale = 0.6f, .armScale = 1.4f, .armDroop = 40, .oddAxes = true, .without = {UpperChest}});
    Send(BodyPose("run", source));

    pb::LoadKuvoPose load;
    load.set_path(SaveFile(source, pb::SaveKuvoPose::Pose));
    load.set_optindex(other.index);
    EXPECT_EQ(Ask<pb::LoadKuvoPose>(load).path(), load.path());

    for (const HumanBone end :
         {LeftLowerArm, RightLowerArm, LeftHand, RightHand, LeftLowerLeg, RightLowerLeg, RightFoot}) {
        // Takes the vector from the parent joint to this one. Angle compares direction alone, so
        // legs at 0.6 and arms at 1.4 of the usual length do not count against the match.
        const auto limb = [&](const ArchiveActor& actor) {
            return Bone(actor, end).Position() - Bone(actor, ParentBone(end)).Position();
        };
        EXPECT_LT(Angle(limb(source), limb(other)), 5) << BoneName(end);
    }
    // Agreement between the two actors is not enough by itself. A hand well in front of the origin
    // shows that the running pose really arrived.
    EXPECT_GT(Bone(other, LeftHand).Position().z, 0.25f);
}

TEST_F(StoredPoses, AHandFileHoldsItsFifteenFingerBonesAlone) {
    const auto hand = ProtocalTools::ReadMsgFromFile<pb::Frame>(SaveFile(AddActor(), pb::SaveKuvoPose::LeftHand));
    // Five fingers of three bones make 15 nodes, running from thumb to little finger and from
    // proximal to distal, hence indices 0 and 14 below. The assertion stops the test before those
    // indices are used on a shorter list.
    ASSERT_EQ(hand.value().nodes_size(), 15);
    EXPECT_EQ(hand->nodes(0).path(), "LeftThumbProximal");
    EXPECT_EQ(hand->nodes(14).path(), "LeftLittleDistal");
    EXPECT_EQ(hand->sourceid(), kMannequin);
    EXPECT_FALSE(hand->has_face());
}

TEST_F(StoredPoses, RootIsInTheWorldAndMovesOnlyAFigureOfSeveral) {
    const ArchiveActor &source = AddActor(), &other = AddActor();
    Transform& holder = SceneObject::Create("holder")->GetTransform();
    source.GetTransform().SetParent(holder);
    source.GetTransform().SetLocalPosition({0, 0, 1});
    // A yaw of 90 degrees turns the source's local offset (0, 0, 1) into (1, 0, 0). Added to the
    // holder's (2, 3, 0), that puts the source at (3, 3, 0) in the world, facing right.
    holder.SetWorldPose({{2, 3, 0}, Quat::Euler(0, 90, 0)});
    const pb::Frame frame = Capture(source);

    const Transform& model = other.Rig()->GetTransform();
    // Played for a single figure, the root passes on its heading but not its place: the model
    // turns to the right and stays at the origin.
    Play(other, frame);
    EXPECT_THAT(model.Position(), IsNear(kZero));
    EXPECT_THAT(model.Forward(), IsNear(kRight));
    Play(other, frame, /*isMulti=*/true);
    // With isMulti the place is taken too, so the joints coincide in world space. That works only
    // if the frame holds the world placement and not the local (0, 0, 1).
    EXPECT_LT(Strayed(other, Joints(source)), 1e-3f);
    EXPECT_THAT(model.Position(), IsNear(Vec3{3, 3, 0}));
}

TEST_F(StoredPoses, EveryActorPosedInOneFrameNotesWhereItsFeetAre) {
    const ArchiveActor& source = AddActor();
    Send(BodyPose("run", source));
    const pb::Frame frame = Capture(source);
    const ArchiveActor &first = AddActor(), &second = AddActor();
    RunFrames(3);
    const auto noted = [](const ArchiveActor& actor) { return actor.Rig()->GetIK(IKtype::LeftFoot)->footPos(); };
    // Noted for the first actor alone. It serves as the starting value for both, because they are
    // added alike and given the same frames to settle.
    const Vec3 before = noted(first);

    // No frame runs between the two calls. Anything the actors shared for a pending foot update
    // would let the second call displace the first.
    Play(first, frame);
    Play(second, frame);
    RunSeconds(0.1);
    for (const ArchiveActor* actor : {&first, &second}) {
        EXPECT_GT(Distance(noted(*actor), before), 0.05f);
        // The noted position must equal the local position of the foot's IK control, so having
        // merely changed is not enough.
        EXPECT_THAT(noted(*actor), IsNear(actor->Rig()->GetIK(IKtype::LeftFoot)->GetTransform().LocalPosition()));
    }
}

TEST_F(StoredPoses, MaskedBonesTheJawAndTheOtherBonesOfAnotherModelAreLeftAlone) {
    const ArchiveActor &source = AddSkeleton("a"), &twin = As<ArchiveActor>(Assets().AddActor("a"));
    const ArchiveActor& stranger = AddSkeleton("b");
    // The node below the last index bone is no HumanBone, so it can travel in a frame only as an
    // extra bone of that particular model.
    const auto tip = [](const ArchiveActor& actor) { return Bone(actor, LeftIndexDistal).Child(0).LocalRotation(); };
    const Quat turn = Quat::Euler(30, 0, 0);
    for (const HumanBone bone : {Jaw, Head, Spine}) Bone(source, bone).SetLocalRotation(turn);
    Bone(source, LeftIndexDistal).Child(0).SetLocalRotation(turn);
    // The capture has to work on an actor that is switched off.
    source.GetObject().SetActive(false);
    const pb::Frame frame = Capture(source);

    // The twin is built from the same asset as the source, so the extra fingertip node is carried
    // over. The jaw is left at rest although the source's was turned by 30 degrees.
    Play(twin, frame);
    EXPECT_LT(Angle(tip(twin), turn), 0.01f);
    EXPECT_LT(Angle(Bone(twin, Jaw).LocalRotation(), {}), 0.01f);

    // Head is on the list and turns; Spine was turned in the source as well but is not listed, so
    // it keeps its rest rotation.
    Play(stranger, frame, false, std::vector<Ref<Transform>>{Bone(stranger, Hips), Bone(stranger, Head)});
    EXPECT_LT(Angle(Bone(stranger, Head).LocalRotation(), turn), 0.1f);
    EXPECT_LT(Angle(Bone(stranger, Spine).LocalRotation(), {}), 0.1f);
    EXPECT_LT(Angle(tip(stranger), {}), 0.01f);
}

TEST_F(StoredPoses, ATallBaseBodyStoresNeutralHipsWhereverItStandsAndNeverDrifts) {
    const ArchiveActor& tall = AddActor(kBaseBody);
    // The T-pose height and the current height of the hips are both 1.1, so the actor stands
    // exactly at its own neutral height.
    tall.Rig()->fk->tposeHipsWorldPosition.y = 1.1f;
    Bone(tall, Hips).SetLocalPosition({0, 1.1f, 0});
    tall.GetTransform().SetPosition({0, 5, 0});

    const pb::Frame frame = Capture(tall);
    // Neither the 1.1 of this body nor the 5 it is raised by shows up in the stored height.
    EXPECT_NEAR(frame.nodes(0).position().y(), 0.8933725f, 1e-4f);
    Play(tall, frame);
    // The second play lists the head alone. The hips must stay at 5 + 1.1 = 6.1 after both, so
    // neither the scaling back nor a masked play may add an offset.
    Play(tall, frame, false, std::vector<Ref<Transform>>{Bone(tall, Head)});
    EXPECT_NEAR(Bone(tall, Hips).Position().y, 6.1f, 1e-3f);
}

TEST_F(StoredPoses, MusclesReplaceTheBonesAfterThemAndFixedBonesAreTheActorsOwn) {
    const ArchiveActor& actor = AddSkeleton("odd", {.oddAxes = true});
    const float rest = Bone(actor, Hips).Position().y;
    // The first node is filled in afterwards because its path carries JSON of its own, whose
    // quotes would need escaping inside the literal. The Hips node behind it has z = 1, which
    // reveals whether it was played.
    const auto withMuscles = [](const std::string& json) {
        auto frame = Msg<pb::Frame>(R"({"nodes": [{}, {"path": "Hips", "rotation": {"w": 1}, "position": {"z": 1}}]})");
        frame.mutable_nodes(0)->set_path("HumanPoseInfo&" + json);
        return frame;
    };
    // The body height of 0.5 puts the hips at half their rest height. Their z stays 0, so the Hips
    // node after the muscles was passed over.
    Play(actor, withMuscles(R"({"bodyPosition": {"y": 0.5}, "muscles": [)" + Join(std::vector(95, 0), ",") + "]}"));
    EXPECT_THAT(Bone(actor, Hips).Position(), IsNear(Vec3{0, rest / 2, 0}));

    // Muscle data that cannot be parsed reports one error and does not end the pose: the Hips node
    // is now played and moves the hips forward.
    Play(actor, withMuscles("{oops"));
    EXPECT_EQ(TakeErrors().size(), 1u);
    EXPECT_GT(Bone(actor, Hips).Position().z, 1);

    // The marker comes after the Head node and still governs it. The stored identity arrives
    // exactly as written, even on a skeleton with odd axes.
    Play(actor, Msg<pb::Frame>(R"({"nodes": [{"path": "Head", "rotation": {"w": 1}}, {"path": "FixedPoseInfo&"}]})"));
    EXPECT_EQ(Bone(actor, Head).LocalRotation(), Quat{});
}

TEST_F(StoredPoses, PropsComeToTheActorAndGoWithTheNextPose) {
    Load(Cube("pro_cup"));
    const ArchiveActor& actor = AddSkeleton("a");
    actor.GetTransform().SetPosition({10, 0, 0});
    // Bone nodes hold quaternions, whereas the prop's rotation holds degrees. No prop called
    // pro_absent has been loaded, so that node must be skipped without harming the next one.
    const auto frame = Msg<pb::Frame>(R"({"nodes": [
        {"path": "Hips", "rotation": {"w": 1}}, {"path": "Root", "position": {"z": 2}, "rotation": {"w": 1}},
        {"path": "pro_absent", "scale": {"x": 1, "y": 1, "z": 1}},
        {"path": "pro_cup", "position": {"z": 3}, "rotation": {"y": 90}, "scale": {"x": 2, "y": 2, "z": 2}}]})");
    Play(actor, frame);
    // Playing the frame again must replace the cup from the first time, which leaves one prop and
    // not two.
    Play(actor, frame);

    const auto props = Ring::Get().Collect<ArchiveProp>();
    ASSERT_EQ(props.size(), 1u);
    // The prop is placed relative to Root, so its z is 3 - 2 = 1, and the actor adds 10 in x.
    // Scaled by 2 and turned by 90 degrees, forward becomes (2, 0, 0), which gives (12, 0, 1).
    EXPECT_THAT(props[0]->GetTransform().TransformPoint(kForward), IsNear(Vec3{12, 0, 1}));
}

TEST(PoseConfig, FilesEveryMuscleUnderOneOf32Bones) {
    EXPECT_EQ(KuvoPoseConfig::RouDic().size(), 32u);
    // The eye muscles are filed under the head, with no entries of their own for the eyes.
    EXPECT_EQ(KuvoPoseConfig::GetRouList(Head).back(), "Right Eye In-Out");
    // The last finger bone lists the muscles of its whole finger, in the order of the muscle
    // table, where the spread follows the first stretch.
    EXPECT_THAT(KuvoPoseConfig::GetRouList(LeftMiddleDistal),
                testing::ElementsAre("Left Middle 1 Stretched", "Left Middle Spread", "Left Middle 2 Stretched",
                                     "Left Middle 3 Stretched"));
    // A bone without muscles yields an empty list.
    EXPECT_TRUE(KuvoPoseConfig::GetRouList(Hips).empty());
}

}  // namespace
}  // namespace Kuvo3
