#include <gtest/gtest.h>

#include "actor/rig/ik/ik_ctrl.h"
#include "animation/keys/anim_com.h"
#include "core/world/ring.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

/// An actor posed from the library and keyed whole at a few frames, as a host does it.
class PoseKeys : public ActorTest {
protected:
    struct Hands {
        Vec3 left, right;
    };

    static Hands HandsOf(const ArchiveActor& actor) {
        return {Bone(actor, HumanBone::LeftHand).Position(), Bone(actor, HumanBone::RightHand).Position()};
    }
    static Hands FeetOf(const ArchiveActor& actor) {
        return {Bone(actor, HumanBone::LeftFoot).Position(), Bone(actor, HumanBone::RightFoot).Position()};
    }

    static float Apart(const Hands& a, const Hands& b) {
        return std::max(Distance(a.left, b.left), Distance(a.right, b.right));
    }

    /// Goes to the frame and lets the engine draw it, as a host's seek does.
    void ShowFrame(int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        RunFrames();
    }

    /// Poses the actor at the frame and keys its whole body in the layer; gives where its hands were after the pose.
    Hands PoseAndKey(const ArchiveActor& actor, int frame, const std::string& pose, int layer = 0) {
        ShowFrame(frame);
        Send(BodyPose(pose, actor));
        const Hands posed = HandsOf(actor);
        pb::AnimationKeyOperation key;
        key.set_index(actor.index);
        key.set_type(pb::AnimationKeyOperation::Add);
        key.set_layerindex(layer);
        Send(key);
        return posed;
    }
};

TEST_F(PoseKeys, AnActorKeyedInTwoLibraryPosesShowsTheirArmsAgainAlsoAfterASavedScene) {
    ArchiveActor& actor = AddActor(kBaseBody);
    const Hands rest = HandsOf(actor);
    const Hands first = PoseAndKey(actor, 0, "walk");
    // The first key holds the arms in FK; seeking it must not keep them out of the next pose.
    const Hands second = PoseAndKey(actor, 24, "hands_on_hips");
    ASSERT_GT(Apart(first, rest), 0.1f);
    ASSERT_GT(Apart(second, first), 0.1f);

    const auto showsBoth = [&](const ArchiveActor& shown, const char* when) {
        ShowFrame(0);
        EXPECT_LT(Apart(HandsOf(shown), first), 0.01f) << when << ", frame 0";
        ShowFrame(24);
        EXPECT_LT(Apart(HandsOf(shown), second), 0.01f) << when << ", frame 24";
    };
    showsBoth(actor, "as keyed");

    const int index = actor.index;
    SaveAndReopenScene();
    const Ref<ArchiveActor> reloaded = Ring::Get().Find<ArchiveActor>(index);
    ASSERT_TRUE(reloaded);
    showsBoth(*reloaded, "reopened");
}

TEST_F(PoseKeys, APoseKeyedInASecondLayerOverTheActorsClipShowsThatPose) {
    ArchiveActor& actor = AddActor(kBaseBody);
    PoseAndKey(actor, 0, "walk");
    PoseAndKey(actor, 24, "hands_on_hips");
    pb::AnimationOperation toClip;
    toClip.set_index(actor.index);
    toClip.set_type(pb::AnimationOperation::ToTimelineClip);
    Send(toClip);
    for (int i = 0; i < 2; ++i) {
        Send(Msg<pb::AnimationLayerOperation>(fmt::format(R"({{"operType": "Create", "objIndex": {}}})", actor.index)));
    }
    PoseAndKey(actor, 12, "at_ease", 1);

    ShowFrame(12);
    Send(BodyPose("walk", actor));
    const Hands hands = HandsOf(actor), feet = FeetOf(actor);
    pb::AnimationKeyOperation key;
    key.set_index(actor.index);
    key.set_layerindex(2);
    Send(key);
    ShowFrame(13);
    ShowFrame(12);
    EXPECT_LT(Apart(HandsOf(actor), hands), 0.001f);
    EXPECT_LT(Apart(FeetOf(actor), feet), 0.001f);
}

TEST_F(PoseKeys, PlayingTheIkWeightOfAPartLeavesTheUsersPoseMaskAlone) {
    ArchiveActor& actor = AddActor(kBaseBody);
    PoseAndKey(actor, 0, "walk");
    const Ref<IKCtrl> hand = actor.Rig()->GetIK(IKtype::LeftHand);
    const Ref<IKCtrl> foot = actor.Rig()->GetIK(IKtype::LeftFoot);
    ASSERT_TRUE(hand && foot);
    // The arms are keyed in FK and the legs in IK; neither weight says anything about the mask.
    foot->poseWeight = 0;
    ShowFrame(0);
    EXPECT_EQ(hand->poseWeight, 1);
    EXPECT_EQ(foot->poseWeight, 0);
}

// The legs are keyed in IK, whose controls stand where the keyed figure had its hips and feet.
TEST_F(PoseKeys, AMotionFromAShorterFigureStandsATallerOneAsUpright) {
    ArchiveActor& keyed = AddActor(kBaseBody);
    ArchiveActor& taller = AddActor("ch_cc_002");
    const float restHips = Bone(taller, HumanBone::Hips).Position().y;
    ASSERT_GT(restHips, Bone(keyed, HumanBone::Hips).Position().y * 1.1f);
    PoseAndKey(keyed, 0, "hands_on_hips");
    const Ref<AnimCom> source = AnimCom::CheckAnimation(keyed.GetTransform());
    AnimCom::CheckAnimation(taller.GetTransform())
        ->ReadAnim(source->SaveAnim().value(), true, /*isSelf=*/false, 0, AnimType::FullAnim, true);
    ShowFrame(0);

    const auto knee = [](const ArchiveActor& actor) {
        return Angle(Bone(actor, HumanBone::LeftLowerLeg).LocalRotation(), Quat{});
    };
    EXPECT_NEAR(knee(taller), knee(keyed), 8);
    EXPECT_NEAR(Bone(taller, HumanBone::Hips).Position().y, restHips, 0.03f);
}

}  // namespace
}  // namespace Kuvo3
