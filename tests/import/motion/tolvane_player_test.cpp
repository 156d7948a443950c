#include "import/motion/tolvane_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "import/motion/mapper_templates.h"
#include "motion_files.h"
#include "platform/assets/resources.h"
#include "platform/humanoid/avatar.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

using namespace test;
using enum HumanBone;

/// The MMD mapper rig, straight-legged in T-pose at the origin, with its player.
class MotionPlayer : public EngineTest {
protected:
    MotionPlayer() {
        rig = Resources::Instantiate(kMMDMapperTemplate);
        player = rig->GetComponent<TolvanePlayer>();
        animator = rig->GetComponent<Animator>();
    }

    /// Writes the motion and sets it up, stopped, as the conversion does.
    void Load(const Motion& motion) {
        const auto file = dataFolder.Path() / "motion.vmd";
        WriteFile(file, WriteMotion(motion));
        player->Play(std::make_shared<VMDReader>(file));
        player->Stop();
    }

    Vec3 At(HumanBone bone) const { return animator->GetBone(bone)->Position(); }

    /// A face under the rig with the one morph "あ", as an MMD figure carries its morphs.
    Ref<SkinnedMeshRenderer> AddFace() {
        const auto mesh = MakeShared<Mesh>();
        mesh->positions = {kZero};
        mesh->AddBlendShape({"あ", {{100, {kUp}, {}, {}}}});
        const Ref<SkinnedMeshRenderer> face =
            SceneObject::Create("Face", rig->GetTransform())->AddComponent<SkinnedMeshRenderer>();
        face->mesh = mesh;
        return face;
    }

    /// Every bone's world pose, to compare two ways of reaching one frame.
    std::vector<Pose> Bones() const {
        std::vector<Pose> poses;
        for (const HumanBone bone : kHumanBones) {
            if (const Ref<Transform> t = animator->GetBone(bone)) poses.push_back(t->WorldPose());
        }
        return poses;
    }

