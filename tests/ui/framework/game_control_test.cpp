/*
 * Starts the editor through its controller and checks what stands afterwards: the managers and
 * their order, the screen settings, the UI layer and the ready flag. Start-up runs in steps
 * announced by an event, registering one group of managers and then a second. Several tests listen
 * for the first step and slip a manager in between the groups. For that reason listeners, flags
 * and placed objects are set up before StartEditor, which returns once the starting frame has run.
 */
#include "ui/framework/game_control.h"

#include "common/models/layer_model.h"
#include "core/boot/boot.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/scene/scenes.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/framework/framework_test.h"
#include "ui/managers/animate_manager.h"
#include "ui/managers/model_manager.h"
#include "ui/managers/render_manager.h"

namespace KuvoLab {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using StartUp = FrameworkTest;

TEST_F(StartUp, RegistersTheEighteenManagersInOrderAndIsReadyInItsFirstFrame) {
    std::vector<std::string> refreshes;
    // Both listeners are added first because these events are posted during start-up, and a later
    // listener would miss them.
    EventManager::AddEventListener(DOWNLOAD_EVENT::UPDATE_RES_CONFIG,
                                   [&refreshes] { refreshes.emplace_back("UPDATE_RES_CONFIG"); });
    EventManager::AddEventListener(DOWNLOAD_EVENT::UPDATE_BASIC_SHADER,
                                   [&refreshes] { refreshes.emplace_back("UPDATE_BASIC_SHADER"); });
    StartEditor();
    EXPECT_THAT(refreshes, ElementsAre("UPDATE_RES_CONFIG", "UPDATE_BASIC_SHADER")) << "once each, in this order";

    // The registry keeps the order of registration. The fake coordinator stands eleventh, in the
    // place of the manager it was provided for as "KuvoLabManager".
    EXPECT_THAT(ManagerNames(),
                ElementsAre("AnimateManager", "LayerManager", "ResManager", "NetManager", "MainUIManager",
                            "DownloadManager", "ProtobufManager", "MatManager", "RenderManager", "ModelManager",
                            "FakeCoordinator", "ShaderManager", "KuvoSceneManager", "ARManager", "MMDManager",
                            "AudioManager", "ImporterManager", "SkinManager"));
    for (const auto& [type, manager] : GameModel::Instance()._controllerDict) {
        EXPECT_TRUE(manager->isInit) << TypeName(manager->Type().type);
    }
    EXPECT_TRUE(GameModel::Instance().isGameReady);
    EXPECT_TRUE(BaseGameControl::isInit());

    const std::vector<std::string> lines = log.TakeLines();
    EXPECT_EQ(std::ranges::count(lines, std::string("初始化完成")), 1);

    const FakeCoordinator& coordinator = *GameModel::GetController<FakeCoordinator>();
    EXPECT_EQ(coordinator.binds, 1);
    EXPECT_EQ(coordinator.inits, 1);
    // The coordinator hears the first selection, of no type, during start-up. That requires its
    // events to be bound before the selection is posted.
    EXPECT_THAT(coordinator.selections, ElementsAre(ObjType::None));

    const Screen& screen = Screen::Get();
    EXPECT_EQ(screen.targetFrameRate, 120);
    EXPECT_EQ(screen.vSyncCount, 0);
    EXPECT_FALSE(screen.allowedRotations.portraitUpsideDown);
    EXPECT_TRUE(screen.allowedRotations.portrait && screen.allowedRotations.landscapeLeft &&
                screen.allowedRotations.landscapeRight);

    // The layers that views go under exist before any view is made.
    for (const KVUILayer layer : {KVUILayer::UI, KVUILayer::TOUCH, KVUILayer::TIPS}) {
        EXPECT_TRUE(LayerModel::Instance().GetLayer(layer)) << static_cast<int>(layer);
    }
}

TEST_F(StartUp, ASecondControllerRemovesItsOwnObjectAndStartsNothing) {
    const Ref<SceneObject> client = StartEditor();
    const size_t managers = GameModel::Instance()._controllerDict.size();
    const Ref<SceneObject> second = SceneObject::Create("another");
    second->AddComponent<GameControl>();
    RunFrames();

    // The whole object is destroyed and not just the component, so the reference reads as null
    // after one frame.
    EXPECT_FALSE(second);
    EXPECT_TRUE(client);
    EXPECT_EQ(GameModel::Instance()._controllerDict.size(), managers);
    EXPECT_EQ(GameControl::GetInstance()->GetObject().name, "client");
}

TEST_F(StartUp, AManagerThatFailsToStartStopsThoseAfterItButTheEditorStillBecomesReady) {
    // The flag is static because the coordinator does not exist yet. The fixture's destructor
    // resets it, so that later tests start normally.
    FakeCoordinator::failInit = true;
    StartEditor();

    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("The coordinator cannot start")));
    // Registration is finished before initialisation begins, so a failure in Init leaves the
    // registry complete.
    EXPECT_TRUE(GameModel::Instance()._controllerDict.size() == 18);
    // All were bound as a group; the initialisation pass ended at the coordinator.
    EXPECT_FALSE(GameModel::GetController<FakeCoordinator>()->isInit);
    // The model manager is registered just before the coordinator and the skin manager last, so
    // they stand for both sides of the point where the pass stopped.
    EXPECT_TRUE(GameModel::GetController<ModelManager>()->isInit);
    EXPECT_FALSE(GameModel::GetController<SkinManager>()->isInit);
    EXPECT_TRUE(GameModel::Instance().isGameReady);
    EXPECT_EQ(std::ranges::count(log.TakeLines(), std::string("初始化完成")), 1);
}

