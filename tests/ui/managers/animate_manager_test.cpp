/*
 * The tests call one AnimateManager, put on an object of its own, and check what it leaves
 * elsewhere: the models that a scan puts into AnimModel, the loading step that a timeline event
 * posts, and the clip player's states after an animation is created. Listeners on the EventManager
 * write what they hear into the test's own lists, so whole sequences are compared and an event too
 * many fails as surely as a missing one. An actor counts for the creation only once its entity
 * carries both KuvoActor and SelectedTarget.
 */
#include "ui/managers/animate_manager.h"

#include <gmock/gmock.h>

#include "actor/asset/kuvo_actor.h"
#include "animation/tools/animation_ctrl.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/humanoid/animator.h"
#include "support/engine_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/game_control.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {
namespace {

class AnimationViews : public Kuvo3::EngineTest {
protected:
    Ref<AnimateManager> manager = SceneObject::Create("client")->AddComponent<AnimateManager>();
};

TEST_F(AnimationViews, TheScanListsEveryAnimatedModelOnceAnimatorsFirst) {
    const Ref<SceneObject> clips = SceneObject::Create("clips");
    clips->AddComponent<ClipPlayer>();
    const Ref<SceneObject> figure = SceneObject::Create("figure");
    figure->AddComponent<Animator>();
    manager->ScanSceneAnimation();
    // A repeated scan must not add the same models again: two objects scanned twice still make two
    // entries, not four.
    manager->ScanSceneAnimation();
    const std::vector<Ref<AnimationCtrl>>& found = AnimModel::Instance().animCtrl;
    ASSERT_EQ(found.size(), 2u);
    // The clip player's object was created first, so this order comes from the kind of component
    // and not from creation.
    EXPECT_EQ(found[0]->GetObject().name, "figure");
    EXPECT_EQ(found[1]->GetObject().name, "clips");
}

TEST_F(AnimationViews, OnlyTheFirstTimelineEventStartsTheLoading) {
    std::vector<LOADING_STEP> started;
    EventManager::AddEventListener(MainEvent::START_LOADING,
                                   [&started](const LOADING_STEP& step) { started.push_back(step); });
    // Two events must leave exactly one CONFIG step; the match fails if both start the loading or
    // if neither does.
    manager->OnTimeLineEvent(1);
    manager->OnTimeLineEvent(0);
    EXPECT_THAT(started, testing::ElementsAre(LOADING_STEP::CONFIG));
}

TEST_F(AnimationViews, ANewAnimationIsAnEmptyClipOfTheSelectedActorOnly) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::SHOW_TIPS, [&tips](const std::string& text) { tips.push_back(text); });
    const Ref<SceneObject> actor = SceneObject::Create("actor");
    const Ref<GoEntity> entity = Ring::Get().AddGoEntity(actor);
    Ring::Get().AddGoComponent<KuvoActor>(entity);
    manager->OnCreateAnimation();
    EXPECT_FALSE(actor->GetComponent<ClipPlayer>()) << "an actor that is not selected keeps what it has";

    Ring::Get().AddGoComponent<SelectedTarget>(entity);
    const Ref<ClipPlayer> player = actor->AddComponent<ClipPlayer>();
    auto old = MakeShared<AnimationClip>();
    old->name = "walk";
    // With "walk" already there, the checks below show that the new clip becomes the current
    // state, beside an older one.
    player->AddClip(old);
    manager->OnCreateAnimation();
    manager->OnCreateAnimation();
    ASSERT_NE(player->CurrentState(), nullptr);
    EXPECT_EQ(player->CurrentState()->name, "fk");
    const AnimationClip& clip = *player->CurrentState()->clip;
    EXPECT_EQ(clip.name, "fk");
    EXPECT_EQ(clip.frameRate, 24);
    EXPECT_FALSE(clip.loop);
    EXPECT_TRUE(clip.Tracks().empty());
    EXPECT_FALSE(player->playOnStart);
    // After two creations the name still occurs once, so the second does not pile another "fk"
    // onto the first.
    EXPECT_EQ(std::ranges::count(player->States(), std::string("fk"), &ClipState::name), 1);
    // Three calls gave two tips: the one made before the selection said nothing.
    EXPECT_THAT(tips, testing::ElementsAre("创建新动画", "创建新动画"));
}

}  // namespace
}  // namespace KuvoLab
