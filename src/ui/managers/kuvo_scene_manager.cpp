/*
 * Runs scene changes as routines, with the shared `asyncLoad` record as the meeting point of a
 * load and a timer. `OnChangeScene` starts `StartLoadScene`, which waits for the record's
 * `allowActivation`; the counting routine `ChangingScene` sets that flag once `time` reaches
 * `kShowAfter`. A finished load stores its index in `currScene`, asks for the following scene and
 * restarts the count, which closes the loop.
 */
#include "ui/managers/kuvo_scene_manager.h"

#include "common/tools/log_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "core/events/ui_event.h"
#include "core/scenes/scene_com.h"
#include "platform/assets/resources.h"
#include "platform/canvas/event_system.h"
#include "platform/device/screen.h"
#include "platform/runtime/clock.h"
#include "platform/scene/scenes.h"
#include "ui/editor_keys.h"

namespace KuvoLab {
namespace {

struct CarouselPosition {
    int scene = 3;
};

/// A scene without a way to tap the interface gets the shared one.
void EnsureEventSystem() {
    if (!SceneObject::FindAll<EventSystem>().empty()) return;
    // The template is optional: without one a bare object takes its place, and the component is
    // added below if it is lacking.
    const Ref<SceneObject> events = Resources::Load<ObjectTemplate>("EventSystem")
                                        ? Resources::Instantiate("EventSystem")
                                        : SceneObject::Create("EventSystem");
    events->GetOrAddComponent<EventSystem>();
    events->KeepAcrossSceneLoads();
}

}  // namespace

int& KuvoSceneManager::currScene() { return EngineLocal<CarouselPosition>().scene; }

void KuvoSceneManager::Init() { BaseManager::Init(); }

void KuvoSceneManager::BindEvent() {
    BaseManager::BindEvent();
    using namespace EventManager;
    AddEventListener(MainEvent::INIT_MAIN_WORLD, this, &KuvoSceneManager::OnInitMainWorld);
    AddEventListener(MainEvent::CHANGE_SCENE, this, &KuvoSceneManager::OnChangeScene);
    AddEventListener(MainEvent::CHANGE_SCENE_RUN, this, &KuvoSceneManager::OnChangeRunScene);
    AddEventListener(MODEL_EVENT::ADD_SCENE, this, &KuvoSceneManager::OnAddScene);
}

void KuvoSceneManager::OnChangeScene(int index) {
    LogTools::Log("收到场景加载请求");
    // Requests out of range are pulled in: 0 loads scene 1, 15 loads scene 11. Scene 2 takes
    // neither branch below and keeps the orientation it finds.
    index = std::clamp(index, 1, 11);
    if (index == 1) {
        Screen::Get().requestedOrientation = ScreenOrientation::Portrait;
        sceneCoro.Stop();
        sceneCoro = {};
    } else if (index >= 3) {
        Screen::Get().requestedOrientation = ScreenOrientation::LandscapeLeft;
    }
    StartRoutine(StartLoadScene(index, [index] {
        EventManager::Tips("加载完毕");
        EnsureEventSystem();
        currScene() = index;
    }));
}

Routine KuvoSceneManager::StartLoadScene(int index, std::function<void()> finish) {
    // Scenes 1 and 3 may show at once; scene 5, say, waits for the count.
    const Shared<PendingScene> load = MakeShared<PendingScene>(index, index == 1 || index == 3);
    // A later request can replace `asyncLoad` while this routine is suspended; the local `load`
    // keeps this record alive for the wait and the callback.
    asyncLoad = load;
    // A scene that is not registered fails here, and the carousel stops with it.
    const std::string name = Scenes::NameOf(index);
    const PendingScene& pending = *load;
    co_await Until([&pending] { return pending.allowActivation; });
    SceneCom::Get()->LoadSceneSync(name, [load] { load->isDone = true; });
    while (!load->isDone) co_await NextFrame();

    // Must come before the lines below, which read the index that it writes to `currScene`.
    finish();
    EventManager::Tips("场景读取完毕,开始下一个场景预加载" + std::to_string(currScene() + 1));
    // After scene 11 the index falls back to 3, so scene 4 is asked for next; after scene 10 it
    // stays and 11 follows.
    if (currScene() > 10) currScene() = 3;
    OnChangeScene(currScene() + 1);
    RestartCount();
}

void KuvoSceneManager::OnChangeRunScene(bool run) {
    // `isCount` outlives the stopped routine: a load that finishes during a pause starts a new
    // count, which then idles until `run` is true.
    isCount = run;
    sceneCoro.Stop();
    if (run) sceneCoro = StartRoutine(ChangingScene());
}

void KuvoSceneManager::RestartCount() {
    sceneCoro.Stop();
    sceneCoro = StartRoutine(ChangingScene());
}

Routine KuvoSceneManager::ChangingScene() {
    time = 0;
    for (;;) {
        co_await NextFixedStep();
        if (!isCount) continue;
        time += Clock::kFixedStep;
        LogTools::Log("计时" + std::to_string(time));
        if (time >= kShowAfter) {
            LogTools::Log("展示场景");
            if (asyncLoad) asyncLoad->allowActivation = true;
            time = 0;
        }
    }
}

void KuvoSceneManager::OnChangeSceneMain(bool /*isCallback*/) {
    EventManager::Post(UIEvent::SHOW_LOADING_VIEW, true, 0.0f, false);
    Screen::Get().requestedOrientation = ScreenOrientation::Portrait;
}

Routine KuvoSceneManager::OnSceneLoad(std::string scenePath, std::function<void()> finish) {
    const Shared<SceneLoad> load = Scenes::Load(scenePath, LoadMode::Additive);
    while (!load->isDone) co_await NextFrame();
    if (finish) finish();
}

Routine KuvoSceneManager::StartLoadEditorScene(std::string /*sceneName*/, std::function<void()> /*finish*/) {
    co_return;
}

}  // namespace KuvoLab
