/*
 * Drives finger muscles and eyes through the rig's controls and reads the outcome from the
 * animator's pose or the bones. Finger sliders travel as posted events, so the rig must be bound
 * to them, and a few frames must pass before the muscles are read. Gaze input goes directly to the
 * rig, as pad coordinates or as a gizmo turn, and is applied to the eyes when a frame runs. A
 * separate test checks the names in the table that links joints to controls against the enums.
 */
#include "common/vocabulary/ik_type.h"
#include "core/events/event_manager.h"
#include "support/fk_rig_test.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

using enum BonePath;
using enum FingerType;

class FingerSliders : public FkRigTest {
protected:
    FingerSliders() {
        AddFigure(kMannequin);
        // Without this the events posted by Slide would not reach the rig.
        rig->BindEvent();
    }

    // The last argument tells a whole-hand slider from a finger's own. It relies on the enum
    // order, in which the whole-hand types start at r_open_close.
    void Slide(FingerType type, float value) {
        EventManager::Post(FKComponet::CHANGE_FINGERS, type, value, type >= r_open_close);
        RunFrames(2);
    }
    float Value(std::string_view muscle) const { return Model().GetPose().muscles[FindMuscle(muscle).value()]; }
    // A pose is set as a whole, so it is read first and a single muscle changed; the others keep
    // their values.
    void SetValue(std::string_view muscle, float value) {
        HumanPose pose = Model().GetPose();
        pose.muscles[FindMuscle(muscle).value()] = value;
        Model().SetPose(pose);
    }
    Animator& Model() const { return *rig->GetComponent<Animator>(); }
};

TEST_F(FingerSliders, MoveTheirMusclesAboutTheBindPoseAndNothingElse) {
    SetValue("Left Index 2 Stretched", 0.2f);
    // Makes the current pose, with this joint at 0.2, the base that the sliders work from.
    rig->UpdateBindPose();
    // Applying a human pose involves the body as well as the fingers. A bent arm and a moved,
    // turned parent would reveal any shift of the wrist.
    Bone(LeftArm).SetLocalEulerAngles({10, 20, 60});
    rig->GetTransform().Parent()->SetWorldPose({{1, 0, 2}, Quat::Euler(0, 70, 0)});
    const Vec3 wrist = Bone(LeftHand).Position();

    Slide(l_index, 75);
    EXPECT_NEAR(Value("Left Index 2 Stretched"), 0.775f, 1e-3f);
    EXPECT_NEAR(Value("Left Middle 2 Stretched"), 0, 1e-3f);
    EXPECT_THAT(Bone(LeftHand).Position(), IsNear(wrist));
    // The flag picks between two values. False gives what the slider was set to; true gives what
    // UpdateFingerValue last read from the pose, still the middle value 50 because it has not been
    // called here.
    EXPECT_EQ(rig->GetFingerValue(l_index, false), 75);
    EXPECT_EQ(rig->GetFingerValue(l_index, true), 50);

    rig->UnBindEvent();
    // After unbinding, the posted event finds no listener in the rig, so the finger keeps its
    // 0.775.
    Slide(l_index, 0);
    EXPECT_NEAR(Value("Left Index 2 Stretched"), 0.775f, 1e-3f);
}

TEST_F(FingerSliders, OfAFingerAndOfTheWholeHandAddUpAndAreReadBack) {
    Slide(r_open_close, 30);
    Slide(r_little, 40);
    Slide(r_in_out, 75);
    // A slider at v contributes (v - 50) / 50. The hand at 30 gives -0.4 and the little finger at
    // 40 gives -0.2, together -0.6; the ring finger has the hand's -0.4 alone.
    EXPECT_NEAR(Value("Right Little 1 Stretched"), -0.6f, 1e-3f);
    EXPECT_NEAR(Value("Right Ring 1 Stretched"), -0.4f, 1e-3f);
    EXPECT_NEAR(Value("Right Index Spread"), 0.5f, 1e-3f);
    // The spread slider at 75 gives 0.5, and the thumb takes it with the opposite sign.
    EXPECT_NEAR(Value("Right Thumb Spread"), -0.5f, 1e-3f);

    // Reading back folds both sliders into one value per finger: (-0.6 + 1) * 50 = 20 for the
    // little finger, although its own slider stood at 40, and 30 for the ring finger, whose slider
    // was not touched.
    rig->UpdateFingerValue();
    EXPECT_NEAR(rig->GetFingerValue(r_little, true), 20, 0.1f);
    EXPECT_NEAR(rig->GetFingerValue(r_ring, true), 30, 0.1f);
}