/// A manager of another part, which registers itself.
class LateComer final : public BaseManager {
public:
    int binds = 0, inits = 0;
    void BindEvent() override { ++binds; }
    void Init() override { ++inits; }
};

TEST_F(StartUp, AManagerRegisteredBeforeTheControllerStepStartsWithTheSecondGroup) {
    // Heard before the controller's own listener, between the first group and the second.
    Ref<LateComer> early;
    EventManager::AddEventListener(MainEvent::START_LOADING, [&early](LOADING_STEP step) {
        // The same event announces each loading step. Without this test the manager would be added
        // again at the later ones.
        if (step != LOADING_STEP::CONFIG) return;
        // The client object is already known at the first step, so components can be added to it
        // here.
        early = GameModel::GetClient()->AddComponent<LateComer>();
        GameModel::Instance().SetController<LateComer>(early);
    });
    StartEditor();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->binds, 1);
    EXPECT_EQ(early->inits, 1);
    EXPECT_TRUE(early->isInit);
    // The first group fills places 0 to 7, from the animate manager to the material one. The
    // newcomer takes place 8 and pushes the render manager to 9, which makes 18 + 1 = 19 in all.
    EXPECT_EQ(ManagerNames().at(8), "LateComer");
    EXPECT_EQ(ManagerNames().size(), 19u);
}

TEST_F(StartUp, AUiLayerThatIsThereAlreadyIsAdoptedAndOutlastsSceneLoads) {
    const Ref<SceneObject> placed = Resources::Instantiate("UiLayer");
    EXPECT_EQ(placed->name, "UiLayer(Clone)");
    // Instances get "(Clone)" added to their name, so the plain one is restored before start-up
    // looks for a layer to adopt.
    placed->name = "UiLayer";
    StartEditor();
    EXPECT_EQ(LayerModel::Instance().render, placed);
    // Counts the roots by name: a second layer made beside the placed one would give 2.
    EXPECT_EQ(std::ranges::count(Scenes::Roots(), std::string("UiLayer"),
                                 [](const Ref<SceneObject>& root) { return root->name; }),
              1);

    Scenes::Load(Kuvo3::kDefaultScene);
    RunFrames(2);
    EXPECT_TRUE(placed);
    EXPECT_TRUE(LayerModel::Instance().GetLayer(KVUILayer::UI));
}

