/*
 * Checks the second set of IK controls that AnimCom::CheckAnimation builds for an actor, kept
 * under one root and driven by a solver of its own. The tests look at how many controls there are
 * and what they are linked to, at an imported MMD figure that lacks one of them, and at the
 * playing state while a drag, announced by events, starts and ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/ik/anim_ik_ctrl.h"
#include "animation/curves/anim_event.h"
#include "animation/keys/anim_com.h"
#include "core/events/event_manager.h"
#include "platform/ik/full_body_ik.h"
#include "scene/assets/assets_com.h"
#include "support/actor_test.h"
#include "support/test_skeleton.h"

namespace Kuvo3 {
namespace {

class AnimationRig : public ActorTest {};

TEST_F(AnimationRig, AnActorGetsOneAnimationControlPerPartOnce) {
    ArchiveActor& actor = AddActor();
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(actor.GetTransform());
    // A repeated call has to return the existing component, since a second one would bring its own
    // controls.
    EXPECT_EQ(AnimCom::CheckAnimation(actor.GetTransform()), animation);
    EXPECT_TRUE(animation->isHuman);
    EXPECT_EQ(animation->animType, KuvoAnimationType::Human);
    ASSERT_TRUE(animation->ikroot);
    EXPECT_EQ(animation->ikroot->GetName(), "AnimIKS");
    EXPECT_EQ(animation->animIks.size(), 26u);
    EXPECT_EQ(animation->ikroot->ChildCount(), 26);

    const Ref<AnimIkCtrl> foot = animation->GetIK(IKtype::LeftFoot);
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->GetName(), "LEFTFOOT_ANIM");
    EXPECT_TRUE(foot->targetBone);
    EXPECT_TRUE(foot->limp);
    EXPECT_FLOAT_EQ(foot->limp->maintainRotationWeight, 1);
    EXPECT_TRUE(animation->GetIK(IKtype::LeftHandFinger3)->targetBone);

    // The second solver stays out of the way until keys drive it.
    EXPECT_FLOAT_EQ(animation->animateik->weight, 0);
    EXPECT_EQ(animation->animateik->iterations, 0);
    EXPECT_FALSE(animation->animateik->fixTransforms);

    // Building again must leave the 26 children as they are and not add another set.
    animation->InitAnimIK();
    EXPECT_EQ(animation->ikroot->ChildCount(), 26);
}

TEST_F(AnimationRig, AnImportedMmdActorHasNoPivotControl) {
    // Its rig has no pivot handle, so there is nothing for a pivot control to follow or to key.
    SceneObject& model = MakeTestSkeleton()->GetObject();
    const Ref<GoEntity> actor = Assets().AddActorWithGameObject(model, "figure", AssetsCom::kNewIndex, /*isMMD=*/true);
    ASSERT_TRUE(actor);
    const Ref<AnimCom> animation = AnimCom::CheckAnimation(actor->GetTransform());
    ASSERT_TRUE(animation && animation->ikroot);
    EXPECT_EQ(animation->animIks.size(), 25u);
    EXPECT_EQ(animation->ikroot->ChildCount(), 25);
    EXPECT_FALSE(animation->GetIK(IKtype::Patpat));
    EXPECT_TRUE(animation->GetIK(IKtype::LeftToe));
}

TEST_F(AnimationRig, EachActorGetsItsRigBackAfterADrag) {
    const Ref<AnimCom> first = AnimCom::CheckAnimation(AddActor().GetTransform());
    const Ref<AnimCom> second = AnimCom::CheckAnimation(AddActor().GetTransform());
    // The event names no actor, so both animations have to react to the one post.
    EventManager::Post(AnimEvent::START_DRAG);
    EXPECT_TRUE(first->isPlaying);
    EXPECT_FLOAT_EQ(first->ikCom->fik->weight, 0);
    EXPECT_TRUE(first->GetIK(IKtype::Body)->isPlaying);

    EventManager::Post(AnimEvent::END_DRAG);
    // The state is read only after some time has run, so the end of the drag need not take effect
    // at once.
    RunSeconds(0.2);
    for (const Ref<AnimCom>& animation : {first, second}) {
        // Two actors heard the same events, yet each must count 1 and not the sum of both.
        EXPECT_EQ(animation->count, 1);
        EXPECT_FALSE(animation->isPlaying);
        EXPECT_FALSE(animation->GetIK(IKtype::Body)->isPlaying);
    }
}

}  // namespace
}  // namespace Kuvo3
