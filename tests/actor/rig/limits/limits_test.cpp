/*
 * Checks that a joint's limits let it turn the way a person can and stop it the other way. A table
 * of one-way movements becomes a rotation for each listed bone and its mirrored twin. Two tests
 * put the same rotations to the limits on the joints and to the rig's channel ranges, so the two
 * must agree. The other tests cover changed limit records, clamped Euler angles and a rotation
 * display driven by a key.
 */
#include "actor/rig/limits/fk_limit.h"
#include "actor/rig/limits/limit_joint_angle.h"
#include "actor/rig/limits/rotation_display.h"
#include "platform/ik/rotation_limit.h"
#include "platform/input/input.h"
#include "support/fk_rig_test.h"

namespace Kuvo3 {
namespace {

using enum BonePath;
using JointLimits = FkRigTest;

/// A movement of a joint of the left side or the centre line, which a person can make one way but not the other.
struct Movement {
    BonePath bone;
    Vec3 from, to;
    float degrees;
};

constexpr Movement kOneWayMovements[] = {
    {Spine, kUp, kForward, 40},         {LeftShoulder, kLeft, kUp, 35},        {LeftArm, kLeft, kForward, 85},
    {LeftForeArm, kLeft, kForward, 80}, {LeftUpLeg, kDown, kForward, 80},      {LeftUpLeg, kDown, kLeft, 60},
    {LeftLeg, kDown, kBack, 80},        {LeftFoot, kForward, kDown, 50},       {LeftToeBase, kForward, kUp, 55},
    {LeftHandIndex1, kLeft, kDown, 80}, {LeftHandThumb3, kForward, kLeft, 70},
};

/// Calls `check(bone, possible turn)` for those of both sides.
void ForEachMovement(const auto& check) {
    for (const auto& [bone, from, to, degrees] : kOneWayMovements) {
        // Negating x in both directions keeps the x part of their cross product and negates y and
        // z. So a knee bends about the same axis on both sides, while a leg raised sideways turns
        // the opposite way. Spine has no "Left" in its name, so it is its own twin and is checked
        // twice.
        const Vec3 mirror{-1, 1, 1};
        const BonePath twin = TryParseEnum<BonePath>(ReplaceAll(EnumName(bone), "Left", "Right")).value();
        SCOPED_TRACE(EnumName(bone));
        check(bone, Quat::AngleAxis(degrees, Cross(from, to)));
        SCOPED_TRACE(EnumName(twin));
        check(twin, Quat::AngleAxis(degrees, Cross(from * mirror, to * mirror)));
    }
}

TEST_F(JointLimits, InstalledLimitsLetTheMannequinBendOnlyAsAPersonCan) {
    Send(pb::LoadKuvoScene());
    Await(pb::Command::LoadKuvoSceneFinished);
    AddFigure(kMannequin);
    EXPECT_EQ(LimitJointAngle::GetBoneLimitInfo().size(), 83u);
    for (const BonePath knee : {LeftLeg, RightLeg}) Bone(knee).SetLocalEulerAngles({5, 0, 0});

    ForEachMovement([&](BonePath path, Quat turn) {
        const Ref<LimitJointAngle> joint = Bone(path).GetObject().AddComponent<LimitJointAngle>();
        joint->InitInfo(path);
        const Quat rest = joint->originalLocalRotation;
        EXPECT_LT(Angle(joint->limitScript->Limited(rest * turn), rest * turn), 5);
        EXPECT_GT(Angle(joint->limitScript->Limited(rest * Inverse(turn)), rest * Inverse(turn)), 5);
    });
}

TEST_F(JointLimits, TheChannelRangesAgreeWithThem) {
    AddFigure(kMannequin);
    ForEachMovement([&](BonePath path, Quat turn) {
        const BoneLimitData& limit = *rig->GetBoneLimit(path);
        const Bounds allowed{{limit.x_min, limit.y_min, limit.z_min}, {limit.x_max, limit.y_max, limit.z_max}};
        // Each listed turn is about one coordinate axis, so axis times degrees can be held against
        // the Euler ranges: a knee gives (80, 0, 0), and its reverse (-80, 0, 0).
        const auto [degrees, axis] = ToAngleAxis(turn);
        EXPECT_TRUE(allowed.Contains(axis * degrees));
        EXPECT_FALSE(allowed.Contains(axis * -degrees));
    });
    EXPECT_EQ(rig->GetBoneLimit(Hips), nullptr);
}

TEST_F(JointLimits, AChangedRecordReachesALimitWhenItIsUpdated) {
    Transform& elbow = AddNode("elbow", nullptr);
    const Ref<LimitJointAngle> joint = elbow.GetObject().AddComponent<LimitJointAngle>();
    joint->InitInfo(LeftHandIndex4);
    EXPECT_FALSE(joint->limitScript);
    joint->InitInfo(LeftForeArm);
    for (const BonePath path : {LeftForeArm, Hips, LeftEye}) LimitJointAngle::SetBoneLimitInfo(path, {0, 20});
    EXPECT_EQ(LimitJointAngle::GetBoneLimitInfo().at(Hips).leftLimit, 90);
    EXPECT_FALSE(LimitJointAngle::GetBoneLimitInfo().contains(LeftEye));

    joint->UpdateInfo();
    // The 60 degrees must come back as 20, the upper end of the changed record.
    elbow.SetLocalEulerAngles({0, 60, 0});
    joint->UpdateLimit();
    EXPECT_THAT(elbow.LocalRotation(), IsNear(Quat::Euler(0, 20, 0)));
}

TEST_F(JointLimits, AnFKLimitClampsTheAnglesAsAPersonReadsThem) {
    Transform& bone = AddNode("bone", nullptr);
    bone.SetLocalEulerAngles({45, 10, 170});
    EXPECT_EQ(FKLimit::OutputInpectorEulers(bone), (Vec3{135, 10, 170}));

    const Ref<FKLimit> limit = bone.GetObject().AddComponent<FKLimit>();
    limit->x_pan = limit->y_pan = limit->z_pan = {-40, 50};
    // 300 counts as -60 and is raised to -40, and 100 is cut to 50.
    bone.SetLocalEulerAngles({300, 100, 20.3f});
    RunFrames();
    EXPECT_THAT(bone.LocalRotation(), IsNear(Quat::Euler(-40, 50, 20)));

    // 350 is 20 degrees below 10 going round the circle, so it goes to the lower end and not to
    // 40.
    EXPECT_EQ(FKLimit::ClampAngle(350, 10, 40), 10);
    EXPECT_EQ(FKLimit::ClampAngle(100, 10, 40), 40);
    EXPECT_EQ(FKLimit::ClampAngle(300, 200, 340), 300);
}

TEST_F(JointLimits, ARotationDisplayReadsOnBeyondAQuarterTurn) {
    const Ref<RotationDisplay> display = SceneObject::Create()->AddComponent<RotationDisplay>();
    display->Axis = kRight;
    display->Amount = 17;
    RunFrames(3);
    Input::FeedKey(Key::O, true);
    // Ten frames of 17 degrees make 170, so the three frames before the key was down must add
    // nothing.
    RunFrames(10);
    EXPECT_THAT(display->CurrentEuler, IsNear(Vec3{170, 0, 0}, 0.01f));
    EXPECT_THAT(display->GetTransform().Rotation(), IsNear(Quat::Euler(170, 0, 0)));
}

}  // namespace
}  // namespace Kuvo3
