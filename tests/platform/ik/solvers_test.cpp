/*
 * Checks the rotation limits as plain functions, then the limits and solvers as components on a
 * test skeleton. Each test poses bones, adds a component, sets its fields, runs frames and reads
 * the bones back. Starting poses are noted before the first frame, since the solvers move those
 * same bones.
 */
#include "platform/ik/biped_ik.h"
#include "platform/ik/joint_limits.h"
#include "platform/ik/leg_ik.h"
#include "platform/ik/rotation_limit.h"
#include "support/runtime_test.h"
#include "support/test_skeleton.h"

namespace platform {
namespace {

using enum HumanBone;

class Solvers : public RuntimeTest {
protected:
    Transform& Bone(HumanBone bone) { return *figure->GetBone(bone); }

    // The bone's rotation at this moment becomes the limit's rest, so pose the bone first.
    // Disabled, the limit turns nothing itself, but a chain through the bone still obeys it.
    template <class Limit>
    Ref<Limit> AddDisabledLimit(HumanBone bone, Vec3 axis) {
        const Ref<Limit> limit = Bone(bone).GetObject().AddComponent<Limit>();
        limit->SetEnabled(false);
        limit->axis = axis;
        return limit;
    }

    // With fixTransforms off, each frame goes on from the pose the last one left, so even one
    // iteration a frame closes in on the target.
    Ref<ChainIk> AddArmChain() {
        const Ref<ChainIk> chain = figure->GetObject().AddComponent<ChainIk>();
        for (const HumanBone bone : {LeftUpperArm, LeftLowerArm, LeftHand}) chain->AddBone(Bone(bone), 0.5f);
        chain->fixTransforms = false;
        return chain;
    }

