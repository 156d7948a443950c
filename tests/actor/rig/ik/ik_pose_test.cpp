/*
 * Applies whole poses to a rig, by playing, mirroring, undoing, sliders, animated handles or a
 * reset, and checks both the resulting bones and that the solvers let go afterwards. Most tests
 * change the pose, run frames until it has settled, and compare it with a snapshot or with its
 * reflection. Solver weights are checked because a solver that is still active would override
 * later edits to the bones. The last two tests need no posed figure: one limits an object's
 * distance from a pivot, the other filters muscle values.
 */
#include "actor/rig/ik/anim_ik_ctrl.h"
#include "actor/rig/ik/ik_limiter.h"
#include "actor/rig/ik/kuvo_pose_utils.h"
#include "animation/keys/anim_com.h"
#include "common/utils/rig_maintenance.h"
#include "core/events/event_manager.h"
#include "platform/ik/full_body_ik.h"
#include "platform/input/input.h"
#include "support/ik_rig_test.h"

namespace Kuvo3 {
namespace {

using enum HumanBone;

// Mirrors across the plane x = 0, so (0.3, 1, 0.1) becomes (-0.3, 1, 0.1). This matches a mirrored
// figure only while the actor stands on that plane and faces along z.
Vec3 Reflected(Vec3 point) { return {-point.x, point.y, point.z}; }

class IkPose : public IkRigTest {
protected:
    // Runs no frames, so a caller can start several poses within one frame or begin an edit
    // straight after one.
    static void Play(IKComponent& figure, const pb::Frame& pose) {
        figure.PlayPose(pose, false, true, pb::PlayPose::Body, false, false);
    }

    void Slide(const std::string& name, float value, bool isRight) {
        EventManager::Post(IKComponent::CHANGE_FOOTGERS, name, value, isRight);
        RunFrames(2);
    }

