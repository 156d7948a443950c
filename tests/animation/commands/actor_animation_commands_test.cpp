/*
 * Checks that an actor takes the poses its keys, clips, layers and pose commands call for, and
 * keeps them through undo, deletion and a reopened scene. The tests send requests as a host would,
 * move the playhead, and sample the joints' rotations or positions. The samples are compared with
 * ones taken earlier from the same actor, or with those of a second actor, so no expected angles
 * are written down. The playhead has to be moved before a pose is set and keyed.
 */
#include <gtest/gtest.h>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "common/utils/euler_angles.h"
#include "core/world/ring.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

// The two poses list the same six bones with different angles, so each of these bones has to move
// between the keys.
const std::pair<BonePath, Vec3> kPoseA[] = {
    {BonePath::Spine, {10, 0, 5}},       {BonePath::LeftArm, {0, 20, -60}}, {BonePath::LeftForeArm, {0, -45, 0}},
    {BonePath::RightUpLeg, {-40, 0, 0}}, {BonePath::RightLeg, {50, 0, 0}},  {BonePath::Head, {0, 30, 0}},
};
const std::pair<BonePath, Vec3> kPoseB[] = {
    {BonePath::Spine, {-5, 10, 0}},      {BonePath::LeftArm, {30, 0, 70}}, {BonePath::LeftForeArm, {0, -10, 0}},
    {BonePath::RightUpLeg, {20, 10, 0}}, {BonePath::RightLeg, {10, 0, 0}}, {BonePath::Head, {-15, 0, 10}},
};

/// Actors keyed, saved and given motions through commands, as a host does.
class ActorAnimationCommands : public ActorTest {
protected:
    static void Seek(int frame) { AnimCom::Seek(static_cast<float>(frame)); }

    /// Turns the listed bones from rest and sends a key without a channel, which keys the whole body.
    void KeyPose(ArchiveActor& actor, int frame, std::span<const std::pair<BonePath, Vec3>> pose) {
        // The key request carries no frame of its own, so the playhead decides where the key
        // lands. Seeking after the pose was set could replace it with what the keys show.
        Seek(frame);
        for (const auto& [path, angles] : pose) {
            const Ref<FKBone> bone = actor.Rig()->fk->GetBone(path);
            // A failed assertion leaves only this function, before the key is sent; the calling
            // test goes on.
            ASSERT_TRUE(bone) << EnumName(path);
            bone->GetTransform().SetLocalEulerAngles(angles);
            KuvoUtils::ResetInpectorEulers(bone->GetTransform());
        }
        KeyBody(actor);
    }

    /// Puts a pose of the starter library on the actor at the frame and keys the whole body.
    void KeyLibraryPose(ArchiveActor& actor, int frame, const std::string& pose) {
        Seek(frame);
        Send(BodyPose(pose, actor));
        KeyBody(actor);
    }

    void KeyBody(const ArchiveActor& actor) {
        pb::AnimationKeyOperation key;
        key.set_index(actor.index);
        key.set_type(pb::AnimationKeyOperation::Add);
        Send(key);
    }

    static std::vector<Quat> Rotations(const ArchiveActor& actor) {
        std::vector<Quat> rotations;
        for (const HumanBone bone : kHumanBones) {
            // Bones the rig lacks are left out, so the list can be shorter than the table. Its
            // order is fixed, and lists of actors with the same skeleton therefore match place by
            // place.
            if (const Ref<Transform> joint = actor.Rig()->GetBone(bone)) rotations.push_back(joint->LocalRotation());
        }
        return rotations;
    }

    static float Furthest(const std::vector<Quat>& a, const std::vector<Quat>& b) {
        EXPECT_EQ(a.size(), b.size());
        float furthest = 0;
        // Lists of different length are reported above, and only the part they share is compared,
        // so the loop stays inside both.
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) furthest = std::max(furthest, Angle(a[i], b[i]));
        return furthest;
    }

    void Operate(const ArchiveActor& actor, pb::AnimationOperation::Opertype type, const std::string& path) {
        pb::AnimationOperation request;
        request.set_index(actor.index);
        request.set_type(type);
        request.set_clippath(path);
        Send(request);
    }
};

