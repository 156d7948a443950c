/*
 * Checks when a tween reads its starting value, when it completes and what ends it early. Each
 * test starts tweens on an object, component or mesh, runs frames of known length, and looks at
 * the value in between or at the end. The first argument is the owner, and its destruction ends
 * the tween.
 */
#include "platform/runtime/tween.h"

#include "platform/geometry/mesh.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

class TweenTest : public RuntimeTest {
protected:
    Ref<SceneObject> object = SceneObject::Create();
    Ref<Transform> transform = object->GetTransform();
};

TEST_F(TweenTest, StartsFromWhereTheValueIsAfterTheDelay) {
    TweenPosition(transform, {6, 0, 0}, {.seconds = 0.2f, .delay = 0.2f});
    RunFrames(1, 0.1);
    transform->SetPosition({2, 0, 0});
    RunFrames(2, 0.1);
    // At 0.3 s the delay of 0.2 s is over and half the run is done, which the default easing turns
    // into three quarters: 2 + 0.75 * 4 = 5. Starting from the 0 at the time of the call would
    // give 4.5.
    EXPECT_THAT(transform->Position(), IsNear(Vec3{5, 0, 0}));
    RunFrames(1, 0.1);
    EXPECT_EQ(transform->Position(), (Vec3{6, 0, 0}));
}

TEST_F(TweenTest, CompletionSeesItsCompanionsFinishedAndMayStartAnother) {
    std::vector<Vec3> seen;
    const auto arrive = [&] {
        seen.push_back(transform->Position());
        TweenLocalScale(transform, kOne * 2, {});
    };
    // Both tweens last 18 default frames. The turn is started first, yet its onComplete has to
    // find the move at its end, so it must come after the last step of both.
    const TweenHandle turn = TweenLookAt(transform, {9, 0, 0}, kUp, {.seconds = 0.3f, .onComplete = arrive});
    TweenPosition(transform, {4, 0, 0}, {.seconds = 0.3f});
    RunFrames(18);
    EXPECT_FALSE(turn.IsRunning());
    RunFrames(5);
    EXPECT_THAT(seen, testing::ElementsAre(Vec3{4, 0, 0}));
    EXPECT_THAT(transform->Forward(), IsNear(kRight));
    EXPECT_EQ(transform->LocalScale(), kOne * 2);
}

TEST_F(TweenTest, OutlivesAStopOfTheRoutinesOfItsObject) {
    struct Panel : Component {};
    const Ref<Panel> panel = object->AddComponent<Panel>();
    bool completed = false;
    TweenPosition(transform, {4, 0, 0}, {.seconds = 0.5f, .delay = 0.1f, .onComplete = [&] { completed = true; }});
    float alpha = 0;
    TweenFloat(panel, 0, 1, [&](float now) { alpha = now; }, {.seconds = 0.5f});
    RunFrames(1, 0.2);
    // Comes 0.2 s in, while both tweens are under way, and on the very components that own them.
    // The second that follows is enough for both to end.
    panel->StopRoutines();
    transform->StopRoutines();
    RunFrames(5, 0.2);
    EXPECT_TRUE(completed);
    EXPECT_EQ(transform->Position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(alpha, 1);
}

TEST_F(TweenTest, EndsWithoutCompletingWhenStoppedOrphanedOrFailing) {
    const TweenOptions options{.seconds = 1, .ease = Ease::Linear, .onComplete = [] { ADD_FAILURE(); }};
    const auto stopped = MakeShared<Mesh>(), other = MakeShared<Mesh>();
    float ofStopped = 0, ofDestroyed = 0, ofOther = 0;
    // Makes a setter that keeps a reference to the float, which must therefore outlive the tween.
    const auto into = [](float& value) { return [&value](float now) { value = now; }; };
    TweenFloat(stopped, 0, 8, into(ofStopped), options);
    TweenFloat(object, 0, 8, into(ofDestroyed), options);
    TweenFloat(other, 0, 8, into(ofOther), {.seconds = 1});
    const auto fail = [](Color) { throw Error("no colour"); };
    TweenColor(other, kRed, kBlue, fail, options);
    RunFrames(1, 0.25);
    StopTweens(stopped);
    object->DestroyNow();
    RunFrames(8, 0.25);
    // One frame of 0.25 s on a linear tween of 1 s gives 0.25 * 8 = 2, and the value stays there
    // once the tween has ended.
    EXPECT_EQ(ofStopped, 2);
    EXPECT_EQ(ofDestroyed, 2);
    EXPECT_EQ(ofOther, 8);
    // One error in nine frames: the first throw ends the colour tween, while the other tween on
    // the same mesh runs on to 8.
    EXPECT_EQ(log.TakeErrors().size(), 1);
}

}  // namespace
}  // namespace platform
