/*
 * Tests animation from the single curve up to the player. Curves map time to value, a clip binds
 * curves to a path and a property name, the sampler writes a clip's values at one time into a
 * hierarchy, and the player advances that time frame by frame. The fixture supplies the chain
 * root, arm, hand, in which arm is inactive, so the tests also show that sampling reaches inactive
 * objects.
 */
#include "platform/animation/clip_player.h"
#include "platform/rendering/renderer.h"
#include "platform/scene/fields.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

Curve Ramp(float from, float to, float seconds = 1) { return Curve::Linear({{{0, from}, {seconds, to}}}); }

TEST(Curve, InterpolatesHoldsAndStepsWhateverTheOrderOfKeysAndReads) {
    // A key is time, value, slope in, slope out. Of the two keys at time 1 the later one wins, so
    // the value at -3 is 0 and not 9. At time 2 the mean of 0 and 2 is 1, plus 2 / 8 * (2 - -1) =
    // 0.75. The infinite slope at time 4 holds 5 until the next key.
    const Curve curve{{4, 5, 0, kInfinity}, {1, 9}, {3, 2, -1, 0}, {1, 0, 0, 2}, {6, 7}};
    // Midway, a Hermite segment gives the mean of its values plus an eighth of its span times the fall in slope.
    const std::pair<float, float> expected[] = {{2, 1.75f}, {5.99f, 5}, {-3, 0}, {3.5f, 3.5f}, {6, 7}, {4, 5}, {99, 7}};
    // One segment variable serves all the reads and starts far beyond the five keys, so a stale or
    // wild value must not change a result.
    size_t segment = 12345;
    for (const auto& [time, value] : expected) EXPECT_FLOAT_EQ(curve.Evaluate(time, segment), value) << time;
    EXPECT_EQ(Curve().Evaluate(1), 0);
    EXPECT_THROW(Curve().AddKey({NAN, 0}), Error);

    Curve saved = curve, loaded;
    Fields::Load(Fields::Save(saved), loaded);
    EXPECT_EQ(loaded, curve);
}

class ClipTest : public RuntimeTest {
protected:
    Transform& root = SceneObject::Create("root")->GetTransform();
    Transform& arm = SceneObject::CreateInactive("arm", root)->GetTransform();
    Transform& hand = SceneObject::Create("hand", arm)->GetTransform();
    Shared<AnimationClip> clip = MakeShared<AnimationClip>();
    ClipSampler sampler;
};

TEST_F(ClipTest, WritesOnlyWhatItHasCurvesFor) {
    root.SetLocalPosition({1, 2, 3});
    arm.SetLocalEulerAngles({10, 0, 30});
    clip->SetCurve("", "localPosition.y", Ramp(0, 8));
    clip->SetCurve("", "light_range", Ramp(0, 8, 3));
    clip->SetCurve("leg", "localPosition.y", Ramp(0, 8));
    clip->SetCurve("arm", "localEulerAngles.y", Ramp(0, 400));
    clip->SetCurve("arm/hand", "localRotation.x", Ramp(0, 1));
    clip->SetCurve("arm/hand", "localRotation.w", Ramp(1, 0));
    // "leg" names no child and is passed over without an error. The hand gets x and w of 0.5 each,
    // which after normalizing is a turn of 90 degrees about x. Length is 3 because of the longest
    // curve, light_range.
    sampler.Sample(*clip, root, 0.5f);

    EXPECT_EQ(root.LocalPosition(), (Vec3{1, 4, 3}));
    EXPECT_THAT(arm.LocalRotation(), IsNear(Quat::Euler(10, 200, 30)));
    EXPECT_THAT(hand.LocalRotation(), IsNear(Quat::Euler(90, 0, 0)));
    EXPECT_EQ(clip->Length(), 3);
}

TEST_F(ClipTest, DrivesBlendShapesByName) {
    const auto skin = hand.GetObject().AddComponent<SkinnedMeshRenderer>();
    skin->mesh = MakeShared<Mesh>();
    skin->mesh->blendShapes = {{"open", {}}, {"fist", {}}};
    clip->SetCurve("arm/hand", "blendShape.fist", Ramp(0, 100));
    clip->SetCurve("arm/hand", "blendShape.claw", Ramp(0, 100));
    sampler.Sample(*clip, root, 0.25f);
    EXPECT_EQ(skin->BlendShapeWeight(0), 0);
    EXPECT_EQ(skin->BlendShapeWeight(1), 25);
}

TEST_F(ClipTest, FollowsEditsAndReplacedObjects) {
    clip->SetCurve("arm/hand", "localScale.x", Ramp(1, 3));
    sampler.Sample(*clip, root, 1);
    clip->SetCurve("arm/hand", "localScale.x", Ramp(1, 5));
    sampler.Sample(*clip, root, 1);
    EXPECT_EQ(hand.LocalScale().x, 5);

    // From here on `hand` refers to a destroyed object. The same sampler must find the new object
    // at the old path: halfway from 1 to 5 is 3.
    hand.GetObject().DestroyNow();
    const Transform& newHand = SceneObject::Create("hand", arm)->GetTransform();
    sampler.Sample(*clip, root, 0.5f);
    EXPECT_EQ(newHand.LocalScale().x, 3);
}

TEST_F(ClipTest, PlayerLoopsPausesSeeksAndSwitches) {
    clip->SetCurve("arm", "localPosition.x", Ramp(0, 2, 2));
    clip->loop = true;
    const auto once = MakeShared<AnimationClip>();
    once->SetCurve("arm", "localPosition.x", Ramp(10, 20));
    const auto player = root.GetObject().AddComponent<ClipPlayer>();
    player->AddClip(clip, "wave");
    player->AddClip(once, "drop");

    // 18 frames of 0.25 s make 4.5 s, or 2.25 passes of the 2 s clip, so the arm is 0.5 s into its
    // third pass.
    RunFrames(18, 0.25);
    EXPECT_FLOAT_EQ(player->CurrentState()->NormalizedTime(), 2.25f);
    EXPECT_FLOAT_EQ(arm.LocalPosition().x, 0.5f);

    player->SetEnabled(false);
    player->CurrentState()->SetNormalizedTime(0.5f);
    // A disabled player does not advance, so the new time reaches the arm through this explicit
    // call, and the frames after it leave the arm there.
    player->Sample();
    RunFrames(3);
    EXPECT_FLOAT_EQ(arm.LocalPosition().x, 1);

    player->SetEnabled(true);
    player->Play("drop");
    // 1.8 s run past the end of the 1 s clip, which does not loop: the player stops and the last
    // value stays.
    RunFrames(6, 0.3);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(arm.LocalPosition().x, 20);
    EXPECT_THROW(player->Play("jump"), Error);

    const auto copy = root.GetObject().Clone();
    // The clone plays "drop" from its start, reaching 15 after 0.5 s, while the original stays at
    // its end.
    RunFrames(2, 0.25);
    EXPECT_EQ(copy->GetTransform().Child(0).LocalPosition().x, 15);
    EXPECT_EQ(arm.LocalPosition().x, 20);
}

}  // namespace
}  // namespace platform
