/*
 * Checks how an AnimCom on a prop plays what the prop's model brings along itself: clips in a
 * ClipPlayer and a ParticleEmitter. The fixture hangs both below the prop before it asks for the
 * AnimCom. The tests then play them at explicit times and read the outcome back from the platform
 * components, and the last one checks which props get an AnimCom of their own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "animation/keys/anim_com.h"
#include "platform/animation/clip_player.h"
#include "platform/particles/particle_emitter.h"
#include "support/scene_test.h"

namespace Kuvo3 {
namespace {

/// A prop whose model brings a clip "slide" (x from 0 to 2 in one second) and a looping particle emitter.
class BuiltInEffects : public SceneTest {
protected:
    BuiltInEffects() {
        SceneObject& model = *SceneObject::Create("model", prop->GetTransform());
        const auto clip = MakeShared<AnimationClip>();
        const CurveKey keys[] = {{0, 0}, {1, 2}};
        clip->SetCurve("", "localPosition.x", Curve::Linear(keys));
        player = model.AddComponent<ClipPlayer>();
        // Keeps the player from moving the model by itself, so that its position comes from the
        // test's own calls.
        player->playOnStart = false;
        player->AddClip(clip, "slide");
        emitter = SceneObject::Create("sparks", model.GetTransform())->AddComponent<ParticleEmitter>();
        // Comes last: the tests expect the clip and the emitter to be known with no further call.
        animation = AnimCom::CheckAnimation(prop->GetTransform());
    }

    Ref<ArchiveBase> prop = AddProp();
    Ref<ClipPlayer> player;
    Ref<ParticleEmitter> emitter;
    Ref<AnimCom> animation;
};

TEST_F(BuiltInEffects, ANamedClipPosesTheModelAndAnUnknownNameChangesNothing) {
    animation->PlayInsideClip("slide", 0.5f);
    // The curve runs straight from 0 to 2 in one second, so 0.5 s gives x = 1.
    EXPECT_NEAR(player->GetTransform().LocalPosition().x, 1, 1e-4);
    animation->PlayInsideClip("missing", 1);
    // Had any clip been sampled at 1 s, x would now be 2.
    EXPECT_NEAR(player->GetTransform().LocalPosition().x, 1, 1e-4);
}

TEST_F(BuiltInEffects, ParticlesAreSimulatedToTheTimeWithTheLoopFlag) {
    emitter->settings.loop = true;
    animation->PlayParticles(1.25f, false);
    EXPECT_FALSE(emitter->settings.loop);
    EXPECT_DOUBLE_EQ(emitter->Time(), 1.25);
    // The time is absolute: added to the earlier 1.25 it would come to 1.75, not 0.5.
    animation->PlayParticles(0.5f, true);
    EXPECT_TRUE(emitter->settings.loop);
    EXPECT_DOUBLE_EQ(emitter->Time(), 0.5);
}

TEST_F(BuiltInEffects, TheModelsClipsAndParticlesAreKnownToTheAnimation) {
    EXPECT_EQ(animation->GetMainParticle(), emitter);
    EXPECT_EQ(animation->insideAnimatorClips.size(), 1u);
    const auto clips = animation->GetInsideClips();
    ASSERT_TRUE(clips);
    ASSERT_EQ(clips->size(), 1u);
    // The list hands out the player's own clip, not a copy of it.
    EXPECT_EQ(clips->front(), player->States().front().clip);
    // Forgetting the keys leaves the model's own clips playable.
    animation->DeleteAnim();
    // A quarter of a second along the same line gives x = 0.5.
    animation->PlayInsideClip("slide", 0.25f);
    EXPECT_NEAR(player->GetTransform().LocalPosition().x, 0.5f, 1e-4);
}

TEST_F(BuiltInEffects, OnlyObjectsThatPlaySomethingOfTheirOwnGetAnAnimationToFollowTheTimeline) {
    const Ref<ArchiveBase> sparkling = AddProp("pro_box", {2, 0, 0});
    SceneObject::Create("sparks", sparkling->GetTransform())->AddComponent<ParticleEmitter>();
    const Ref<ArchiveBase> plain = AddProp("pro_box", {4, 0, 0});
    // The plain prop is the counter-case: it goes through the same call and must come out without
    // a component.
    for (const Ref<ArchiveBase>& each : {sparkling, plain}) AnimCom::CheckInsideAnimation(each->GetTransform());
    const Ref<AnimCom> follows = sparkling->GetComponent<AnimCom>();
    ASSERT_TRUE(follows);
    EXPECT_TRUE(follows->isglobalListen);
    EXPECT_FALSE(follows->isListen);
    EXPECT_FALSE(plain->GetComponent<AnimCom>());
}

}  // namespace
}  // namespace Kuvo3
