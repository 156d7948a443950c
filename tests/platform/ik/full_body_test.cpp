/*
 * Checks FullBodyIk and the components that work with it by placing targets, running frames and
 * measuring where the bones end up. The fixture keeps one figure and one solver, and its helpers
 * read whichever figure is current, so a test may switch to another. With no iterations a hand's
 * target leaves the torso alone, and with some the torso follows. Because solved poses persist
 * unless a test turns fixTransforms on, a frame starts from what the last one left, and the order
 * of drags matters.
 */
#include "platform/ik/biped_ik.h"
#include "platform/ik/head_effector.h"
#include "platform/ik/shoulder_rotator.h"
#include "platform/rendering/renderer.h"
#include "support/runtime_test.h"
#include "support/test_skeleton.h"

namespace platform {
namespace {

using enum HumanBone;

class FullBody : public RuntimeTest {
protected:
    /// Set up for posing by hand: no iterations, and solved poses persist.
    void MakeFigure(const SkeletonOptions& options = {.oddAxes = true, .twistBones = true}) {
        // A second call only points the two members at a new figure and solver. Nothing here
        // removes the first pair.
        figure = MakeTestSkeleton(options);
        ik = AddSolver();
    }

    Ref<FullBodyIk> AddSolver() {
        const Ref<FullBodyIk> solver = figure->GetObject().AddComponent<FullBodyIk>();
        solver->SetReferences(BipedReferences::Detect(figure->GetTransform()));
        solver->iterations = 0;
        solver->fixTransforms = false;
        return solver;
    }

    void SetUp() override { MakeFigure(); }

    static Ref<Transform> Handle(Vec3 position, Quat rotation = {}) {
        // The object outlives the reference that Create returns, so its transform may be handed
        // on.
        Transform& handle = SceneObject::Create()->GetTransform();
        handle.SetWorldPose({position, rotation});
        return handle;
    }

    Transform& Bone(HumanBone bone) { return *figure->GetBone(bone); }
    Vec3 Where(HumanBone bone) { return Bone(bone).Position(); }

    /// One frame of a drag, which starts from the limb's default state.
    void Drag(LimbId limb, Vec3 position) {
        // LimbId::LeftArm and the others are added to the number of LeftHand, so both enums must
        // list the limbs in the same order.
        IkEffector& effector = ik->effectors[static_cast<int>(EffectorId::LeftHand) + static_cast<int>(limb)];
        effector.position = position;
        effector.positionWeight = 1;
        // Without this the limb would start from the last drag's result, as fixTransforms is off.
        // The effector keeps its weight, so a limb dragged earlier is still pulled in later
        // frames.
        ik->Mapping(limb).FixTransforms();
        RunFrames();
    }

    /// The direction in which an elbow or a knee sticks out.
    Vec3 SideOf(HumanBone tip) {
        const HumanBone middle = ParentBone(tip), root = ParentBone(middle);
        // Taking away the part along the line from root to tip leaves the sideways part. For a
        // straight limb that is zero and has no direction, so callers must have the limb bent.
        return Normalize(ProjectOnPlane(Where(middle) - Where(root), Where(tip) - Where(root)));
    }

    std::vector<Placement> LocalPose() {
        std::vector<Placement> pose;
        // Every human bone must exist on the figure, as Bone does not check. The tests compare the
        // result with ==, which allows no rounding.
        for (const HumanBone bone : kHumanBones) pose.push_back(Bone(bone).Local());
        return pose;
    }

    void PlantFeet() {
        for (const EffectorId foot : {EffectorId::LeftFoot, EffectorId::RightFoot}) {
            // Only weights are set. The feet are held where their effectors already are, which is
            // at the feet as long as nobody has moved them.
            ik->Effector(foot).positionWeight = ik->Effector(foot).rotationWeight = 1;
        }
    }