    /// From the root of a toe to its control.
    Vec3 Toe(IKtype type) const { return Handle(type).Position() - rig->GetIK(type)->pivotObj->Position(); }
};

TEST_F(IkPose, TwoActorsPosedInOneFrameAreBothReleased) {
    StrikePose();
    const PerBone<Pose> struck = Snapshot();
    const pb::Frame pose = rig->ArchivePose(pb::SaveKuvoPose::Pose);
    const Ref<IKComponent> figures[] = {AddFigure(), AddFigure()};
    // Both poses start before any frame runs. If the release were tracked for one actor at a time,
    // the first figure would keep its solver weight.
    for (const Ref<IKComponent>& figure : figures) Play(*figure, pose);
    RunFrames(10);
    for (const Ref<IKComponent>& figure : figures) {
        Bind(figure);
        ExpectBonesAt(struck);
        EXPECT_EQ(rig->fik->weight, 0);
        // With the solver released, a rotation written to the bone must last and the hand's handle
        // must follow it.
        Bone(LeftUpperArm).Rotate(Quat::Euler(0, 0, 40));
        RunFrames();
        EXPECT_THAT(Handle(IKtype::LeftHand).Position(), IsNear(Where(LeftHand)));
    }
}

TEST_F(IkPose, ADragRightAfterAPoseIsNotCutShort) {
    // No frames are run here before the drag. The end of the pose playback must not release the
    // hand while it is being dragged.
    Play(*rig, rig->ArchivePose(pb::SaveKuvoPose::Pose));
    const Vec3 place = Where(RightHand) + Vec3{-0.3f, 0.1f, 0.1f};
    MoveTo(IKtype::RightHand, place);
    EXPECT_THAT(Where(RightHand), IsNear(place, 1e-3f));
}

TEST_F(IkPose, MaskedPartsKeepTheirRotations) {
    StrikePose();
    const pb::Frame pose = rig->ArchivePose(pb::SaveKuvoPose::Pose);
    // Local rotations are compared because the head's world rotation also depends on the torso,
    // which does take the pose.
    const Quat arm = Bone(LeftUpperArm).LocalRotation();

    Bind(AddFigure());
    Turn(IKtype::Head, {20, 0, 0});
    const Quat head = Bone(Head).LocalRotation();
    // A `poseWeight` of 0 keeps the head out of the played pose, and out of the mirror further
    // down. The 30 degree turn used there would change sign if the head were mirrored.
    rig->GetIK(IKtype::Head)->poseWeight = 0;
    Play(*rig, pose);
    RunFrames(10);
    EXPECT_THAT(Bone(Head).LocalRotation(), IsNear(head, 0.1f));
    EXPECT_THAT(Bone(LeftUpperArm).LocalRotation(), IsNear(arm, 0.1f));

    Turn(IKtype::Head, {0, 30, 0});
    const Quat turned = Bone(Head).LocalRotation();
    rig->MirrorFullbody();
    EXPECT_THAT(Bone(Head).LocalRotation(), IsNear(turned));
}

TEST_F(IkPose, AFullMirrorSwapsTheSidesAndASecondSwapsThemBack) {
    for (const char* id : {"ch_mannequin", "ch_vriod_002"}) {
        Bind(AddFigure(id));
        StrikePose();
        const PerBone<Pose> before = Snapshot();
        EventManager::Post(IKComponent::MIRROR_FULLBODY);
        RunFrames(10);
        for (const HumanBone bone : {LeftHand, RightHand, LeftFoot, LeftLowerArm, RightLowerLeg, Head}) {
            // The left hand's reflected position is looked for at the right hand, and so on for
            // each pair; the head is its own counterpart.
            EXPECT_THAT(Where(MirroredBone(bone)), IsNear(Reflected(before[bone].position), 0.002f)) << BoneName(bone);
        }
        EventManager::Post(IKComponent::MIRROR_FULLBODY);
        RunFrames(10);
        ExpectBonesAt(before);
    }
}

TEST_F(IkPose, EachMirrorIsOneStepThatUndoTakesBack) {
    const std::function<void()> mirrors[] = {
        [] { EventManager::Post(IKComponent::MIRROR_FULLBODY); },
        [] { EventManager::Post(IKComponent::MIRROR_LEFT2RIGHT, false); },
        [] { EventManager::Post(IKComponent::MIRROR_LEFT2RIGHT, true); },
    };
    StrikePose();
    for (size_t i = 0; i < std::size(mirrors); ++i) {
        SCOPED_TRACE(i);
        const PerBone<Pose> before = Snapshot();
        mirrors[i]();
        RunFrames(10);
        const PerBone<Pose> mirrored = Snapshot();
        const float moved = Length(mirrored[LeftHand].position - before[LeftHand].position) +
                            Length(mirrored[RightHand].position - before[RightHand].position);
        // Without visible movement the undo checks would pass even if no step had been recorded,
        // so the test stops here.
        ASSERT_GT(moved, 0.05f);
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        RunFrames(10);
        ExpectBonesAt(before);
        Send<pb::OperHistory>(R"({"operType": "Next"})");
        RunFrames(10);
        ExpectBonesAt(mirrored);
        // This last undo brings back the struck pose, so the next mirror does not start from the
        // result of this one.
        Send<pb::OperHistory>(R"({"operType": "Last"})");
        RunFrames(10);
    }
}

TEST_F(IkPose, AOneSidedMirrorLeavesItsSourceAlone) {
    Move(IKtype::LeftHand, {0.25f, 0.3f, 0.2f});
    Move(IKtype::LeftFoot, {0, 0.2f, 0.25f});
    const PerBone<Pose> before = Snapshot();
    // With `false` the left side is copied to the right, so the left limbs and the hips must stay
    // exactly where they were.
    EventManager::Post(IKComponent::MIRROR_LEFT2RIGHT, false);
    RunFrames(10);
    for (const HumanBone bone : {Hips, LeftHand, LeftLowerArm, LeftFoot}) {
        EXPECT_THAT(Where(bone), IsNear(before[bone].position));
        EXPECT_THAT(Where(MirroredBone(bone)), IsNear(Reflected(before[bone].position), 0.002f));
    }

    // After unbinding, the event must no longer reach the rig. The right arm is turned first, so a
    // mirror that still ran would move the left hand.
    rig->UnBindEvent();
    Bone(RightUpperArm).Rotate(Quat::Euler(0, 0, 30));
    EventManager::Post(IKComponent::MIRROR_LEFT2RIGHT, true);
    EXPECT_THAT(Where(LeftHand), IsNear(before[LeftHand].position));
}

TEST_F(IkPose, EachFootSpreadsAndCurlsItsOwnToes) {
    const Vec3 left = Toe(IKtype::LeftFootFinger0), right = Toe(IKtype::RightFootFinger0);
    Slide("开合度", 30, true);
    Slide("开合度", 30, false);
    // Heading about the vertical axis: a toe pointing to (0, 0, 1) gives 0 degrees and one
    // pointing to (1, 0, 1) gives 45. The two feet must turn by equal amounts in opposite
    // directions.
    const auto heading = [](Vec3 toe) { return ToDegrees(std::atan2(toe.x, toe.z)); };
    const float rightTurn = heading(Toe(IKtype::RightFootFinger0)) - heading(right);
    EXPECT_THAT(rightTurn, testing::AllOf(testing::Lt(-3), testing::Gt(-9.5f)));
    EXPECT_NEAR(heading(Toe(IKtype::LeftFootFinger0)) - heading(left), -rightTurn, 0.1f);

    const float height = Toe(IKtype::LeftFootFinger2).y;
    Slide("握合度", 100, false);
    const float curled = Toe(IKtype::LeftFootFinger2).y;
    EXPECT_LT(curled, height - 0.005f);
    // The slider's ends hold beyond its range.
    Slide("握合度", 150, false);
    EXPECT_NEAR(Toe(IKtype::LeftFootFinger2).y, curled, 1e-3f);
    // Values are clamped at both ends: 150 has to look like 100, and -20 like 0.
    Slide("握合度", -20, false);
    EXPECT_NEAR(Toe(IKtype::LeftFootFinger2).y, height, 1e-3f);
    Slide("握合度", 0, false);
    EXPECT_NEAR(Toe(IKtype::LeftFootFinger2).y, height, 1e-3f);
    // Values are kept for each foot separately. A slider that was never moved reports 50, its
    // middle.
    EXPECT_EQ(rig->GetDictValue("开合度", true), 30);
    EXPECT_EQ(rig->GetDictValue("脚尖", true), 50);
}

TEST_F(IkPose, FootSlidersMoveOneFootAndReturnItAtTheirMiddle) {
    // The lowered body and the shifted actor take the foot away from its rest placement, so
    // returning to the middle must restore the present pose and not the rest pose.
    Move(IKtype::Body, {0, -0.2f, 0});
    Actor().Translate({1, 0, 2}, Space::World);
    RunFrames();
    for (const char* name : {"旋转", "脚后跟", "脚尖", "脚背"}) {
        SCOPED_TRACE(name);
        const PerBone<Pose> before = Snapshot();
        Slide(name, 60, true);
        EXPECT_GT(Angle(Bone(RightFoot).Rotation(), before[RightFoot].rotation), 3);
        EXPECT_THAT(Where(Hips), IsNear(before[Hips].position));
        EXPECT_THAT(Where(LeftToes), IsNear(before[LeftToes].position));
        // 50 is the neutral value. Going back to it also gives the next slider an unchanged start.
        Slide(name, 50, true);
        ExpectBonesAt(before, 1);
    }
}

TEST_F(IkPose, ASliderHoldsTheFootUntilThePointerLifts) {
    const ChainIk& toe = *rig->GetIK(IKtype::LeftFootFinger0)->ccd;
    Input::FeedTouch(0, TouchPhase::Began, {10, 10});
    RunFrames();
    Slide("握合度", 40, false);
    // The toe's chain stays at full weight while the pointer is down, although the slider has
    // already been set, and drops to 0 only after the touch has ended.
    EXPECT_EQ(toe.weight, 1);
    Input::FeedTouch(0, TouchPhase::Ended, {10, 10});
    RunFrames(2);
    EXPECT_EQ(toe.weight, 0);
}

TEST_F(IkPose, AnAnimatedHandleHandsItsPoseOverToTheRig) {
    AnimCom& animation = *Actor().GetObject().GetOrAddComponent<AnimCom>();
    animation.animateik = rig->GetObject().AddComponent<FullBodyIk>();
    animation.animateik->fixTransforms = false;
    animation.animateik->iterations = 0;
    animation.animateik->SetReferences(rig->bipedReferences);
    AnimIkCtrl& keyed = *SceneObject::Create("foot", Actor())->AddComponent<AnimIkCtrl>();
    keyed.ikType = IKtype::LeftFoot;
    keyed.targetBone = Bone(LeftFoot);
    keyed.linkIK = rig->GetIK(IKtype::LeftFoot);
    keyed.linkIK->poseWeight = 0;
    keyed.Init(animation);

    keyed.isPlaying = true;
    const Vec3 place = Where(LeftFoot) + Vec3{0, 0.3f, 0.2f};
    keyed.GetTransform().SetPosition(place);
    bool isDone = false;
    // The animated object sits at a new place that the rig's handle does not know yet. The reset
    // passes that place to the handle and reports through the callback, so `isDone` must outlive
    // the frames run below.
    KuvoUtils::ResetAnimationIKFK(Actor(), [&] { isDone = true; });
    RunFrames(10);
    EXPECT_TRUE(isDone);
    EXPECT_FALSE(rig->HasLimit());
    EXPECT_THAT(Handle(IKtype::LeftFoot).Position(), IsNear(place, 1e-3f));

    // With playback off the direction reverses: dragging the rig's handle now has to carry the
    // animated object along by the same 0.1.
    keyed.isPlaying = false;
    Move(IKtype::LeftFoot, {0, 0.1f, 0});
    EXPECT_THAT(keyed.GetTransform().Position(), IsNear(place + Vec3{0, 0.1f, 0}, 1e-3f));

    rig->MirrorFullbody();
    RunFrames(10);
    // The right foot takes over the reflected place plus the 0.1 from the drag, while the raised
    // left foot comes down in exchange.
    EXPECT_THAT(Where(RightFoot), IsNear(Reflected(place) + Vec3{0, 0.1f, 0}, 1e-3f));
    EXPECT_LT(Where(LeftFoot).y, 0.1f);
}

TEST_F(IkPose, TheTPoseRestoresEveryRotationAndOnRequestTheHips) {
    const PerBone<Pose> rest = Snapshot();
    StrikePose();
    ASSERT_TRUE(KuvoUtils::ForceToTPose(*rig->animator, /*resetHipsPosition=*/false));
    // Without the hips option only rotations are restored, so the hips stay 0.2 below rest, where
    // the struck pose left them. The second call lifts them back.
    EXPECT_NEAR(Where(Hips).y, rest[Hips].position.y - 0.2f, 1e-3f);
    KuvoUtils::ForceToTPose(*rig->animator, /*resetHipsPosition=*/true);
    RunFrames(2);
    ExpectBonesAt(rest);
}

TEST_F(IkPose, ALimiterKeepsItsObjectWithinReach) {
    IKLimiter& limiter = *SceneObject::Create()->AddComponent<IKLimiter>();
    limiter.pivot = SceneObject::Create()->GetTransform();
    limiter.isUse = limiter.hasMin = true;
    limiter.UpdateValue(1, 2);
    // With the pivot at the origin and a range from 1 to 2, an object at 0.5 is pushed out to 1,
    // one at 1.5 is left alone and one at 7 is pulled in to 2, each along its own direction.
    for (const auto& [from, to] : {std::pair{0.5f, 1.0f}, {1.5f, 1.5f}, {7.0f, 2.0f}}) {
        limiter.GetTransform().SetPosition(kUp * from);
        RunFrames();
        EXPECT_THAT(limiter.GetTransform().Position(), IsNear(kUp * to));
    }
}

TEST(HandPoseFilter, CopiesTheMusclesOfThatHandAlone) {
    HumanPose pose, palm, arm;
    pose.muscles.fill(1);
    // The last argument, not the function's name, decides the side and extent: `RightPalm` copies
    // from the right hand down, and `LeftHand` copies the whole arm from the left shoulder.
    KuvoPoseUtils::FilterLeftHandPose(pose, palm, pb::PlayPose::RightPalm);
    KuvoPoseUtils::FilterLeftHandPose(pose, arm, pb::PlayPose::LeftHand);
    // Climbs from the bone through its parents until it meets the root; `LastBone` marks the end
    // of the chain, so an unrelated bone gives false.
    const auto hangsOn = [](HumanBone bone, HumanBone root) {
        while (bone != root && bone != LastBone) bone = ParentBone(bone);
        return bone == root;
    };
    for (int i = 0; i < kMuscleCount; ++i) {
        const Muscle& muscle = Muscles()[i];
        // Comparing both sides as booleans catches a muscle that was left out as well as one
        // copied from elsewhere.
        EXPECT_EQ(palm.muscles[i] == 1, hangsOn(muscle.bone, RightHand)) << muscle.name;
        EXPECT_EQ(arm.muscles[i] == 1, hangsOn(muscle.bone, LeftShoulder)) << muscle.name;
    }
}

}  // namespace
}  // namespace Kuvo3
