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

// A motion converted from another program names its bones below the figure's rig. Put on the timeline as a clip, it
// moves the figure as it does when read onto it as keys.
TEST_F(ClipPaths, AConvertedMotionPutOnTheTimelinePlaysAsItsKeysDo) {
    const Ref<Transform> head = animation->ikCom->fk->GetBone(BonePath::Head)->GetTransform();
    const std::string below = PathBelowRig(actor, head);
    pb::KuvoAnim motion;
    motion.set_isthirdparty(true);
    pb::KuvoTransform& record = *motion.add_node_data();
    record.set_relatepath(below);
    pb::KuvoCurve& curve = *record.add_curve();
    curve.set_keypath("localEulerAngles.y");
    for (const auto& [time, angle] : {std::pair{0.0f, 0.0f}, std::pair{1.0f, 40.0f}}) {
        pb::KuvoKeyframe& key = *curve.add_framelist();
        key.set_time(time);
        key.set_value(angle);
    }
    pb::TimelineClipOperation add;
    add.set_opertype(pb::TimelineClipOperation::Add);
    add.set_objindex(actor.index);
    add.set_tracktype(pb::AnimationTrack);
    pb::KuvoTimeLineClip& clip = *add.mutable_clipdata();
    clip.set_clipname("turn");
    clip.set_begin(0);
    clip.set_end(1);
    pb::AnimationClipExt ext;
    *ext.mutable_clipanim() = motion;
    clip.mutable_clipdata()->PackFrom(ext);
    Send(add);
    AnimCom::Seek(24);
    EXPECT_LT(Angle(head->LocalRotation(), Quat::Euler({0, 40, 0})), 0.01f);
}

class Walks : public ClipPaths {
protected:
    const Ref<Transform> hips = animation->ikCom->fk->GetBone(BonePath::Hips)->GetTransform();
    const float standing = hips->LocalPosition().y;

    /// A clip of a step of one unit forward in a second, facing ahead at the hips' height, from `begin`.
    void Walk(const char* name, float begin) {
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
            *TimeLineCom::Get()->GetTrack(actor.index, pb::AnimationTrack)->GetTrack().inputs.back());
        // A step of one unit forward in a second, facing ahead.
        std::optional<AnimationNode> node = animation->CreateNode(hips);
        ASSERT_TRUE(node);
        for (const auto& [frame, z] : {std::pair{0, 0.0f}, std::pair{24, 1.0f}}) {
            node->Key(ANIM_CHANEL::localPositionY, "localPosition.y", "Transform", standing, frame,
                      AnimTangentMode::LINEAR);
            node->Key(ANIM_CHANEL::localPositionZ, "localPosition.z", "Transform", z, frame, AnimTangentMode::LINEAR);
            node->Key(ANIM_CHANEL::localEulerAnglesY, "localEulerAngles.y", "Transform", 0, frame,
                      AnimTangentMode::LINEAR);
        }
        added.node_dict.insert({hips, std::move(*node)});
        added.originDuration = 1;
    }

    void SetMode(int clip, pb::AnimationClipExt::RootTransformMode mode) {
        pb::TimelineClipOperation set;
        set.set_opertype(pb::TimelineClipOperation::Set);
        set.set_objindex(actor.index);
        set.set_tracktype(pb::AnimationTrack);
        set.set_clipindex(clip);
        set.set_key("RootTransFormMode");
        pb::AnimationClipExt ext;
        ext.set_mode(mode);
        set.mutable_clipdata()->mutable_clipdata()->PackFrom(ext);
        Send(set);
    }
};

TEST_F(Walks, AWalkAfterAWalkSetsOffWhereTheFirstLeftTheHips) {
    Walk("first", 0);
    Walk("second", 1);
    EXPECT_EQ(TimeLineCom::Get()->GetTrack(actor.index, pb::AnimationTrack)->GetClip(2)->clipName, "second");
    AnimCom::Seek(12);
    EXPECT_NEAR(hips->LocalPosition().z, 0.5f, 1e-3f);
    AnimCom::Seek(36);
    EXPECT_NEAR(hips->LocalPosition().z, 1.5f, 1e-3f) << "half a step on from where the first walk ended";
}