TEST_F(StartUp, AUiLayerInsideAnotherObjectIsTakenToTheTopAndOutlastsSceneLoads) {
    const Ref<SceneObject> holder = SceneObject::Create("holder");
    const Ref<SceneObject> placed = Resources::Instantiate("UiLayer");
    placed->name = "UiLayer";
    placed->GetTransform().SetParent(&holder->GetTransform());
    StartEditor();
    EXPECT_TRUE(GameModel::Instance().isGameReady);
    EXPECT_EQ(LayerModel::Instance().render, placed);
    // Start-up detaches the layer from its holder. The load below destroys the holder, and a layer
    // still inside it would go too.
    EXPECT_FALSE(placed->GetTransform().Parent());

    Scenes::Load(Kuvo3::kDefaultScene);
    RunFrames(2);
    EXPECT_FALSE(holder);
    EXPECT_TRUE(placed);
}

TEST_F(StartUp, LoadingStepsRunOnceAndARefusedManagerLeavesNothingBehind) {
    // A manager of the second group that another part registered first.
    Ref<RenderManager> early;
    EventManager::AddEventListener(MainEvent::START_LOADING, [&early](LOADING_STEP step) {
        // The first step is posted again by hand further down. Testing `early` keeps this listener
        // from adding a second render manager then, which would spoil the component count.
        if (step != LOADING_STEP::CONFIG || early) return;
        early = GameModel::GetClient()->AddComponent<RenderManager>();
        GameModel::Instance().SetController<RenderManager>(early);
    });
    const Ref<SceneObject> client = StartEditor();
    // When the second group is registered, the controller's own render manager is refused because
    // the type is taken. The component made for it is removed again, so the client keeps a single
    // one.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("KuvoLab::RenderManager is registered already")));
    EXPECT_EQ(client->GetComponents<RenderManager>().size(), 1u);
    EXPECT_TRUE(GameModel::Instance().isGameReady);

    // Asking for the steps again runs none of them.
    const size_t managers = GameModel::Instance()._controllerDict.size();
    // Drops the lines of the real start-up, so the count of 0 at the end covers the repeated steps
    // alone.
    log.TakeLines();
    for (const LOADING_STEP step : {LOADING_STEP::CONFIG, LOADING_STEP::CONTROLLER, LOADING_STEP::END}) {
        EventManager::Post(MainEvent::START_LOADING, step);
    }
    RunFrames();
    EXPECT_THAT(TakeErrors(), ElementsAre());
    EXPECT_EQ(client->GetComponents<RenderManager>().size(), 1u);
    EXPECT_EQ(GameModel::Instance()._controllerDict.size(), managers);
    EXPECT_EQ(std::ranges::count(log.TakeLines(), std::string("初始化完成")), 0);
}

TEST_F(StartUp, RoutinesRunOnTheControllerFoundThroughTheClient) {
    // No client exists before start-up, so there is nothing to run the routine on and the call
    // throws.
    EXPECT_THROW(GameControl::StartCorotine([]() -> Routine { co_return; }()), Error);

    StartEditor();
    int steps = 0;
    // The counter is passed as a parameter and not captured. A capture lives in the lambda object,
    // a temporary that is gone by the time the routine resumes, while parameters are kept in the
    // coroutine's own frame.
    const RoutineHandle handle = GameControl::StartCorotine([](int& count) -> Routine {
        for (;;) {
            ++count;
            co_await NextFrame();
        }
    }(steps));
    RunFrames(2);
    GameControl::StopCorotine(handle);
    RunFrames(2);
    // One count up to the first wait and one in each of the two frames make 3. The two frames
    // after the stop add nothing.
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(handle.IsRunning());
}

}  // namespace
}  // namespace KuvoLab
