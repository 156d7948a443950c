/*
 * Drives a scene carousel by posted events and by simulated time, and checks what was loaded,
 * which tips were shown and how the screen is turned. The fixture's listeners append to two lists,
 * which the tests compare after running frames or seconds. A load starts a count of ten seconds,
 * and when it ends the preloaded scene is shown and the next one asked for. Time is checked just
 * short of ten seconds and just past it, so a changed interval breaks several tests.
 */
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "platform/canvas/event_system.h"
#include "platform/device/screen.h"
#include "platform/scene/scenes.h"
#include "support/engine_test.h"
#include "ui/editor_keys.h"
#include "ui/managers/kuvo_scene_manager.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The scene manager on a client object that outlasts scene loads, with the scene service's notices and the tips
/// written down.
class SceneCarousel : public EngineTest {
protected:
    // The client is kept across loads before the manager goes on it, because the count has to run
    // on while the scenes around it are replaced.
    SceneCarousel() {
        const Ref<SceneObject> client = SceneObject::Create("client");
        client->KeepAcrossSceneLoads();
        manager = client->AddComponent<KuvoSceneManager>();
        manager->BindEvent();
        manager->Init();
        World::Com<SceneCom>()->finLoadScene.Add(this, [this](const std::string& name) { loaded.push_back(name); });
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& tip) { tips.push_back(tip); });
    }

    /// Scenes 3 to 11, as an application that has them would register them.
    static void RegisterGallery() {
        // The number in each name is meant to equal the scene's index: the engine's own scenes end
        // at 2, so the first one registered here has to be 3.
        for (int i = 3; i <= 11; ++i) Scenes::Register("gallery" + std::to_string(i));
    }

    Ref<KuvoSceneManager> manager;
    std::vector<std::string> loaded, tips;
};

TEST_F(SceneCarousel, SceneOneLoadsUprightThroughTheSceneServiceAndTheNextShowsTenSecondsLater) {
    // The number 0 lies below the first scene and ends up as scene 1, just as 15 ends up as scene
    // 11 in the next test.
    EventManager::Post(MainEvent::CHANGE_SCENE, 0);
    EXPECT_EQ(Screen::Get().requestedOrientation, ScreenOrientation::Portrait);
    RunFrames(3);
    EXPECT_THAT(loaded, ElementsAre("Kuvo3Default"));
    EXPECT_EQ(KuvoSceneManager::currScene(), 1);
    EXPECT_THAT(tips, ElementsAre("加载完毕", "场景读取完毕,开始下一个场景预加载2"));
    EXPECT_EQ(SceneObject::FindAll<EventSystem>().size(), 1u);

    // Scene 2 waits for the count.
    RunSeconds(9.5);
    EXPECT_THAT(loaded, ElementsAre("Kuvo3Default"));
    // The count now stands at about 10.5 seconds, so scene 2 has appeared between 9.5 and 10.5.
    RunSeconds(1);
    EXPECT_THAT(loaded, ElementsAre("Kuvo3Default", "WorldDemo"));
    EXPECT_EQ(KuvoSceneManager::currScene(), 2);
    // Then it asks for scene 3, which this engine does not have: the carousel stops there.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("There is no scene with index 3")));
    EXPECT_EQ(SceneObject::FindAll<EventSystem>().size(), 1u) << "the event system is kept, not made again";
}

TEST_F(SceneCarousel, AfterTheLastSceneTheCarouselGoesOnWithTheFourth) {
    RegisterGallery();
    EventManager::Post(MainEvent::CHANGE_SCENE, 15);
    EXPECT_EQ(Screen::Get().requestedOrientation, ScreenOrientation::LandscapeLeft);
    // Scene 11 waits for the count too, which no load has started yet.
    RunSeconds(1);
    EXPECT_THAT(loaded, IsEmpty());
    EventManager::Post(MainEvent::CHANGE_SCENE_RUN, true);
    RunSeconds(10.1);
    EXPECT_THAT(loaded, ElementsAre("gallery11"));
    // The tip names the current index plus one, 12, although no such scene exists; the scene that
    // follows is gallery4.
    EXPECT_THAT(tips, testing::Contains("场景读取完毕,开始下一个场景预加载12"));
    RunSeconds(10.1);
    EXPECT_THAT(loaded, ElementsAre("gallery11", "gallery4"));
}

TEST_F(SceneCarousel, AStoppedCountNeverShowsThePreloadedSceneAndARestartCountsFromZero) {
    RegisterGallery();
    EventManager::Post(MainEvent::CHANGE_SCENE, 3);
    RunFrames(3);
    EXPECT_THAT(loaded, ElementsAre("gallery3"));
    RunSeconds(6);
    EventManager::Post(MainEvent::CHANGE_SCENE_RUN, false);
    RunSeconds(20);
    EXPECT_THAT(loaded, ElementsAre("gallery3"));
    EventManager::Post(MainEvent::CHANGE_SCENE_RUN, true);
    // Had the count gone on from the 6 seconds before the stop, gallery4 would have appeared after
    // 4 more; at 9.5 it is still absent.
    RunSeconds(9.5);
    EXPECT_THAT(loaded, ElementsAre("gallery3"));
    RunSeconds(1);
    EXPECT_THAT(loaded, ElementsAre("gallery3", "gallery4"));
}

TEST_F(SceneCarousel, AnAddedSceneJoinsTheCurrentOneAndTheMainChangeShowsTheLoadingViewUpright) {
    Scenes::Register("extra", [] { SceneObject::Create("extra object"); });
    // Made before the load, this object would be gone if the added scene replaced the current one.
    const Ref<SceneObject> kept = SceneObject::Create("current object");
    bool finished = false;
    manager->StartRoutine(manager->OnSceneLoad("extra", [&finished] { finished = true; }));
    RunFrames(3);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(SceneObject::Find("extra object"));

    std::vector<std::tuple<bool, float, bool>> loading;
    EventManager::AddEventListener(UIEvent::SHOW_LOADING_VIEW,
                                   [&](bool show, float value, bool bg) { loading.emplace_back(show, value, bg); });
    // Landscape is set first so that the upright screen checked below can only come from the call.
    Screen::Get().requestedOrientation = ScreenOrientation::LandscapeLeft;
    manager->OnChangeSceneMain(true);
    EXPECT_THAT(loading, ElementsAre(std::tuple{true, 0.0f, false}));
    EXPECT_EQ(Screen::Get().requestedOrientation, ScreenOrientation::Portrait);
}

}  // namespace
}  // namespace Kuvo3