// A walk that carries on from where a foot of the walk before was sets off with that foot where it stood, and so here,
// where the legs keep still, with the hips where they were; one that carries on from the figure's root, which the walks
// leave in place, plays in its own place. Either way the figure stands on its legs, upright.
TEST_F(Walks, AWalkCarriedOnFromAFootOrTheRootStandsOnItsLegs) {
    using Ext = pb::AnimationClipExt;
    for (const auto& [mode, z] : {std::pair{Ext::LeftFoot, 1.5f}, std::pair{Ext::RightFoot, 1.5f},
                                  std::pair{Ext::Root, 0.5f}, std::pair{Ext::Hips, 1.5f}}) {
        TimeLineCom::Get()->RemoveTrack(actor.index, pb::AnimationTrack);
        Walk("first", 0);
        Walk("second", 1);
        const pb::KuvoTimeLineTrack track = TimeLineCom::Get()->GetTrackData(actor.index, pb::AnimationTrack).value();
        ASSERT_EQ(track.clips_size(), 2);
        SetMode(track.clips(1).key(), mode);
        AnimCom::Seek(36);
        EXPECT_NEAR(hips->LocalPosition().z, z, 1e-3f) << Ext::RootTransformMode_Name(mode);
        EXPECT_NEAR(hips->LocalPosition().y, standing, 1e-3f) << Ext::RootTransformMode_Name(mode);
        EXPECT_LT(Angle(hips->LocalRotation(), Quat{}), 0.01f) << Ext::RootTransformMode_Name(mode);
    }
}

// A walk after one that leaves the hips alone, its body banned, sets off where its own keys put the hips: the clip
// before gives no place or turn to carry on from.
TEST_F(Walks, AWalkAfterOneThatLeavesTheHipsAlonePlaysItsOwnHips) {
    Walk("first", 0);
    Walk("second", 1);
    const pb::KuvoTimeLineTrack track = TimeLineCom::Get()->GetTrackData(actor.index, pb::AnimationTrack).value();
    pb::TimelineClipOperation ban;
    ban.set_opertype(pb::TimelineClipOperation::Set);
    ban.set_objindex(actor.index);
    ban.set_tracktype(pb::AnimationTrack);
    ban.set_clipindex(track.clips(0).key());
    ban.set_key("AnimationBanPart");
    pb::AnimationClipExt body;
    body.add_banbodyparts(pb::AnimationClipExt::Body);
    ban.mutable_clipdata()->mutable_clipdata()->PackFrom(body);
    Send(ban);
    AnimCom::Seek(36);
    EXPECT_NEAR(hips->LocalPosition().y, standing, 1e-3f);
    EXPECT_NEAR(hips->LocalPosition().z, 0.5f, 1e-3f);
}

// A walk that sets off with its left thigh raised, carried on from the left foot, keeps that foot where the walk before
// left it: the hips go down and back by as much as the raised leg would lift and carry the foot forward. Carried on
// from the hips, they stay at their height.
TEST_F(Walks, AWalkCarriedOnFromAFootSetsOffWithThatFootWhereItStood) {
    const Ref<Transform> thigh = animation->ikCom->fk->GetBone(BonePath::LeftUpLeg)->GetTransform();
    const Transform& foot = animation->ikCom->fk->GetBone(BonePath::LeftFoot)->GetTransform();
    const Vec3 leg = foot.Position() - thigh->Position();  // The figure stands at the origin, facing +z.
    constexpr float kRaise = -40;
    const Vec3 moved = leg - Quat::Euler({kRaise, 0, 0}) * leg;
    using Ext = pb::AnimationClipExt;
    for (const auto& [mode, drop] : {std::pair{Ext::LeftFoot, moved}, std::pair{Ext::Hips, Vec3{0, 0, 0}}}) {
        TimeLineCom::Get()->RemoveTrack(actor.index, pb::AnimationTrack);
        Walk("first", 0);
        Walk("second", 1);
        auto& second = dynamic_cast<KuvoAnimationBehaviour&>(
            *TimeLineCom::Get()->GetTrack(actor.index, pb::AnimationTrack)->GetTrack().inputs.back());
        std::optional<AnimationNode> raised = animation->CreateNode(thigh);
        ASSERT_TRUE(raised);
        for (const int frame : {0, 24}) {
            raised->Key(ANIM_CHANEL::localEulerAnglesX, "localEulerAngles.x", "Transform", kRaise, frame,
                        AnimTangentMode::LINEAR);
        }
        second.node_dict.insert({thigh, std::move(*raised)});
        const pb::KuvoTimeLineTrack track = TimeLineCom::Get()->GetTrackData(actor.index, pb::AnimationTrack).value();
        SetMode(track.clips(1).key(), mode);
        AnimCom::Seek(36);
        EXPECT_NEAR(hips->LocalPosition().y, standing + drop.y, 2e-3f) << Ext::RootTransformMode_Name(mode);
        EXPECT_NEAR(hips->LocalPosition().z, 1.5f + drop.z, 2e-3f) << Ext::RootTransformMode_Name(mode);
    }
}

}  // namespace
}  // namespace Kuvo3
