/*
 * Puts an AnimateManager on a bare scene object and checks what it leaves elsewhere. The scan is
 * read back from the list in the AnimModel singleton, and the timeline reaction is caught by a
 * listener on START_LOADING.
 */
#include "common/managers/animate_manager.h"

#include <gmock/gmock.h>

#include "animation/tools/animation_ctrl.h"
#include "common/control/game_control.h"
#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "platform/animation/clip_player.h"
#include "platform/humanoid/animator.h"
#include "support/engine_test.h"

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
    // The second scan must rebuild the list, not append to it, or the size below would be 4.
    manager->ScanSceneAnimation();
    const std::vector<Ref<AnimationCtrl>>& found = AnimModel::Instance().animCtrl;
    ASSERT_EQ(found.size(), 2u);
    // The clips object was created first, so this order comes from the component kind and not from
    // creation.
    EXPECT_EQ(found[0]->GetObject().name, "figure");
    EXPECT_EQ(found[1]->GetObject().name, "clips");
}

TEST_F(AnimationViews, OnlyTheFirstTimelineEventStartsTheLoading) {
    std::vector<LOADING_STEP> started;
    EventManager::AddEventListener(MainEvent::START_LOADING,
                                   [&started](const LOADING_STEP& step) { started.push_back(step); });
    manager->OnTimeLineEvent(1);
    // This call must post nothing, so the list keeps the single CONFIG step.
    manager->OnTimeLineEvent(0);
    EXPECT_THAT(started, testing::ElementsAre(LOADING_STEP::CONFIG));
}

}  // namespace
}  // namespace KuvoLab