    Ref<Animator> figure = MakeTestSkeleton();
};

TEST(JointLimits, GiveTheNearestAllowedRotation) {
    const auto turn = Quat::AngleAxis;
    // The sides lie 45 degrees from up and the corners about 54.7, so a tilt of 70 toward a side
    // stops at 45, while 50 toward a corner passes.
    const Vec3 square[] = {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}};
    // Keys run round the axis and values cap the swing there: forward may tip 10 degrees toward
    // up, 20 toward left and 40 toward right. The end values agree because 0 and 360 are one
    // direction.
    const Curve curve{{0, 10}, {90, 20}, {180, 30}, {270, 40}, {360, 10}};
    // A hinge takes the bound that is nearer the short way round: -170 is 100 from 90 but 140 from
    // -30, so it gives 90. A zero axis leaves the rotation as it was.
    const std::pair<Quat, Quat> kCases[] = {
        {LimitToCone(turn(80, kRight) * turn(-50, kUp), kUp * 3, 60, 20), turn(60, kRight) * turn(-20, kUp)},
        {LimitToCone(turn(30, kRight) * turn(10, kUp), kUp, 60, 20), turn(30, kRight) * turn(10, kUp)},
        {LimitToHinge(turn(25, kUp) * turn(40, kRight), kRight, -30, 90), turn(40, kRight)},
        {LimitToHinge(turn(-170, kRight), kRight, -30, 90), turn(90, kRight)},
        {LimitToHinge(turn(-100, kRight), kRight, -30, 90), turn(-30, kRight)},
        {LimitToPolygon(turn(70, kRight), kUp, square, 180), turn(45, kRight)},
        {LimitToPolygon(turn(50, {1, 0, 1}), kUp, square, 180), turn(50, {1, 0, 1})},
        {LimitToPolygon(turn(120, {1, 0, 1}), kUp, square, 180), Quat::FromTo(kUp, {-1, 1, 1})},
        {LimitToSpline(turn(-60, kRight), kForward, curve, 0), turn(-10, kRight)},
        {LimitToSpline(turn(-60, kUp), kForward, curve, 0), turn(-20, kUp)},
        {LimitToSpline(turn(60, kUp) * turn(30, kForward), kForward, curve, 5), turn(40, kUp) * turn(5, kForward)},
        {LimitToCone(turn(80, kOne), kZero, 0, 0), turn(80, kOne)},
        {LimitToHinge(turn(80, kOne), kZero, 0, 0), turn(80, kOne)},
    };
    for (int row = 0; const auto& [limited, expected] : kCases) EXPECT_THAT(limited, IsNear(expected)) << row++;
}

TEST_F(Solvers, AnEnabledLimitHoldsItsBoneRelativeToItsRest) {
    Bone(Neck).SetLocalEulerAngles({20, 0, 0});
    const Ref<AngleLimit> limit = AddDisabledLimit<AngleLimit>(Neck, kUp);
    Bone(Neck).SetLocalEulerAngles({80, 0, 0});
    RunFrames();
    EXPECT_THAT(Bone(Neck).LocalRotation(), IsNear(Quat::Euler(80, 0, 0)));
    // The rest is the 20 degrees the neck had when the limit was added, not the 80 it has now: the
    // allowed 45 on top give 65.
    limit->SetEnabled(true);
    RunFrames();
    EXPECT_THAT(Bone(Neck).LocalRotation(), IsNear(Quat::Euler(65, 0, 0)));
}

TEST_F(Solvers, AChainTurnsInEachFrameHoweverLaxItsTolerance) {
    const Ref<ChainIk> chain = AddArmChain();
    chain->tolerance = 1;
    chain->maxIterations = 1;
    chain->target = SceneObject::Create()->GetTransform();
    chain->target->SetPosition(Bone(LeftUpperArm).Position() + Vec3{-0.3f, -0.2f, 0.1f});
    const auto gap = [&] { return Distance(Bone(LeftHand).Position(), chain->target->Position()); };
    const float start = gap();
    RunFrames();
    // One iteration must take over 30 per cent off the gap without closing it, which leaves work
    // for the later frames.
    EXPECT_THAT(gap(), testing::AllOf(testing::Lt(start * 0.7f), testing::Gt(0.01f)));
    RunFrames(100);
    EXPECT_LT(gap(), 1e-3f);
}

TEST_F(Solvers, AChainNeverLeavesItsDisabledLimits) {
    const Ref<AngleLimit> cone = AddDisabledLimit<AngleLimit>(LeftUpperArm, kLeft);
    cone->limit = 60;
    cone->twistLimit = 0;
    AddDisabledLimit<HingeLimit>(LeftLowerArm, kForward)->min = -30;
    const Ref<ChainIk> chain = AddArmChain();
    std::mt19937 random(5);
    float widest = 0;
    for (int i = 0; i < 500; ++i) {
        // Every seventh target lies on the shoulder itself, and the tenth is not a number. Had
        // that entered the rotations, the checks below would fail, as no comparison with NaN
        // holds.
        chain->position = i == 9 ? kOne * NAN : Bone(LeftUpperArm).Position() + RandomVector(random) * (i % 7 * 0.1f);
        RunFrames();
        const Quat upper = Bone(LeftUpperArm).LocalRotation(), lower = Bone(LeftLowerArm).LocalRotation();
        widest = std::max(widest, Angle(upper, Quat{}));
        ASSERT_NEAR(upper.x, 0, 1e-4f);
        ASSERT_THAT(lower * kForward, IsNear(kForward));
        // This is the range from -30 to 90, written as 60 either side of 30. DeltaAngle first
        // turns an angle such as 330 into -30.
        ASSERT_NEAR(DeltaAngle(0, lower.EulerAngles().z), 30, 60.01f);
    }
    // The arm must really have reached the edge of its cone, or the checks above would prove
    // little.
    EXPECT_NEAR(widest, 60, 0.01f);
}

TEST_F(Solvers, TheHeelLiftsWhileTheToeStays) {
    figure = MakeTestSkeleton({.oddAxes = true});
    const Ref<LegIk> leg = figure->GetObject().AddComponent<LegIk>();
    leg->SetChain(Bone(LeftUpperLeg), Bone(LeftLowerLeg), Bone(LeftFoot), Bone(LeftToes));
    const Pose toe = Bone(LeftToes).WorldPose();
    const Vec3 ankle = Bone(LeftFoot).Position();
    // The ankle's height becomes 0.06 + 0.07 = 0.13, the same as its distance behind the toe. The
    // foot keeps its length of about 0.143, so the ankle ends about 0.101 up and 0.101 back.
    leg->heelOffset = kUp * 0.07f;
    RunFrames(5);
    // The ankle was 0.06 above and 0.13 behind the toe, so it is now at 45 degrees.
    EXPECT_THAT(Bone(LeftFoot).Position(), IsNear(toe.position + Normalize(Vec3{0, 1, -1}) * std::hypot(0.06f, 0.13f)));
    EXPECT_THAT(Bone(LeftToes).Position(), IsNear(toe.position));
    EXPECT_THAT(Bone(LeftToes).Rotation(), IsNear(toe.rotation));
    EXPECT_GT(Bone(LeftLowerLeg).Position().z, 0.05f);

    leg->heelOffset = kZero;
    RunFrames();
    EXPECT_THAT(Bone(LeftFoot).Position(), IsNear(ankle));
}

TEST_F(Solvers, HeadAndEyesLookAtTheTargetFromAnyPose) {
    figure = MakeTestSkeleton({.oddAxes = true});
    // With odd axes no fixed local axis is the face, so the local directions that point forward
    // are taken here, before the head is turned away.
    const Vec3 face = Bone(Head).InverseTransformDirection(kForward),
               gaze = Bone(LeftEye).InverseTransformDirection(kForward);
    Bone(Head).Rotate(Quat::Euler(10, -30, 0), Space::World);
    const Quat neck = Bone(Neck).Rotation();
    const Ref<LookAtIk> look = figure->GetObject().AddComponent<LookAtIk>();
    look->SetBones(figure->GetTransform(), Bone(Head), {Bone(Neck)}, {Bone(LeftEye), Bone(RightEye)});
    look->bodyWeight = 0;
    look->headWeight = 1;
    look->position = {0.5f, 2, 1};
    RunFrames(2);
    EXPECT_THAT(Bone(Head).TransformDirection(face), IsNear(Normalize(look->position - Bone(Head).Position())));
    EXPECT_THAT(Bone(LeftEye).TransformDirection(gaze), IsNear(Normalize(look->position - Bone(LeftEye).Position())));
    EXPECT_EQ(Bone(Neck).Rotation(), neck);
}

TEST_F(Solvers, TheBipedSetLeavesAloneWhatHasNoWeight) {
    const Ref<BipedIk> biped = figure->GetObject().AddComponent<BipedIk>();
    biped->SetReferences(BipedReferences::Detect(figure->GetTransform()));
    // Turned after the references were set, the chest must keep this pose, as only the right leg
    // is given a weight.
    Bone(Chest).SetLocalEulerAngles({0, 30, 0});
    const Ref<LimbSolver> leg = biped->GetLimb(LimbId::RightLeg);
    leg->weight = 1;
    leg->position += Vec3{0.1f, 0.3f, 0};
    RunFrames(2);
    EXPECT_THAT(Bone(RightFoot).Position(), IsNear(leg->position));
    EXPECT_THAT(Bone(Chest).LocalRotation(), IsNear(Quat::Euler(0, 30, 0)));
}

}  // namespace
}  // namespace platform
