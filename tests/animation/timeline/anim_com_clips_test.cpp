#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "animation/keys/anim_com.h"
#include "animation/timeline/kuvo_animation_behaviour.h"
#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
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

TEST_F(ClipPaths, AClipTurnedIntoKeysLeavesOutTheBodyPartsThatItWasBannedFrom) {
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(actor.index);
    add.set_tracktype(pb::AnimationTrack);
    pb::KuvoTimeLineClip& clip = *add.mutable_clipdata();
    clip.set_clipname("wave");
    clip.set_end(2);
    pb::AnimationClipExt ext;
    ext.add_banbodyparts(pb::AnimationClipExt::Lefthand);
    clip.mutable_clipdata()->PackFrom(ext);
    Send(add);
    auto& wave = dynamic_cast<KuvoAnimationBehaviour&>(
        *TimeLineCom::Get()->GetTrack(actor.index, pb::AnimationTrack)->GetClip(1));
    // The clip turns the left hand and the head.
    const auto bone = [&](BonePath path) {
        return Ref<Transform>(animation->ikCom->fk->GetBone(path)->GetTransform());
    };
    for (const BonePath path : {BonePath::LeftHand, BonePath::Head}) {
        std::optional<AnimationNode> node = animation->CreateNode(bone(path));
        ASSERT_TRUE(node);
        node->Key(ANIM_CHANEL::localEulerAnglesX, "localEulerAngles.x", "Transform", 30, 24, AnimTangentMode::AUTO);
        wave.node_dict.insert({bone(path), std::move(*node)});
    }

    pb::TimelineClipOperation convert = add;
    convert.set_opertype(pb::TimelineClipOperation::AnimationClipToFrame);
    convert.set_clipindex(1);
    Send(convert);
    const NodeMap& keys = animation->animationLayers.at(0).node_dict;
    EXPECT_TRUE(keys.contains(bone(BonePath::Head)));
    EXPECT_FALSE(keys.contains(bone(BonePath::LeftHand))) << "the clip never moved the left hand";
}

TEST_F(ClipPaths, AWalkAfterAWalkSetsOffWhereTheFirstLeftTheHips) {
    const Ref<Transform> hips = animation->ikCom->fk->GetBone(BonePath::Hips)->GetTransform();
    const auto walk = [&](const char* name, float begin) {
        pb::TimelineClipOperation add;
        add.set_opertype(pb::TimelineClipOperation::Add);
        add.set_objindex(actor.index);
        add.set_tracktype(pb::AnimationTrack);
        pb::KuvoTimeLineClip& clip = *add.mutable_clipdata();
        clip.set_clipname(name);
        clip.set_begin(begin);
        clip.set_end(begin + 1);
        clip.mutable_clipdata()->PackFrom(pb::AnimationClipExt());
        Send(add);
        auto& added = dynamic_cast<KuvoAnimationBehaviour&>(
            *TimeLineCom::Get()->GetTrack(actor.index, pb::AnimationTrack)->GetClip(static_cast<int>(begin) + 1));
        // A step of one unit forward in a second, facing ahead.
        std::optional<AnimationNode> node = animation->CreateNode(hips);
        ASSERT_TRUE(node);
        for (const auto& [frame, z] : {std::pair{0, 0.0f}, std::pair{24, 1.0f}}) {
            node->Key(ANIM_CHANEL::localPositionZ, "localPosition.z", "Transform", z, frame, AnimTangentMode::LINEAR);
            node->Key(ANIM_CHANEL::localEulerAnglesY, "localEulerAngles.y", "Transform", 0, frame,
                      AnimTangentMode::LINEAR);
        }
        added.node_dict.insert({hips, std::move(*node)});
        added.originDuration = 1;
    };
    walk("first", 0);
    walk("second", 1);
    EXPECT_EQ(TimeLineCom::Get()->GetTrack(actor.index, pb::AnimationTrack)->GetClip(2)->clipName, "second");
    AnimCom::Seek(12);
    EXPECT_NEAR(hips->LocalPosition().z, 0.5f, 1e-3f);
    AnimCom::Seek(36);
    EXPECT_NEAR(hips->LocalPosition().z, 1.5f, 1e-3f) << "half a step on from where the first walk ended";
}

}  // namespace
}  // namespace Kuvo3