TEST_F(ActorAnimationCommands, TwoKeyedPosesShowAgainAlsoAfterASavedScene) {
    ArchiveActor& actor = AddActor();
    KeyLibraryPose(actor, 0, "run");
    const std::vector<Quat> first = Rotations(actor);
    KeyLibraryPose(actor, 24, "sit");
    const std::vector<Quat> second = Rotations(actor);
    // Were the two poses nearly alike, the checks below would pass even if one key were shown for
    // both.
    ASSERT_GT(Furthest(first, second), 10);

    const auto showsBoth = [&](const ArchiveActor& shown) {
        Seek(0);
        EXPECT_LT(Furthest(Rotations(shown), first), 0.1f);
        Seek(24);
        EXPECT_LT(Furthest(Rotations(shown), second), 0.1f);
    };
    showsBoth(actor);
    const int index = actor.index;
    SaveAndReopenScene();
    // Reopening builds the actors anew, so this one is found by its index and the earlier
    // reference is no longer used.
    const Ref<ArchiveActor> reloaded = Ring::Get().Find<ArchiveActor>(index);
    ASSERT_TRUE(reloaded);
    showsBoth(*reloaded);
}

TEST_F(ActorAnimationCommands, KeysTurnedIntoAClipPoseAlikeBetweenTheKeysAfterAnUndoOrAReopenedScene) {
    ArchiveActor& actor = AddActor();
    KeyLibraryPose(actor, 24, "run");
    KeyLibraryPose(actor, 48, "sit");
    // A quarter, half and three quarters of the way from key 24 to key 48, where a clip that
    // blends differently from the keys would show it.
    constexpr int kBetween[] = {30, 36, 42};
    std::vector<std::vector<Quat>> keyed;
    for (const int frame : kBetween) {
        Seek(frame);
        keyed.push_back(Rotations(actor));
    }
    const int index = actor.index;
    const auto posesAsKeyed = [&](const char* after) {
        // Looked up at each call, as undoing or reopening may have put another object in the
        // actor's place.
        const Ref<ArchiveActor> shown = Ring::Get().Find<ArchiveActor>(index);
        ASSERT_TRUE(shown);
        for (size_t i = 0; i < keyed.size(); ++i) {
            Seek(kBetween[i]);
            EXPECT_LT(Furthest(Rotations(*shown), keyed[i]), 0.1f) << after << ", frame " << kBetween[i];
        }
    };
    // The clip is made with the playhead between the keys, where the sampling left it.
    Operate(actor, pb::AnimationOperation::ToTimelineClip, "");
    posesAsKeyed("made a clip");
    Send<pb::OperHistory>(R"({"operType": "Last"})");
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    posesAsKeyed("undone and redone");
    SaveAndReopenScene();
    posesAsKeyed("reopened");
}