TEST_F(FingerSliders, StopAtRecordedBounds) {
    SetValue("Left Ring 1 Stretched", -0.3f);
    // Records the current pose as the lower bound, so the muscle has to be set before the event is
    // posted.
    EventManager::Post(FKComponet::SAVE_FINGER_MIN);
    // Unbounded, 0 would mean -1; the recorded bound holds the finger at -0.3.
    Slide(l_ring, 0);
    // The spread was 0 when the bound was recorded and still goes down to (25 - 50) / 50 = -0.5,
    // so the bound applies to stretching and not to spreading.
    Slide(l_in_out, 25);
    EXPECT_NEAR(Value("Left Ring 1 Stretched"), -0.3f, 1e-3f);
    EXPECT_NEAR(Value("Left Ring Spread"), -0.5f, 1e-3f);
}

TEST_F(FingerSliders, HideTheHandlesWhileTheyAreDragged) {
    ShowHandles();
    EventManager::Post(FKComponet::CHANGE_FINGERS_START);
    EXPECT_FALSE(IsDrawn(LeftHandIndex1));
    EventManager::Post(FKComponet::CHANGE_FINGERS_END);
    EXPECT_TRUE(IsDrawn(LeftHandIndex1));
}

using RigTables = EngineTest;

TEST_F(RigTables, NameRealControlsForEveryJoint) {
    const auto& table = FKComponet::GetFKIKConfig();
    EXPECT_FALSE(table.contains(None));
    // Steps through the underlying integers, so the joints between Hips and LeftEye must have
    // consecutive values.
    for (auto path = Hips; path < LeftEye; path = static_cast<BonePath>(static_cast<int>(path) + 1)) {
        // Names ending in 4 are the ends of fingers and toes, which are not required to have an
        // entry.
        if (EnumName(path).ends_with('4')) continue;
        ASSERT_TRUE(table.contains(path)) << EnumName(path);
        // The table stores its controls as plain strings. Looking each up among the enum names
        // catches a misspelt one, which the compiler cannot.
        for (const std::string& name : table.at(path).iktype) EXPECT_THAT(NamesOf(IKtype{}), testing::Contains(name));
        for (const std::string& name : table.at(path).fktype) EXPECT_THAT(NamesOf(path), testing::Contains(name));
    }
    EXPECT_THAT(table.at(RightHandPincky2).iktype, testing::ElementsAre("RightHandFinger3"));
}

using Gaze = FkRigTest;

TEST_F(Gaze, ThePadTurnsBothEyesOrOne) {
    AddFigure(kBaseBody);
    RunFrames(5);
    EXPECT_THAT(Bone(LeftEye).Forward(), IsNear(kForward));

    // The pad runs from 0 to 1 with 0.5 as straight ahead, so 1.3 is held at 1 and gives the full
    // 30 degrees. Both eyes follow this one call while synchGaze is on.
    rig->SetEyeCtrlAngle(true, 1.3f, 0.5f);
    RunFrames();
    EXPECT_THAT(rig->leftEye->CstRotationOffset(), IsNear(Vec3{0, -30, 0}));
    for (const BonePath eye : {LeftEye, RightEye}) EXPECT_THAT(Bone(eye).Rotation(), IsNear(Quat::Euler(0, -30, 0)));

    rig->synchGaze = false;
    rig->SetEyeCtrlAngle(false, 0.5f, 1);
    RunFrames();
    // The top of the pad lifts the gaze by 30 degrees, and sin 30 = 0.5. The left eye keeps its
    // earlier pad position, stored as the limited 1 and not as 1.3.
    EXPECT_NEAR(Bone(RightEye).Forward().y, 0.5f, 1e-3f);
    EXPECT_THAT(rig->GetEyeCtrlAngle(true), IsNear(Vec2{1, 0.5f}));
    EXPECT_THAT(rig->GetEyeCtrlAngle(false), IsNear(Vec2{0.5f, 1}));

    rig->SetEyeCtrlPos(rig->GetEyeCtrlPos() + kRight);
    rig->ResetEyeCtrl();
    // The head turns after the reset, so identity local rotations show that the eyes go with the
    // head and do not hold a direction in the world.
    Bone(Head).SetLocalEulerAngles({10, 40, 20});
    RunFrames();
    EXPECT_THAT(Bone(LeftEye).LocalRotation(), IsNear(Quat{}));
}