    Ref<SceneObject> rig;
    Ref<TolvanePlayer> player;
    Ref<Animator> animator;
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, std::string_view what) {
    EXPECT_LT(Length(actual - expected), tolerance)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") against (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

TEST_F(MotionPlayer, SetsUpInTheRestAPoseWithTheArmsLowered) {
    Load({.bones = {{"センター", 10, {0, -2, 0}}}});
    EXPECT_TRUE(player->IsEnd());
    EXPECT_EQ(player->GetVMDReader()->FrameCount, 10);
    const Vec3 arm = At(LeftLowerArm) - At(LeftUpperArm);
    EXPECT_NEAR(std::atan2(-arm.y, -arm.x) * 57.29578f, 30, 0.01) << "the left arm hangs 30 degrees";
    EXPECT_LT(At(RightLowerArm).y, At(RightUpperArm).y);
}

TEST_F(MotionPlayer, LowersTheCentreWhileFootIKKeepsTheFeetWhereTheyStood) {
    Load({.bones = {{"センター", 10, {0, -2, 0}}}});
    const Vec3 hips = At(Hips), leftFoot = At(LeftFoot), rightFoot = At(RightFoot);

    player->JumpToFrame(10);
    EXPECT_NEAR(At(Hips).y, hips.y - 0.16f, 1e-4);
    ExpectNear(At(LeftFoot), leftFoot, 0.01f, "left foot");
    ExpectNear(At(RightFoot), rightFoot, 0.01f, "right foot");
    for (const HumanBone knee : {LeftLowerLeg, RightLowerLeg}) {
        EXPECT_GT(At(knee).z, 0.05f) << BoneName(knee) << " bends forward";
    }
}

TEST_F(MotionPlayer, ShowsAFrameTheSameWayFromBeforeAndFromAfter) {
    const Quat nod = Quat::Euler(30, 0, 0), turn = Quat::Euler(0, 40, 10);
    Load({
        .bones = {{"センター", 0, {0, 0, 0}},
                  {"センター", 10, {0, -2, 0}},
                  {"首", 0, {}, {}},
                  {"首", 40, {}, nod},
                  {"頭", 0, {}, {}},
                  {"頭", 40, {}, turn},
                  {"左足ＩＫ", 0, {0, 0, 1}},
                  {"左足ＩＫ", 40, {0, 1, 2}},
                  {"左つま先ＩＫ", 0, {0, 0, 0}},
                  {"左つま先ＩＫ", 40, {0, 5, 5}}},
        // Both switched off before frame 10: the toe tilts the foot by its key only while its IK is on.
        .iks = {{5, {{"左足ＩＫ", false}, {"左つま先ＩＫ", false}}},
                {30, {{"左足ＩＫ", true}, {"左つま先ＩＫ", true}}}},
    });
    for (int f = 0; f <= 10; ++f) player->JumpToFrame(f);
    const std::vector<Pose> forwards = Bones();
    for (int f = 40; f >= 20; --f) player->JumpToFrame(f);
    player->JumpToFrame(10);
    const std::vector<Pose> backwards = Bones();

    ASSERT_EQ(forwards.size(), backwards.size());
    for (size_t i = 0; i < forwards.size(); ++i) {
        ExpectNear(backwards[i].position, forwards[i].position, 1e-4f, "bone position");
        EXPECT_LT(Angle(backwards[i].rotation, forwards[i].rotation), 0.01f) << "bone " << i;
    }
}

// A file may key one bone twice on one frame; the later key stands, as it does for faces, however the frame is reached.
TEST_F(MotionPlayer, OfTwoKeysOnOneFrameTheLaterStandsWhetherTheFrameIsSteppedToOrJumpedTo) {
    const Quat up = Quat::Euler(0, 0, 40), down = Quat::Euler(0, 0, -40);
    const Ref<Transform> arm = animator->GetBone(LeftUpperArm);
    Load({.bones = {{"左腕", 0, {}, {}}, {"左腕", 10, {}, down}, {"左腕", 20, {}, {}}}});
    std::vector<Quat> once;
    for (const int f : {10, 15}) {
        player->JumpToFrame(f);
        once.push_back(arm->LocalRotation());
    }
    Load({.bones = {{"左腕", 0, {}, {}}, {"左腕", 10, {}, up}, {"左腕", 10, {}, down}, {"左腕", 20, {}, {}}}});

    for (const int f : {10, 15}) {
        player->JumpToFrame(f);
        EXPECT_LT(Angle(arm->LocalRotation(), once[f == 15]), 0.01f) << "frame " << f << " jumped to";
    }
    for (int f = 0; f <= 15; ++f) {
        player->JumpToFrame(f);
        if (f == 10 || f == 15) {
            EXPECT_LT(Angle(arm->LocalRotation(), once[f == 15]), 0.01f) << "frame " << f << " stepped to";
        }
    }
}

TEST_F(MotionPlayer, SwitchedOffFootIKLeavesTheLegToItsKeys) {
    Load({.bones = {{"センター", 10, {0, -2, 0}}}, .iks = {{0, {{"左足ＩＫ", false}}}}});
    const Vec3 leftFoot = At(LeftFoot), rightFoot = At(RightFoot);
    player->JumpToFrame(10);
    EXPECT_NEAR(At(LeftFoot).y, leftFoot.y - 0.16f, 1e-3) << "the left leg sinks with the body";
    ExpectNear(At(RightFoot), rightFoot, 0.01f, "right foot");
}

// A foot IK key moves the foot as a centre key of the same place moves the hips, and turns it as an ankle key of the
// same rotation does with the IK off.
TEST_F(MotionPlayer, FootIKKeysPlaceAndTurnTheFootInTheMotionsOwnAxes) {
    const Vec3 place{1, 2, -1};
    const Quat pitch = Quat::Euler(40, 0, 0);
    Load({.bones = {{"センター", 0, {0, 0, 0}}}});
    const Vec3 hips = At(Hips), leftFoot = At(LeftFoot), rightFoot = At(RightFoot);
    const Vec3 toe = At(LeftToes) - At(LeftFoot);

    Load({.bones = {{"センター", 0, place}}, .iks = {{0, {{"左足ＩＫ", false}, {"右足ＩＫ", false}}}}});
    player->JumpToFrame(0);
    const Vec3 shift = At(Hips) - hips;
    EXPECT_NEAR(Length(shift), 0.08f * Length(place), 1e-4f);
    Load({.bones = {{"左足首", 0, {}, pitch}}, .iks = {{0, {{"左足ＩＫ", false}, {"左つま先ＩＫ", false}}}}});
    player->JumpToFrame(0);
    const Vec3 ankleTurned = At(LeftToes) - At(LeftFoot);
    EXPECT_NEAR(Angle(toe, ankleTurned), 40, 0.5f);

    Load({.bones = {{"センター", 0, {0, 0, 0}}, {"左足ＩＫ", 0, place, pitch}}});
    player->JumpToFrame(0);
    ExpectNear(At(LeftFoot), leftFoot + shift, 0.005f, "the left foot reaches its target");
    ExpectNear(At(RightFoot), rightFoot, 0.005f, "the right foot stays");
    ExpectNear(At(LeftToes) - At(LeftFoot), ankleTurned, 0.005f, "the toe points as the key turns it");
}

// Knees that rest bent, as on many figures: a still dance leaves the legs as they stand, and a foot IK key still takes
// the foot onto its target. The knees stand 4 cm forward with the feet back under the hips, a bend of about 11°.
TEST_F(MotionPlayer, LegsThatRestBentStandStillAndReachTheirTargets) {
    for (const auto& [knee, foot] : {std::pair{LeftLowerLeg, LeftFoot}, std::pair{RightLowerLeg, RightFoot}}) {
        Transform& kneeBone = *animator->GetBone(knee);
        kneeBone.SetPosition(kneeBone.Position() + 0.04f * kForward);
        Transform& footBone = *animator->GetBone(foot);
        footBone.SetPosition(footBone.Position() - 0.04f * kForward);
    }
    animator->SetAvatar(Avatar::Build(rig->GetTransform()));
    const Transform& parentOfAll = *animator->GetBone(Hips)->Parent();
    const Vec3 leftFoot = parentOfAll.InverseTransformPoint(At(LeftFoot));
    const Vec3 rightFoot = At(RightFoot);

    Load({.bones = {{"センター", 0, {0, 0, 0}}, {"センター", 10, {0, 0, 0}}}});
    const std::vector<Pose> rest = Bones();
    for (const int f : {0, 5, 10, 4}) {
        // Last, the figure is made half as big once the dance is on, and stands as it did, half as big.
        if (f == 4) rig->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        player->JumpToFrame(f);
        const std::vector<Pose> still = Bones();
        ASSERT_EQ(still.size(), rest.size());
        for (size_t i = 0; i < rest.size(); ++i) {
            ExpectNear(still[i].position, (f == 4 ? 0.5f : 1.0f) * rest[i].position, 1e-4f, "bone position");
            EXPECT_LT(Angle(still[i].rotation, rest[i].rotation), 0.05f) << "frame " << f << ", bone " << i;
        }
    }

    rig->GetTransform().SetLocalScale({1, 1, 1});
    // Raised and forward, and a little raised, aside and forward, both within reach; and down, past the leg's full
    // length.
    for (const Vec3 place : {Vec3{0, 3, -2}, Vec3{1, 1, -3}, Vec3{0, -4, 0}}) {
        SCOPED_TRACE(place.y);
        Load({.bones = {{"センター", 0, {0, 0, 0}}, {"左足ＩＫ", 0, place}}});
        player->JumpToFrame(0);
        const Vec3 target =
            leftFoot + 0.08f * player->GetVMDReader()->GetBoneKeyFrame(TolvanePlayer::BoneNames::左足ＩＫ, 0)->Position;
        const Vec3 foot = parentOfAll.InverseTransformPoint(At(LeftFoot));
        const Vec3 hip = parentOfAll.InverseTransformPoint(At(LeftUpperLeg));
        if (place.y < 0) {
            ExpectNear(Normalize(foot - hip), Normalize(target - hip), 1e-3f, "the stretched leg points at its target");
            EXPECT_NEAR(Angle(At(LeftLowerLeg) - At(LeftUpperLeg), At(LeftFoot) - At(LeftLowerLeg)), 0, 0.05f)
                << "the knee straightens";
        } else {
            ExpectNear(foot, target, 1e-3f, "the left foot reaches its target");
            EXPECT_GT(parentOfAll.InverseTransformPoint(At(LeftLowerLeg)).z, (hip.z + foot.z) / 2)
                << "the knee bends forward";
        }
        ExpectNear(At(RightFoot), rightFoot, 1e-4f, "the right foot stays");
    }
}

// The foot IK bone hangs under the parent of all: its place and turn are the figure's own, whether the person turned
// the figure before the dance was put on or after, or the dance turns it by its parent of all; and the foot stays on
// its target while the dance spins the body above it by the centre. The legs rest splayed, so that the thigh's own
// slant enters the solve.
TEST_F(MotionPlayer, FootIKKeysHoldInTheFiguresOwnAxesHoweverItIsTurned) {
    enum class Turned { Not, BeforePlay, AfterPlay, ByParentOfAll, ByCentre };
    const Quat turn = Quat::Euler(0, 150, 0);
    Vec3 unturnedFoot;
    for (const Turned turned :
         {Turned::Not, Turned::BeforePlay, Turned::AfterPlay, Turned::ByParentOfAll, Turned::ByCentre}) {
        SCOPED_TRACE(static_cast<int>(turned));
        rig->DestroyNow();
        rig = Resources::Instantiate(kMMDMapperTemplate);
        player = rig->GetComponent<TolvanePlayer>();
        animator = rig->GetComponent<Animator>();
        animator->GetBone(LeftUpperLeg)->Rotate(Quat::AngleAxis(8, kForward), Space::World);
        animator->GetBone(RightUpperLeg)->Rotate(Quat::AngleAxis(-8, kForward), Space::World);
        animator->SetAvatar(Avatar::Build(rig->GetTransform()));
        const Transform& parentOfAll = *animator->GetBone(Hips)->Parent();
        const Vec3 restFoot = parentOfAll.InverseTransformPoint(At(LeftFoot));
        const Vec3 restToe = Normalize(parentOfAll.InverseTransformDirection(At(LeftToes) - At(LeftFoot)));

        if (turned == Turned::BeforePlay) rig->GetTransform().SetRotation(turn);
        Load({.bones = {{"センター", 0, {0, 0, 0}, turned == Turned::ByCentre ? turn : Quat{}},
                        {"左足ＩＫ", 0, {1, 1, -2}, Quat::Euler(30, 40, 15)},
                        {"全ての親", 0, {}, turned == Turned::ByParentOfAll ? turn : Quat{}}}});
        if (turned == Turned::AfterPlay) rig->GetTransform().SetRotation(turn);
        player->JumpToFrame(0);

        const VMD::BoneKeyFrame& key = *player->GetVMDReader()->GetBoneKeyFrame(TolvanePlayer::BoneNames::左足ＩＫ, 0);
        const Vec3 foot = parentOfAll.InverseTransformPoint(At(LeftFoot));
        ExpectNear(foot, restFoot + 0.08f * key.Position, 1e-3f, "the left foot reaches its target");
        if (turned == Turned::Not) unturnedFoot = foot;
        ExpectNear(foot, unturnedFoot, 1e-3f, "the left foot stands where it does on the unturned figure");
        ExpectNear(Normalize(parentOfAll.InverseTransformDirection(At(LeftToes) - At(LeftFoot))),
                   key.Rotation * restToe, 0.01f, "the toe points as the key turns it");
    }
}

// The toe IK bone hangs under the foot IK bone: the toe points at it as the foot IK's turn carries it, so a dance
// that keys its toes turns them in, out or down while the foot IK holds the foot, on a figure turned round as well.
TEST_F(MotionPlayer, ToeIKKeysPointTheToesWhileFootIKHoldsTheFoot) {
    // The mapper's left toe lies 5 cm below and 12 cm in front of its ankle; the file's x and z point the other way.
    const Vec3 restToe{0, -0.05f, 0.12f};
    const Quat yaw = Quat::Euler(0, 30, 0);
    struct Case {
        Vec3 key;  // As the file holds it.
        bool toeIK;
        Vec3 aim;  // In the figure's own axes, before the foot IK's turn.
    };
    const Case cases[] = {
        {{2, 0, 0}, true, restToe + Vec3{-0.16f, 0, 0}},   // Turned in, towards the other foot.
        {{0, -1, 0}, true, restToe + Vec3{0, -0.08f, 0}},  // Pointed down.
        {{0, 0, 2}, true, restToe + Vec3{0, 0, -0.16f}},   // Pulled back past the heel.
        {{2, 0, 0}, false, restToe},                       // Switched off, the toe keeps to the foot.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key.x << " " << c.key.y << " " << c.key.z << " " << c.toeIK);
        rig->GetTransform().SetRotation(Quat::Euler(0, 150, 0));
        Load({.bones = {{"センター", 0, {0, 0, 0}}, {"左足ＩＫ", 0, {0, 1, 0}, yaw}, {"左つま先ＩＫ", 0, c.key}},
              .iks = {{0, {{"左つま先ＩＫ", c.toeIK}}}}});
        player->JumpToFrame(0);
        const Transform& parentOfAll = *animator->GetBone(Hips)->Parent();
        ExpectNear(Normalize(parentOfAll.InverseTransformDirection(At(LeftToes) - At(LeftFoot))),
                   yaw * Normalize(c.aim), 1e-3f, "the toe");
    }
}

TEST_F(MotionPlayer, ParentOfAllCarriesTheWholeBodyUnlessSwitchedOff) {
    Load({.bones = {{"全ての親", 0, {0, 0, 0}}, {"全ての親", 10, {0, 0, 10}}}});
    const Vec3 head = At(Head);
    player->JumpToFrame(10);
    ExpectNear(At(Head), head + Vec3{0, 0, -0.8f}, 1e-3f, "head moved with the parent of all");

    player->UseParentOfAll = false;
    player->Play(player->GetVMDReader());
    player->Stop();
    player->JumpToFrame(10);
    ExpectNear(At(Head), head, 1e-3f, "head stays");

    int ghosts = 0, targets = 0;
    const auto count = [&](auto& self, const Transform& node) -> void {
        ghosts += node.GetObject().name == "HipsGhost";
        targets += node.GetObject().name == "LeftFootIKTarget";
        for (const Ref<Transform>& child : node.Children()) self(self, *child);
    };
    count(count, rig->GetTransform());
    EXPECT_EQ(ghosts, 1) << "a new motion replaces the ghosts of the last";
    EXPECT_EQ(targets, 1);
}

TEST_F(MotionPlayer, PlaysToItsEndOnceOrLoops) {
    Load({.bones = {{"左腕", 0, {}, {}}, {"左腕", 6, {}, Quat::Euler(0, 0, 40)}}});
    int ends = 0;
    player->SetEndAction([&] { ++ends; });
    player->Play();
    RunFrames(30);
    EXPECT_TRUE(player->IsEnd());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(ends, 1);

    player->IsLoop = true;
    player->Play();
    RunFrames(30);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(ends, 1) << "a looping motion never ends";
}

TEST_F(MotionPlayer, AMotionOfFacesAlonePlaysThemToTheirLastKey) {
    const Ref<SkinnedMeshRenderer> face = AddFace();
    // Lip movements often come in a file of their own, which keys no bone.
    Load({.faces = {{"あ", 0, 0}, {"あ", 30, 1}}});
    int ends = 0;
    player->SetEndAction([&] { ++ends; });
    player->Play();
    // At 30 motion frames a second, 30 display frames of 1/60 s reach motion frame 15, halfway between the keys.
    RunFrames(31);
    EXPECT_NEAR(face->BlendShapeWeight(0), 50, 0.01) << "the mouth opens as the motion plays";
    RunFrames(40);
    EXPECT_GT(face->BlendShapeWeight(0), 95);
    EXPECT_TRUE(player->IsEnd());
    EXPECT_EQ(ends, 1);
}

TEST_F(MotionPlayer, ADanceWhoseFaceGoesOnAfterItsLastStepPlaysTheFaceToItsEnd) {
    const Ref<SkinnedMeshRenderer> face = AddFace();
    // The arm is up by motion frame 10; the mouth opens until frame 30.
    Load({.bones = {{"左腕", 0, {}, {}}, {"左腕", 10, {}, Quat::Euler(0, 0, 40)}},
          .faces = {{"あ", 0, 0}, {"あ", 30, 1}}});
    EXPECT_EQ(player->LastFrame(), 30);
    const Ref<Transform> arm = animator->GetBone(LeftUpperArm);
    player->JumpToFrame(10);
    const Quat raised = arm->LocalRotation();
    player->JumpToFrame(0);
    player->Play();
    // 40 display frames of 1/60 s reach motion frame 20, two thirds of the way to the open mouth.
    RunFrames(41);
    EXPECT_FALSE(player->IsEnd());
    EXPECT_NEAR(face->BlendShapeWeight(0), 200.0f / 3, 0.01) << "the face plays on after the last step";
    EXPECT_LT(Angle(arm->LocalRotation(), raised), 0.01f) << "the body holds its last pose meanwhile";
    RunFrames(30);
    EXPECT_TRUE(player->IsEnd());
    EXPECT_GT(face->BlendShapeWeight(0), 95);
}

// A figure's face, like her bones, is the new motion's: what the last motion left on it goes, and the expression that
// she had before it comes back wherever the new one keys no face.
TEST_F(MotionPlayer, ANewMotionGivesBackTheFaceThatTheLastOneLeft) {
    const Ref<SkinnedMeshRenderer> face = AddFace();
    face->SetBlendShapeWeight(0, 30);
    Load({.bones = {{"左腕", 0, {}, {}}}, .faces = {{"あ", 0, 0}, {"あ", 10, 1}}});
    player->JumpToFrame(10);
    ASSERT_NEAR(face->BlendShapeWeight(0), 100, 0.01);

    Load({.bones = {{"左腕", 0, {}, {}}, {"左腕", 10, {}, Quat::Euler(0, 0, 40)}}});
    EXPECT_NEAR(face->BlendShapeWeight(0), 30, 0.01) << "the mouth that the last motion opened";
    player->JumpToFrame(10);
    EXPECT_NEAR(face->BlendShapeWeight(0), 30, 0.01);

    Load({.bones = {{"左腕", 0, {}, {}}}, .faces = {{"あ", 0, 0.5f}}});
    player->JumpToFrame(0);
    EXPECT_NEAR(face->BlendShapeWeight(0), 50, 0.01) << "a motion that keys the face still drives it";
}

TEST_F(MotionPlayer, DisplayFramesBetweenTwoMotionFramesBlendTheirPoses) {
    Load({.bones = {{"左腕", 0, {}, {}}, {"左腕", 20, {}, Quat::Euler(0, 0, 40)}}});
    const Ref<Transform> arm = animator->GetBone(LeftUpperArm);
    const auto poseAt = [&](int frame) {
        player->JumpToFrame(frame);
        return arm->LocalRotation();
    };
    const Quat ten = poseAt(10), eleven = poseAt(11);
    ASSERT_GT(Angle(ten, eleven), 1.0f) << "the two frames must differ for the blend to show";

    // At 30 motion frames a second, two display frames of 1/60 s cover one motion frame.
    player->JumpToFrame(10);
    player->Play();
    RunFrames(1);
    EXPECT_LT(Angle(arm->LocalRotation(), ten), 0.01f) << "the first display frame shows frame 10 itself";
    RunFrames(1);
    EXPECT_LT(Angle(arm->LocalRotation(), Lerp(ten, eleven, 0.5f)), 0.01f) << "the second shows it halfway to 11";
    RunFrames(1);
    EXPECT_LT(Angle(arm->LocalRotation(), eleven), 0.01f);
    EXPECT_EQ(player->FrameNumber(), 11);
}

TEST_F(MotionPlayer, AClockAtTheLargestFrameEndsThePlay) {
    constexpr int kLast = std::numeric_limits<int>::max();
    Load({.bones = {{"センター", 0}, {"センター", kLast, {0, -2, 0}}}});
    ASSERT_EQ(player->GetVMDReader()->FrameCount, kLast);
    // Such a motion comes only from a damaged file, which the player refuses to read as a figure's motion.
    const std::shared_ptr<VMDReader> given = player->GetVMDReader();
    EXPECT_THAT([&] { player->Play(dataFolder.Path() / "motion.vmd"); },
                testing::ThrowsMessage<RefusedMotion>(testing::HasSubstr("longer than the 54000 frames")));
    EXPECT_EQ(player->GetVMDReader(), given);
    // The float clock rounds this frame up to 2^31, one past the largest: it reads as the last frame, never as a
    // negative one.
    player->JumpToFrame(kLast - 60);
    player->Play();
    RunFrames(3);
    EXPECT_EQ(player->FrameNumber(), kLast);
    EXPECT_TRUE(player->IsEnd());
}

TEST_F(MotionPlayer, NegativeFramesShowFrameZero) {
    Load({.bones = {{"センター", 0, {0, -1, 0}}, {"センター", 10, {0, -2, 0}}}});
    player->JumpToFrame(-5);
    EXPECT_EQ(player->FrameNumber(), 0);
    const Vec3 hips = At(Hips);
    player->JumpToFrame(0);
    ExpectNear(At(Hips), hips, 1e-5f, "hips");
}

TEST(MotionRotations, AddTheirEulerAngles) {
    using namespace TolvaneQuaternionExtentions;
    const Quat sum = PlusRotation(Quat::Euler(0, 350, 0), Quat::Euler(0, 20, 0));
    EXPECT_LT(Angle(sum, Quat::Euler(0, 10, 0)), 0.01f);
    EXPECT_LT(Angle(MinusRotation(Quat::Euler(10, 0, 0), Quat::Euler(30, 0, 0)), Quat::Euler(-20, 0, 0)), 0.01f);
}

}  // namespace
}  // namespace Kuvo3