TEST_F(ActorAnimationCommands, APoseSentRightAfterALayerEditOfAFigureWithAClipStands) {
    ArchiveActor& actor = AddActor();
    KeyLibraryPose(actor, 0, "run");
    // Both keys hold the same pose, so the clip shows "run" at each frame and anything else must
    // come from a pose sent later.
    KeyLibraryPose(actor, 24, "run");
    Operate(actor, pb::AnimationOperation::ToTimelineClip, "");
    const auto layers = [&](const std::string& request) {
        auto message = Msg<pb::AnimationLayerOperation>(request);
        message.set_objindex(actor.index);
        Send(message);
    };
    layers(R"({"operType": "Create"})");
    Seek(12);
    RunSeconds(0.3);

    // Where the pose puts her when the figure has long had her rig back.
    layers(R"({"operType": "SetWeight", "layerIndex": 1, "operInt": 50})");
    RunSeconds(0.3);
    Send(BodyPose("sit", actor));
    RunSeconds(0.3);
    // The waits before and after each pose let the rig settle, so this is the reference for a pose
    // that met no layer edit.
    const std::vector<Vec3> sitting = Joints(actor);
    Send(BodyPose("run", actor));
    RunSeconds(0.3);
    // Makes sure that "run" is far enough from "sit" for the closeness check at the end to tell
    // them apart.
    ASSERT_GT(Strayed(actor, sitting), 0.2f);

    // The same pose kept in a file of the user's own.
    const std::string ownPose = dataFolder.Path() / "sitting.bytes";
    auto save = Msg<pb::SaveKuvoPose>(R"({"operTarget": "Pose"})");
    Send(BodyPose("sit", actor));
    RunSeconds(0.3);
    save.set_optindex(actor.index);
    save.set_path(ownPose);
    Send(save);
    auto load = Msg<pb::LoadKuvoPose>(R"({"operTarget": "Pose"})");
    load.set_optindex(actor.index);
    load.set_path(ownPose);

    // A host that sends both at once: the pose comes while the rig is being handed back.
    for (const bool own : {false, true}) {
        // Going back to "run" keeps the second round from passing on the "sit" left by the first.
        // After that the layer edit and the pose are sent with no frame between them, which is the
        // case under test.
        Send(BodyPose("run", actor));
        RunSeconds(0.3);
        layers(R"({"operType": "SetWeight", "layerIndex": 1, "operInt": 60})");
        own ? Send(load) : Send(BodyPose("sit", actor));
        RunSeconds(0.3);
        EXPECT_LT(Strayed(actor, sitting), 1e-3f) << (own ? "own pose" : "library pose");
    }
}

// The figure shows her keys again a frame after some are deleted; a pose sent in that frame comes after the delete, and
// stands.
TEST_F(ActorAnimationCommands, APoseSentRightAfterADeleteOfKeysStands) {
    ArchiveActor& actor = AddActor();
    KeyLibraryPose(actor, 0, "run");
    KeyLibraryPose(actor, 24, "run");
    Seek(12);
    RunSeconds(0.3);
    Send(BodyPose("sit", actor));
    RunSeconds(0.3);
    const std::vector<Vec3> sitting = Joints(actor);
    Send(BodyPose("run", actor));
    RunSeconds(0.3);
    ASSERT_GT(Strayed(actor, sitting), 0.2f);

    pb::AnimationKeyOperation remove;
    remove.set_index(actor.index);
    remove.set_type(pb::AnimationKeyOperation::Delete);
    // The range covers frame 24 alone, so the key at 0 remains and still holds "run". If the
    // figure showed her keys again after the pose arrived, she would be far from sitting.
    remove.set_beginframe(24);
    remove.set_endframe(24);
    Send(remove);
    Send(BodyPose("sit", actor));
    RunSeconds(0.3);
    EXPECT_LT(Strayed(actor, sitting), 1e-3f);
}

TEST_F(ActorAnimationCommands, ASavedMotionTurnsEveryBoneOfASecondActorTheSameWay) {
    const SkeletonOptions odd{.oddAxes = true};
    ArchiveActor& source = AddSkeleton("fig_source", odd);
    ArchiveActor& target = AddSkeleton("fig_target", odd);
    KeyPose(source, 0, kPoseA);
    KeyPose(source, 24, kPoseB);
    const std::string path = dataFolder.Path() / "motion.bytes";
    Operate(source, pb::AnimationOperation::SaveAnim, path);
    // Stops the test here if nothing was written, before the second actor is given the file.
    ASSERT_TRUE(std::filesystem::exists(path));

    // The playhead goes back to 0 before the clip is used, so that both actors can be compared at
    // the same frames. Frame 12 lies between the keys and also checks the blend.
    Seek(0);
    Operate(target, pb::AnimationOperation::UseClip, path);
    for (const int frame : {0, 12, 24}) {
        Seek(frame);
        EXPECT_LT(Furthest(Rotations(target), Rotations(source)), 0.1f) << frame;
    }
}

}  // namespace
}  // namespace Kuvo3