TEST_F(Gaze, EyesLookUpAndAsideAlikeWhateverTheirAxes) {
    using AxisType = EyeAimCst::AxisType;
    const std::pair<AxisType, Quat> layouts[] = {
        {AxisType::Standard, {}},
        {AxisType::Vriod, Quat::Look(kUp, kForward)},
        {AxisType::MMD, Quat::Look(kLeft, kForward)},
    };
    for (const auto& [type, rest] : layouts) {
        const Ref<Animator> model = MakeTestSkeleton({.oddAxes = true});
        Transform& eye = *model->GetBone(HumanBone::LeftEye);
        // The axis type is worked out from the eye's rest rotation when the model is added, so the
        // rotation must be set before AddModel.
        eye.SetRotation(rest);
        AddModel(*model);
        EXPECT_EQ(rig->leftEye->axisType, type);
        // Turns the rig's own forward axis for this eye into a world direction. Comparing bone
        // rotations would not do, since they differ between the layouts for the same gaze.
        const auto sight = [&](float x, float y) {
            rig->SetEyeCtrlAngle(true, x, y);
            RunFrames();
            EXPECT_THAT(rig->GetEyeCtrlAngle(true), IsNear(Vec2{x, y}));
            return eye.TransformDirection(rig->leftEye->forward);
        };
        EXPECT_THAT(sight(0.5f, 0.5f), IsNear(kForward, 1e-3f));
        // 30 degrees to the side gives (-sin 30, 0, cos 30) = (-0.5, 0, 0.866); the next line has
        // the same numbers for looking up.
        EXPECT_THAT(sight(1, 0.5f), IsNear(Vec3{-0.5f, 0, 0.866f}, 1e-3f));
        EXPECT_THAT(sight(0.5f, 1), IsNear(Vec3{0, 0.5f, 0.866f}, 1e-3f));
    }
}

TEST_F(Gaze, TheGizmoTurnsAnEyeOnlyAboutItsOwnAxesAndNoFurtherThanThePad) {
    AddFigure(kBaseBody);
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.transformType = pb::Rotate;
    gizmo.nearAxis = Axis::X;
    // The pad ends at 30 degrees, so a turn by 40 about X stops there.
    rig->SetEyeCtrlAngle(true, kZero, 40);
    gizmo.rotateTranSpace = TransformSpace::Global;
    // In global space the gizmo's axes are not the eye's own, so this turn is ignored and the
    // offset stays at 30.
    rig->SetEyeCtrlAngle(true, kZero, -10);
    EXPECT_THAT(rig->rightEye->CstRotationOffset(), IsNear(Vec3{30, 0, 0}));
}

TEST_F(Gaze, AModelWithoutEyesLooksStraightAhead) {
    // One missing eye is enough to disable the gaze. The calls below must then do nothing and
    // report the centre of the pad and a zero position.
    AddModel(*MakeTestSkeleton({.without = {HumanBone::RightEye}}));
    rig->SetEyeCtrlAngle(true, 1, 1);
    rig->ResetEyeCtrl();
    EXPECT_EQ(rig->GetEyeCtrlAngle(true), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(rig->GetEyeCtrlPos(), kZero);
}

}  // namespace
}  // namespace Kuvo3
