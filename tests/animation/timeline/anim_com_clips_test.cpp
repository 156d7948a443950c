#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class ClipPaths : public ActorTest {
protected:
    ArchiveActor& actor = AddActor();
    Ref<AnimCom> animation = AnimCom::CheckAnimation(actor.GetTransform());
};

TEST_F(ClipPaths, AHumanoidBoneIsFoundByItsNameWhateverItsCase) {
    const AnimCom::HumanBoneFound hand = animation->CheckHumanBone("lefthand");
    ASSERT_TRUE(hand.found);
    EXPECT_EQ(hand.bone, Ref<Transform>(Bone(actor, HumanBone::LeftHand)));
    // The path leads from below the actor down to the bone.
    EXPECT_EQ(actor.GetTransform().Find(hand.path), hand.bone);
    EXPECT_EQ(hand.depth, std::ranges::count(hand.path, '/') + 1);

    for (const char* name : {"None", "Tail", ""}) {
        EXPECT_FALSE(animation->CheckHumanBone(name).found) << name;
    }
    EXPECT_THAT(TakeErrors(),
                ElementsAre(HasSubstr("CheckHumanBone"), HasSubstr("CheckHumanBone"), HasSubstr("CheckHumanBone")));
}

TEST_F(ClipPaths, AStoredPathNamesTheObjectItsRigOrNothing) {
    EXPECT_EQ(animation->GetTargetTransByPath("root"),
              std::pair(std::string("root"), Ref<Transform>(actor.GetTransform())));

    const Ref<Transform> rig = animation->ikCom->GetTransform();
    ASSERT_GT(rig->ChildCount(), 0);
    const Transform& control = rig->Child(0);
    // The rig's own name stands where the stored path says "ikcom_root".
    const auto [resolved, found] = animation->GetTargetTransByPath("ikcom_root/" + control.GetName());
    EXPECT_EQ(resolved, rig->GetName() + "/" + control.GetName());
    EXPECT_EQ(found, Ref<const Transform>(control));

    EXPECT_FALSE(animation->GetTargetTransByPath("no/such/bone").second);
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("no/such/bone")));
}

TEST_F(ClipPaths, AKeyButtonKeysTheValueAtTheCurrentFrame) {
    KuvoLab::AnimModel::Instance().TimeLine_Frame = 30;
    AnimationNode& node = *animation->GetNode(0, actor.GetTransform());
    animation->AddKeyEx(actor.GetTransform(), node, ANIM_CHANEL::set_drive_value, "set_drive_value&smile", "float",
                        0.5f, AnimTangentMode::LINEAR);
    const AnimationCurveData* curve = node.GetCurveData("set_drive_value&smile");
    ASSERT_TRUE(curve);
    EXPECT_FLOAT_EQ(curve->keyMap.at(30).value(), 0.5f);
}

}  // namespace
}  // namespace Kuvo3
