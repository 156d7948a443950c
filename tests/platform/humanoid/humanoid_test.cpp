/*
 * Checks that human poses can be captured from one skeleton, applied to another, read as muscles
 * and stored. GetPose turns the joints of an Animator into a HumanPose, and SetPose turns it back,
 * both by way of the Avatar that maps human bones to transforms. Most tests scramble or set a pose
 * on one figure and compare joints, directions or muscles afterwards. A skeleton with unusual
 * proportions and axes is used widely, so that nothing passes merely because two figures are
 * alike.
 */
#include "platform/scene/fields.h"
#include "support/runtime_test.h"
#include "support/test_skeleton.h"

namespace platform {
namespace {

using enum HumanBone;
using testing::HasSubstr;
using Humanoid = RuntimeTest;

const SkeletonOptions kOddSkeleton{
    .legScale = 0.6f, .armScale = 1.3f, .armDroop = 40, .oddAxes = true, .twistBones = true};

void Scramble(Animator& figure, std::mt19937& random) {
    for (const HumanBone bone : kHumanBones) {
        // Bones such as the jaw may be missing from a skeleton and are skipped. The hips below
        // have no such check, so the figure must have them.
        if (const Ref<Transform> joint = figure.GetBone(bone)) joint->SetLocalRotation(RandomRotation(random));
    }
    figure.GetBone(Hips)->SetLocalPosition(RandomVector(random));
}

/// From the bone's parent joint to its own.
Vec3 DirectionTo(const Animator& figure, HumanBone bone) {
    // The parent comes from the table of human bones and not from the scene, so other transforms
    // in between do not matter. Both bones must exist on the figure.
    return Normalize(figure.GetBone(bone)->Position() - figure.GetBone(ParentBone(bone))->Position());
}

TEST(HumanBones, HaveTheNumbersAndNamesOfStoredPoses) {
    // Stored poses refer to bones by number, so these numbers must not shift. UpperChest stands
    // after the fingers, at 54, and not beside the chest.
    const std::pair<int, const char*> kBones[] = {
        {0, "Hips"},       {6, "RightFoot"},          {12, "RightShoulder"},
        {23, "Jaw"},       {24, "LeftThumbProximal"}, {53, "RightLittleDistal"},
        {54, "UpperChest"}};
    for (const auto& [number, name] : kBones) EXPECT_EQ(FindHumanBone(name), static_cast<HumanBone>(number));
    // Spaces within a name are accepted, but a difference in case, as in the next line, is not.
    EXPECT_EQ(FindHumanBone("Left Ring Intermediate"), LeftRingIntermediate);
    EXPECT_EQ(FindHumanBone("hips"), std::nullopt);
    EXPECT_EQ(ParentBone(RightIndexProximal), RightHand);

    const std::pair<int, const char*> kMuscles[] = {{0, "Spine Front-Back"},         {17, "Right Eye Down-Up"},
                                                    {26, "Left Foot Up-Down"},       {35, "Right Foot Twist In-Out"},
                                                    {55, "Left Thumb 1 Stretched"},  {76, "Right Thumb Spread"},
                                                    {94, "Right Little 3 Stretched"}};
    for (const auto& [index, name] : kMuscles) EXPECT_EQ(FindMuscle(name), index);
}

TEST_F(Humanoid, AnyPoseSurvivesCaptureAndApply) {
    const Ref<Animator> source = MakeTestSkeleton(kOddSkeleton), copy = MakeTestSkeleton(kOddSkeleton);
    // Only the source is moved, turned and doubled in size. As local values are compared, the pose
    // must not contain any of that.
    source->GetTransform().SetLocal({{3, 0, -2}, Quat::Euler(10, 70, 0), kOne * 2});
    // An inactive figure must take poses as well.
    copy->GetObject().SetActive(false);
    std::mt19937 random(1);
    for (int i = 0; i < 1000; ++i) {
        Scramble(*source, random);
        copy->SetPose(source->GetPose());
        for (const HumanBone bone : kHumanBones) {
            ASSERT_LT(Angle(copy->GetBone(bone)->LocalRotation(), source->GetBone(bone)->LocalRotation()), 0.01f);
        }
        ASSERT_THAT(copy->GetBone(Hips)->LocalPosition(), IsNear(source->GetBone(Hips)->LocalPosition()));
    }
}

TEST_F(Humanoid, LimbsPointTheSameWayOnAnotherSkeleton) {
    SkeletonOptions options = kOddSkeleton;
    // The source turns all of these bones, and the other skeleton lacks them. The joints it does
    // have must make up for that, or its limbs would point elsewhere.
    options.without = {UpperChest, Neck, LeftShoulder, Jaw};
    const Ref<Animator> source = MakeTestSkeleton(), other = MakeTestSkeleton(options);
    std::mt19937 random(2);
    for (int i = 0; i < 50; ++i) {
        Scramble(*source, random);
        other->SetPose(source->GetPose());
        for (const HumanBone bone :
             {LeftLowerArm, LeftHand, RightHand, RightLowerLeg, LeftFoot, LeftToes, LeftIndexDistal}) {
            ASSERT_THAT(DirectionTo(*other, bone), IsNear(DirectionTo(*source, bone))) << BoneName(bone);
        }
        // The position of the hips is scaled to the other body: hips 1 unit up on the source are
        // 0.652 up here. The factor belongs to these two skeletons and may have to change with
        // their proportions.
        ASSERT_THAT(other->GetBone(Hips)->Position(), IsNear(source->GetBone(Hips)->Position() * 0.652f));
    }
}

TEST_F(Humanoid, MusclesReadBackAsWrittenEvenBeyondTheirRange) {
    const Ref<Animator> figure = MakeTestSkeleton(kOddSkeleton);
    std::mt19937 random(3);
    for (int i = 0; i < 50; ++i) {
        HumanPose pose;
        for (float& muscle : pose.muscles) muscle = RandomVector(random).x * 1.15f;
        // Muscle 26 is "Left Foot Up-Down". At -2.5 it lies far beyond the usual range of -1 to 1
        // and must not be clamped.
        pose.muscles[26] = -2.5f;
        figure->SetPose(pose);
        ASSERT_THAT(figure->GetPose().muscles, testing::Pointwise(testing::FloatNear(1e-3f), pose.muscles));
    }
}

TEST_F(Humanoid, MusclesMoveTheWayTheirNamesSay) {
    // Each value brings a bone exactly onto an axis. For example -90 / 145, about -0.62, bends an
    // elbow until the forearm points forward. The bone named is the one at the far end of the part
    // that moves, so an upper arm is judged by where the lower arm begins. Left and right arms go
    // down with the same sign.
    const std::tuple<const char*, float, HumanBone, Vec3> kCases[] = {
        {"Left Arm Down-Up", -1, LeftLowerArm, kDown},
        {"Right Arm Down-Up", -1, RightLowerArm, kDown},
        {"Right Forearm Stretch", -90.0f / 145, RightHand, kForward},
        {"Left Upper Leg Front-Back", -0.75f, LeftLowerLeg, kForward},
        {"Right Lower Leg Stretch", -90.0f / 145, RightFoot, kBack},
        {"Right Index 2 Stretched", -0.9f, RightIndexDistal, kDown},
        {"Spine Front-Back", -2.25f, Chest, kForward},
    };
    const Ref<Animator> figure = MakeTestSkeleton(kOddSkeleton);
    for (const auto& [name, value, bone, direction] : kCases) {
        // A new pose for every case, so that the muscles of earlier ones do not add up.
        HumanPose pose;
        pose.muscles[FindMuscle(name).value()] = value;
        figure->SetPose(pose);
        EXPECT_THAT(DirectionTo(*figure, bone), IsNear(direction)) << name;
    }
}

TEST_F(Humanoid, ASkeletonThatWillNotDoNamesTheBoneAtFault) {
    const Ref<Animator> footless = MakeTestSkeleton({.without = {RightFoot}});
    EXPECT_FALSE(footless->IsHuman());
    // An unsuitable skeleton still gets an avatar, which keeps the reason as text. Asking for a
    // pose is what throws.
    EXPECT_THAT(footless->GetAvatar()->Problem(), HasSubstr("RightFoot"));
    EXPECT_THROW(footless->GetPose(), Error);

    BoneMap swapped;
    for (const HumanBone bone : kHumanBones) swapped.emplace_back(bone, BoneName(bone));
    // The entries are found by bone number, which relies on kHumanBones being in the order of the
    // enum. After the swap Head maps to a transform above the one for Neck.
    std::swap(swapped[static_cast<int>(Neck)].second, swapped[static_cast<int>(Head)].second);
    EXPECT_THAT(Avatar::Build(MakeTestSkeleton()->GetTransform(), swapped)->Problem(), HasSubstr("Head"));
}

TEST_F(Humanoid, BonesAreFoundInAHiddenCloneAfterRenaming) {
    const Ref<Animator> figure = MakeTestSkeleton({.without = {Jaw}});
    // The avatar was built with the old name, so looking the head up by that name in the clone
    // would fail.
    figure->GetBone(Head)->GetObject().name = "hat_Head";
    figure->SetEnabled(false);
    figure->GetObject().SetActive(false);

    const Ref<Animator> clone = figure->GetObject().Clone()->GetComponent<Animator>();
    EXPECT_EQ(clone->GetBone(Head)->GetName(), "hat_Head");
    EXPECT_TRUE(clone->GetBone(Head)->IsChildOf(clone->GetTransform()));
    EXPECT_EQ(clone->BoneOf(clone->GetBone(Head)), Head);
    // A transform of the original is no bone of the clone, and LastBone stands for "none". GetBone
    // answers a missing bone and LastBone itself with null.
    EXPECT_EQ(clone->BoneOf(figure->GetBone(Head)), LastBone);
    EXPECT_FALSE(clone->GetBone(Jaw));
    EXPECT_FALSE(clone->GetBone(LastBone));
}

TEST_F(Humanoid, AStoredAvatarPosesAsBefore) {
    const Ref<Animator> figure = MakeTestSkeleton(kOddSkeleton);
    const HumanPose before = figure->GetPose();
    const Shared<Avatar> loaded = MakeShared<Avatar>();
    Fields::Load(Fields::Save(*figure->GetAvatar()), *loaded);
    figure->SetAvatar(loaded);
    // The 55 are the human bones, numbered 0 to 54. The other five are transforms that are not
    // human bones but have to be stored with them.
    EXPECT_EQ(loaded->Skeleton().size(), 1u + 55 + 4);
    // Equal to the last bit, so saving and loading must not round any number.
    EXPECT_TRUE(figure->GetPose() == before);
}

}  // namespace
}  // namespace platform
