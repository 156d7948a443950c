/*
 * Builds test skeletons and checks which transform BoneBinding gives to each bone path, including
 * finger tips that it makes itself, toes and a second neck joint. A path without a bone still has
 * its key, with an empty reference, so the tests can look it up with `at`. The last test reads the
 * static name tables and needs no skeleton.
 */
#include "actor/binding/bones_tools.h"

#include "support/engine_test.h"
#include "support/test_skeleton.h"

namespace Kuvo3 {
namespace {

using BoneBinding = EngineTest;

// Makes a chain of `length` joints, one below the other, and returns the topmost. Each level adds
// a plus sign to the name, so the fourth joint of toe_RING is toe_RING+++.
Ref<Transform> AddChain(Ref<Transform> parent, const std::string& name, int length) {
    const Ref<Transform> first = SceneObject::Create(name, parent)->GetTransform();
    if (length > 1) AddChain(first, name + "+", length - 1);
    return first;
}

TEST_F(BoneBinding, EveryHumanoidBoneGetsItsPathAndChildlessFingersGetTips) {
    const Ref<Animator> figure = MakeTestSkeleton({.oddAxes = true, .without = {HumanBone::RightRingDistal}});
    const auto bones = BonesTools::BoneBinding(figure->GetTransform());

    EXPECT_EQ(bones.size(), 107u);
    EXPECT_EQ(BonesTools::HumanBodyBoneMappingDic().size(), 54u);
    for (const auto& [human, path] : BonesTools::HumanBodyBoneMappingDic()) {
        EXPECT_EQ(BonesTools::GetHumanBoneType(path), human);
        if (human != HumanBone::RightRingDistal) {
            EXPECT_EQ(bones.at(path), figure->GetBone(human)) << BoneName(human);
        }
    }
    EXPECT_FALSE(bones.at(BonePath::Neck1));

    const Ref<Transform> tip = bones.at(BonePath::LeftHandIndex4);
    EXPECT_EQ(tip->GetName(), "LeftHandIndex4");
    // The tip lies 0.03 further left in world space, even though the skeleton's own axes are odd.
    EXPECT_THAT(tip->Position(), IsNear(figure->GetBone(HumanBone::LeftIndexDistal)->Position() + kLeft * 0.03f));
    // This finger lacks its last joint, so the tip that is made takes the third place and the
    // fourth stays empty.
    EXPECT_EQ(bones.at(BonePath::RightHandRing3)->GetName(), "RightHandRing3");
    EXPECT_FALSE(bones.at(BonePath::RightHandRing4));
    // A second binding finds the tip of the first one instead of making another.
    EXPECT_EQ(BonesTools::BoneBinding(figure->GetTransform()).at(BonePath::LeftHandIndex4), tip);
}

TEST_F(BoneBinding, ToesGoByNameOrElseByPlaceAndASecondNeckJointIsFound) {
    const Ref<Animator> figure = MakeTestSkeleton();
    const Ref<Transform> left = figure->GetBone(HumanBone::LeftToes), right = figure->GetBone(HumanBone::RightToes);
    AddChain(left, "toe_RING", 6);
    AddChain(left, "toeThumb", 2);
    // These names tell nothing, so the order decides: the first of the four gets the path that
    // toeThumb has on the left, the last gets the little toe's, and the ring toe goes without.
    for (const char* name : {"a", "b", "c", "d"}) AddChain(right, name, 1);
    // The head is hung below the new joint, which then stands between neck and head and is bound
    // as Neck1.
    figure->GetBone(HumanBone::Head)->SetParent(AddChain(figure->GetBone(HumanBone::Neck), "upper neck", 1));

    const auto bones = BonesTools::BoneBinding(figure->GetTransform());
    using enum BonePath;
    const std::pair<BonePath, std::string_view> expected[] = {
        {LeftFootRing4, "toe_RING+++"}, {LeftFootExtraFinger1, "toeThumb"},
        {LeftFootExtraFinger3, ""},     {RightFootExtraFinger1, "a"},
        {RightFootPincky1, "d"},        {RightFootRing1, ""},
        {Neck1, "upper neck"}};
    for (const auto& [path, name] : expected) {
        EXPECT_EQ(bones.at(path) ? bones.at(path)->GetName() : "", name) << EnumName(path);
    }
}

TEST_F(BoneBinding, AModelThatIsNoHumanoidBindsNothing) {
    Transform& box = SceneObject::Create("box")->GetTransform();
    for (const auto& [path, bone] : BonesTools::BoneBinding(box)) EXPECT_FALSE(bone);
    EXPECT_THAT(TakeErrors(), testing::Contains("匹配骨骼异常Spine1:Chest"));
    EXPECT_THROW(BonesTools::BoneBinding(box, ""), Error);
}

TEST(BoneTables, NameMotionBonesAndDrives) {
    EXPECT_EQ(BonesTools::MMDMappingDic().size(), 49u);
    EXPECT_EQ(BonesTools::MMDMappingDic().at("右薬指３"), BonePath::RightHandRing3);
    EXPECT_EQ(BonesTools::dirveBonePaths().size(), 28u);
    EXPECT_EQ(BonesTools::dirveBonePaths().at("左脚开合度").back(), BonePath::LeftFootExtraFinger4);
}

}  // namespace
}  // namespace Kuvo3