    Ref<Animator> figure;
    Ref<FullBodyIk> ik;
};

TEST_F(FullBody, ALimbReachesEveryReachableTargetAndBendsTowardsItsGoal) {
    // A shifted and tilted figure shows up any mixing of local and world space.
    figure->GetTransform().SetLocal({{1, 0, 2}, Quat::Euler(20, 130, 5)});
    const Vec3 root = Where(LeftUpperArm);
    const Ref<Transform> goal = ik->Bend(LimbId::LeftArm).bendGoal = Handle(root);
    ik->Bend(LimbId::LeftArm).weight = 1;
    std::mt19937 random(1);
    for (int i = 0; i <= 1000; ++i) {
        // The arm's bones are 0.28 and 0.25 long. The distance runs from 0.03, their difference,
        // where the arm is folded, to 0.53, their sum, where it is straight.
        const Vec3 direction = RandomRotation(random) * kForward, target = root + direction * (0.03f + 0.0005f * i);
        const Vec3 side = Quat::AngleAxis(RandomVector(random).x * 180, direction) * AnyPerpendicular(direction);
        // The part along the limb does not count for the bend, so the goal's offset from the line
        // of the limb is purely the expected side.
        goal->SetPosition(root + direction * 0.2f + side * 0.1f);
        Drag(LimbId::LeftArm, target);
        ASSERT_THAT(Where(LeftHand), IsNear(target, 1e-4f));
        ASSERT_NEAR(Distance(Where(LeftLowerArm), root), 0.28f, 1e-5f);
        ASSERT_NEAR(Distance(Where(LeftLowerArm), target), 0.25f, 1e-4f);
        if (i > 10 && i < 990) {  // Folded or stretched, a limb has no side.
            ASSERT_THAT(SideOf(LeftHand), IsNear(side, 1e-2f));
        }
    }
}

TEST_F(FullBody, AnElbowNeitherFlipsNorJumpsThroughFullStretchOrAcrossTheChest) {
    const Vec3 root = Where(LeftUpperArm);
    Vec3 elbow = Where(LeftLowerArm);
    Quat upperArm = Bone(LeftUpperArm).Rotation();
    for (int step = 0; step <= 3000; ++step) {
        // The reach swings between 0.3 and 0.6 more than twice, passing the arm's full length of
        // 0.53 each way. Meanwhile the direction turns by 0.08 * 3000 = 240 degrees.
        const float reach = 0.45f + 0.15f * std::cos(0.005f * step);
        Drag(LimbId::LeftArm, root + Quat::Euler(0, 0.08f * step, 0.002f * step) * kLeft * reach);
        // Each step is compared with the one before, so the elbow may travel far in all but may
        // not jump.
        ASSERT_THAT(Where(LeftLowerArm), IsNear(elbow, 0.02f)) << step;
        ASSERT_THAT(Bone(LeftUpperArm).Rotation(), IsNear(upperArm, 4)) << step;
        elbow = Where(LeftLowerArm);
        upperArm = Bone(LeftUpperArm).Rotation();
    }
}

TEST_F(FullBody, CirclingAHandDoesNotWindTheElbowRound) {
    const auto circle = [&](int degrees) {
        // The hand keeps a distance of about 0.35 from the shoulder, well within reach, so the
        // elbow is bent all the way round.
        Drag(LimbId::LeftArm, Where(LeftUpperArm) + Quat::AngleAxis(degrees, kLeft) * Vec3{-0.25f, 0.25f, 0});
    };
    circle(0);
    const Vec3 elbow = Where(LeftLowerArm);
    // Two full turns in small steps end where they began. A side that was carried along from step
    // to step would have wound up by then.
    for (int degrees = 5; degrees <= 720; degrees += 5) circle(degrees);
    EXPECT_THAT(Where(LeftLowerArm), IsNear(elbow));
}

TEST_F(FullBody, KneesBendForwardAndElbowsBackOnACrookedModel) {
    Bone(LeftLowerLeg).Rotate(Quat::Euler(-2, 0, 2), Space::World);
    // Makes the crooked knee the default pose. Otherwise Drag would put the straight one back.
    ik->Initiate();
    const std::vector<Placement> before = LocalPose();
    // With the goal at the knee and the target at the foot, the limb is already solved, so no bone
    // may change by even a rounding error.
    ik->Bend(LimbId::LeftLeg).bendGoal = Handle(Where(LeftLowerLeg));
    ik->Bend(LimbId::LeftLeg).weight = 1;
    Drag(LimbId::LeftLeg, Where(LeftFoot));
    EXPECT_TRUE(LocalPose() == before) << "Taking hold of a limb must not move it";

    // Without a goal the solver chooses the side itself, and the crook in the knee must not
    // mislead it.
    ik->Bend(LimbId::LeftLeg).bendGoal = nullptr;
    Drag(LimbId::LeftLeg, Where(LeftUpperLeg) + kDown * 0.6f);
    Drag(LimbId::RightArm, Where(RightUpperArm) + kRight * 0.3f);
    EXPECT_THAT(SideOf(LeftFoot), IsNear(kForward, 0.01f));
    EXPECT_THAT(SideOf(RightHand), IsNear(kBack, 0.01f));
}

TEST_F(FullBody, ALimbKeepsTheSideToWhichItLastBent) {
    BendConstraint& bend = ik->Bend(LimbId::LeftArm);
    const Vec3 root = Where(LeftUpperArm), near = root + kLeft * 0.3f;
    bend.bendGoal = Handle(near + kUp);
    bend.weight = 1;
    Drag(LimbId::LeftArm, near);
    bend.bendGoal = nullptr;
    // The target is out of reach, so the arm is stretched and shows no side. Initiate then reads
    // this straight pose, and the side from before must survive that.
    Drag(LimbId::LeftArm, root + kLeft);
    ik->Initiate();
    Drag(LimbId::LeftArm, near);
    EXPECT_THAT(SideOf(LeftHand), IsNear(kUp, 1e-3f));

    // Turned by hand, and nobody tells the solver.
    Bone(LeftUpperArm).Rotate(Quat::AngleAxis(90, kRight), Space::World);
    Drag(LimbId::LeftArm, near);
    // A quarter turn about the right axis carries up to forward, so the remembered side has to
    // turn with the upper arm.
    EXPECT_THAT(SideOf(LeftHand), IsNear(kForward, 1e-3f));
}

TEST_F(FullBody, AGuideAimsAStraightLimbWithoutMovingIt) {
    const std::vector<Placement> before = LocalPose();
    BendConstraint& bend = ik->Bend(LimbId::LeftArm);
    // At this weight the solver does not move the arm, but it must still note the side on which
    // the goal lies.
    ik->Mapping(LimbId::LeftArm).weight = 0;
    bend.bendGoal = Handle(Where(LeftLowerArm) + kDown * 0.2f);
    bend.weight = 1;
    RunFrames(3);
    bend.bendGoal = nullptr;
    bend.Initiate();
    bend.weight = 0;
    // The target is far from the hand, which shows that the mapping's weight alone keeps the arm
    // still.
    Drag(LimbId::LeftArm, kZero);
    EXPECT_TRUE(LocalPose() == before);

    ik->Mapping(LimbId::LeftArm).weight = 1;
    Drag(LimbId::LeftArm, Where(LeftUpperArm) + kLeft * 0.3f);
    // The goal is long gone and the arm was straight throughout, so down can only come from what
    // was noted while it was there.
    EXPECT_THAT(SideOf(LeftHand), IsNear(kDown, 1e-3f));
}

TEST_F(FullBody, FeetStayPlantedWhileTheBodyMovesAndTurns) {
    const Ref<BipedIk> biped = figure->GetObject().AddComponent<BipedIk>();
    biped->SetReferences(ik->References());
    biped->fixTransforms = false;
    const Pose hips = Bone(Hips).WorldPose(), foot = Bone(LeftFoot).WorldPose();
    const Quat spine = Bone(Spine).LocalRotation();
    // Two solvers share one handle. BipedIk turns the pelvis to it and FullBodyIk moves the body
    // to it, so neither may undo the other's part.
    const Ref<Transform> handle = biped->pelvis.target = ik->Effector(EffectorId::Body).target = Handle(kZero);
    biped->pelvis.rotationWeight = ik->Effector(EffectorId::Body).positionWeight = 1;
    // These two effectors stay at their starting places. Without iterations they must not hold
    // back the hips.
    ik->Effector(EffectorId::LeftThigh).positionWeight = ik->Effector(EffectorId::RightShoulder).positionWeight = 1;
    PlantFeet();
    for (int step = 10; step <= 50; ++step) {
        // Computed from the first pose each time, so no error adds up. At step 50 the hips are 0.5
        // lower and have turned by 25 and 20 degrees.
        handle->SetWorldPose({hips.position + Vec3{0.003f, -0.01f, -0.002f} * step,
                              Quat::Euler(0.5f * step, 0.4f * step, 0) * hips.rotation});
        ik->Mapping(LimbId::LeftLeg).FixTransforms();
        RunFrames();
        ASSERT_THAT(Where(Hips), IsNear(handle->Position()));
        ASSERT_THAT(Bone(Hips).Rotation(), IsNear(handle->Rotation()));
        ASSERT_THAT(Where(LeftFoot), IsNear(foot.position));
        ASSERT_THAT(Bone(LeftFoot).Rotation(), IsNear(foot.rotation));
        ASSERT_GT(SideOf(LeftFoot).z, 0.7f);
    }
    // The upper body rides on the hips, and its own joints are not touched at all.
    EXPECT_EQ(Bone(Spine).LocalRotation(), spine);

    // With the spine taken off the hips, they swing under a chest that stays.
    const Vec3 head = Where(Head);
    Bone(Spine).SetParent(figure->GetTransform());
    ik->FixTransforms();
    // Turning the handle about the spine's position moves the hips as well as tilting them, so
    // they hang from that point.
    handle->RotateAround(Where(Spine), kForward, 20);
    RunFrames();
    EXPECT_THAT(Where(Head), IsNear(head));
    EXPECT_THAT(Where(LeftFoot), IsNear(foot.position));
}

TEST_F(FullBody, AHeldPoseNeverDrifts) {
    std::mt19937 random(4);
    for (const HumanBone bone : kHumanBones) Bone(bone).Rotate(Quat::Euler(RandomVector(random) * 40));
    // A second solver works on the same bones, and the two must not push each other's results
    // about.
    AddSolver()->iterations = 4;
    ik->Bend(LimbId::LeftLeg).bendGoal = Handle(kLeft);
    ik->Bend(LimbId::LeftLeg).weight = 1;
    const std::vector<Placement> before = LocalPose();
    RunFrames(100);
    EXPECT_TRUE(LocalPose() == before);

    // Nor when the targets are handles that follow the bones.
    for (IkEffector& effector : ik->effectors) {
        // The handle sits under one that is moved and tilted, so its world pose is rounded on each
        // way through local space. That is why the check at the end allows a small difference.
        effector.target = SceneObject::Create("handle", Handle({1, 2, 3}, Quat::Euler(4, 5, 6)))->GetTransform();
        effector.positionWeight = effector.rotationWeight = 1;
    }
    ik->Bend(LimbId::LeftLeg).bendGoal->SetPosition(Where(LeftLowerLeg));
    for (int frame = 0; frame < 500; ++frame) {
        // Bones follow handles and handles follow bones, so any bias in the solver would grow over
        // the 500 frames.
        for (IkEffector& effector : ik->effectors) effector.target->SetWorldPose(effector.Bone()->WorldPose());
        RunFrames();
    }
    for (int i = 0; const Placement& now : LocalPose()) EXPECT_THAT(now.rotation, IsNear(before[i++].rotation, 0.002f));
}

TEST_F(FullBody, FixingTransformsRestoresAttachedChainsWhichSolveAheadOfTheArms) {
    const Ref<ChainIk> spine = Bone(Spine).GetObject().AddComponent<ChainIk>();
    for (const HumanBone bone : {Spine, Chest, Neck, Head}) spine->AddBone(Bone(bone));
    // The chain does not restore itself, so the restored pose at the end is the work of the solver
    // it is attached to.
    spine->fixTransforms = false;
    ik->AttachChain(spine);
    const std::vector<Placement> before = LocalPose();
    spine->position += Vec3{-0.1f, -0.03f, 0.1f};
    // Taken before the chain moves. Bending the spine carries the shoulder away, so the hand can
    // be back here only if the arm is solved after the chain.
    const Vec3 hand = Where(LeftHand);
    Drag(LimbId::LeftArm, hand);
    EXPECT_THAT(Where(Head), IsNear(spine->position, 0.03f));
    EXPECT_THAT(Where(LeftHand), IsNear(hand));
    ik->FixTransforms();
    EXPECT_TRUE(LocalPose() == before);
}

TEST_F(FullBody, HalfTheWeightGoesHalfWayInEveryFrameWhileTransformsAreFixed) {
    const Vec3 rest = Where(LeftFoot);
    ik->fixTransforms = true;
    ik->Effector(EffectorId::LeftFoot).position = rest + kUp * 0.4f;
    ik->Effector(EffectorId::LeftFoot).positionWeight = 0.5f;
    RunFrames(5);
    // Half of 0.4 is 0.2. Each frame begins at rest, so five frames give the same as one. Were
    // each to begin where the last ended, the foot would rise to nearly 0.39.
    EXPECT_THAT(Where(LeftFoot), IsNear(rest + kUp * 0.2f));
    ik->weight = 0;
    RunFrames();
    EXPECT_THAT(Where(LeftFoot), IsNear(rest + kUp * 0.2f)) << "A solver that is switched off leaves its pose";
}

TEST_F(FullBody, APoseThatIsSolvedAnewInEveryFrameIsNotDrawnAgain) {
    const auto skin = figure->GetObject().AddComponent<SkinnedMeshRenderer>();
    for (const HumanBone bone : kHumanBones) skin->bones.push_back(figure->GetBone(bone));
    ik->fixTransforms = true;
    ik->Bend(LimbId::LeftArm).bendGoal = Handle({-0.6f, 1, -0.4f});
    ik->Bend(LimbId::LeftArm).weight = 1;
    for (const int iterations : {0, 4}) {
        ik->iterations = iterations;
        for (IkEffector& effector : ik->effectors) {
            // Turns the targets and draws them a tenth closer to the origin. This happens again
            // for the second number of iterations, so the pose there is a new one.
            effector.position = Quat::Euler(5, 20, 0) * effector.position * 0.9f;
            effector.positionWeight = effector.rotationWeight = 1;
        }
        // Ten frames let the pose settle. From then on the fingerprint must be identical, so even
        // a change in the last bit from frame to frame would fail.
        RunFrames(10);
        const uint64_t held = skin->ShapeFingerprint();
        for (int frame = 0; frame < 20; ++frame) {
            RunFrames();
            ASSERT_EQ(skin->ShapeFingerprint(), held) << iterations << " iterations, frame " << frame;
        }
    }
}

TEST_F(FullBody, UnevenlyScaledLimbsStillReach) {
    MakeFigure({});
    // Under an uneven scale the length of the shin changes as the knee bends, so lengths measured
    // at rest do not lead to the target.
    Bone(LeftUpperLeg).SetLocalScale({1.15f, 1, 1.15f});
    const Vec3 target = Where(LeftUpperLeg) + Vec3{-0.1f, -0.5f, 0.2f};
    Drag(LimbId::LeftLeg, target);
    EXPECT_THAT(Where(LeftFoot), IsNear(target, 1e-3f));
}

// A transform logs an error when it is given something that is not a number, and that fails the test.
TEST_F(FullBody, BadTargetsAndBonesOfNoLengthAreHarmless) {
    for (const float armScale : {1.0f, 0.0f}) {
        MakeFigure({.armScale = armScale});
        figure->GetObject().AddComponent<ShoulderRotator>();
        // The left shin gets no length, and everything under the right thigh shrinks to a point,
        // with a scale that cannot be divided out.
        Bone(LeftFoot).SetLocalPosition(kZero);
        Bone(RightUpperLeg).SetLocalScale(kZero);
        for (const int iterations : {0, 4}) {
            // The first target is the shoulder itself, which gives the arm no direction. The
            // square of 1e30 is beyond the range of a float, so a length computed from it becomes
            // infinite.
            for (const Vec3 bad : {Where(LeftUpperArm), kOne * NAN, kUp * 1e30f, Vec3{kInfinity, 0, 0}}) {
                ik->iterations = iterations;
                for (IkEffector& effector : ik->effectors) {
                    effector.position = bad;
                    // With w at 0 and x at any size this is no unit quaternion, and for some of
                    // the targets not even finite.
                    effector.rotation = {bad.x, 0, 0, 0};
                    effector.positionWeight = effector.rotationWeight = 1;
                }
                RunFrames(2);
                // A comparison with NaN is false, so this also fails for a bone that is nowhere.
                for (const HumanBone bone : kHumanBones) ASSERT_LT(Length(Where(bone)), 10) << BoneName(bone);
            }
        }
    }
    // An object with no skeleton below it is refused with an error instead of being solved.
    EXPECT_THROW(ik->SetReferences(BipedReferences::Detect(*Handle(kZero))), Error);
}

TEST_F(FullBody, ACloneSolvesItsOwnBones) {
    const Vec3 rest = Where(LeftFoot);
    ik->Effector(EffectorId::LeftFoot).position = rest + kUp * 0.3f;
    ik->Effector(EffectorId::LeftFoot).positionWeight = 1;
    // Cloned after the effector was set, so the clone has the same target, but it must apply it to
    // its own bones.
    const Ref<SceneObject> clone = figure->GetObject().Clone();
    ik->SetEnabled(false);
    RunFrames();
    // The original's solver is off, so any movement here would come from the clone's.
    EXPECT_EQ(Where(LeftFoot), rest);
    // From here the helpers look at the clone, while ik is still the solver of the original.
    figure = clone->GetComponent<Animator>();
    EXPECT_THAT(Where(LeftFoot), IsNear(rest + kUp * 0.3f));
    EXPECT_THAT(SideOf(LeftFoot), IsNear(kForward, 1e-3f));
}

TEST_F(FullBody, WithIterationsTheTorsoFollowsATrackedPerson) {
    const Ref<Animator> person = MakeTestSkeleton();
    HumanPose pose{.bodyPosition = {0.3f, 0.9f, -0.2f}, .bodyRotation = Quat::Euler(15, 60, -5), .residuals = {}};
    for (const int muscle : {0, 1, 2, 4, 5, 24, 39, 42, 48, 51}) pose.muscles[muscle] = -0.4f;
    // The person is posed once and stands still, so the figure has time to arrive.
    person->SetPose(pose);

    ik->iterations = 4;
    ik->fixTransforms = true;
    figure->GetObject().AddComponent<ShoulderRotator>();
    const auto tracked = [&](const IkEffector& effector) {
        // Finds the same human bone on the person, so the two skeletons may differ in their
        // transforms.
        return person->GetBone(figure->BoneOf(effector.Bone()))->Position();
    };
    // Easing from where the bones are, as capture does, multiplies any error of the solver by five.
    for (int frame = 0; frame < 120; ++frame) {
        for (IkEffector& effector : ik->effectors) {
            // Each frame covers a fifth of the gap. If the solver falls short by e every time, the
            // gap settles where a fifth of it equals e, which is 5 * e.
            effector.position = Lerp(effector.Bone()->Position(), tracked(effector), 0.2f);
            // The body is held at half weight, which leaves the hands and feet some say in where
            // it goes.
            effector.positionWeight = &effector == &ik->Effector(EffectorId::Body) ? 0.5f : 1;
        }
        RunFrames();
    }
    for (const IkEffector& effector : ik->effectors) {
        EXPECT_THAT(effector.Bone()->Position(), IsNear(tracked(effector), 0.03f)) << effector.Bone()->GetName();
    }
}

TEST_F(FullBody, OnlyWithIterationsDoesAHandPullTheTorso) {
    // The target is 0.15 further out than the hand of a stretched arm, so the arm cannot get there
    // alone.
    const Vec3 target = Where(LeftHand) + Vec3{-0.15f, -0.1f, 0}, head = Where(Head), foot = Where(RightFoot);
    PlantFeet();
    Drag(LimbId::LeftArm, target);
    // Without iterations the arm merely stretches towards the target, and the head does not move
    // at all.
    EXPECT_EQ(Where(Head), head);
    ik->iterations = 4;
    Drag(LimbId::LeftArm, target);
    EXPECT_THAT(Where(LeftHand), IsNear(target, 0.02f));
    EXPECT_THAT(Where(RightFoot), IsNear(foot, 0.02f));
}

TEST_F(FullBody, AShoulderRisesWithItsHandButNeverSags) {
    figure->GetObject().AddComponent<ShoulderRotator>();
    const Vec3 rest = Where(LeftUpperArm);
    // Half a unit is within the arm's length of 0.53, so the hand gets there with the shoulder at
    // rest.
    Drag(LimbId::LeftArm, rest + kDown * 0.5f);
    EXPECT_THAT(Where(LeftUpperArm), IsNear(rest));
    Drag(LimbId::LeftArm, rest + kUp * 0.5f);
    // Taken after a single frame. The pose persists from frame to frame, so a shoulder that added
    // its turn each time would climb on during the next ten.
    const Vec3 raised = Where(LeftUpperArm);
    RunFrames(10);
    EXPECT_GT(raised.y, rest.y + 0.04f);
    EXPECT_THAT(Where(LeftUpperArm), IsNear(raised));
    EXPECT_THAT(Where(LeftHand), IsNear(rest + kUp * 0.5f));
}

TEST_F(FullBody, TheHeadEffectorTurnsAndMovesTheHeadWithTheHelpOfTheSpine) {
    ik->iterations = 4;
    ik->fixTransforms = true;
    const Quat chest = Bone(Chest).Rotation();
    const Ref<Transform> handle = Handle(Where(Head), Quat::Euler(0, 60, 0) * Bone(Head).Rotation());
    const Ref<HeadEffector> effector = handle->GetObject().AddComponent<HeadEffector>();
    effector->ik = ik;
    // Rotation is tested alone first, and position joins in below.
    effector->positionWeight = 0;
    effector->bendBones = {{Bone(Spine), 0.5f}, {Bone(Chest), 0.5f}};
    int calls = 0;
    effector->afterFk.Add([&] { ++calls; });
    RunFrames(3);
    EXPECT_THAT(Bone(Head).Rotation(), IsNear(handle->Rotation()));
    // Of the 60 degrees the chest has taken 20, and the joints above it add the other 40.
    EXPECT_THAT(Bone(Chest).Rotation(), IsNear(Quat::Euler(0, 20, 0) * chest));
    // Called once a frame, however many iterations the solver makes.
    EXPECT_EQ(calls, 3);

    effector->positionWeight = 1;
    // The head now has to go down and forward, which takes the spine. Its rotation must still
    // match the handle after the spine has bent.
    handle->Translate({0, -0.05f, 0.15f}, Space::World);
    RunFrames();
    EXPECT_THAT(Where(Head), IsNear(handle->Position(), 0.03f));
    EXPECT_THAT(Bone(Head).Rotation(), IsNear(handle->Rotation()));
}

}  // namespace
}  // namespace platform
