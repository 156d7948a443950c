#include "ui/framework/game_control.h"

#include <map>
#include <string>

#include <boost/core/demangle.hpp>

#include "common/models/game_model.h"
#include "common/tools/log_tools.h"
#include "common/vocabulary/obj_type.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "import/mmd/manager/mmd_manager.h"
#include "import/models/importer_manager.h"
#include "platform/base/engine_local.h"
#include "platform/device/screen.h"
#include "ui/editor_keys.h"
#include "ui/managers/animate_manager.h"
#include "ui/managers/download_manager.h"
#include "ui/managers/kuvo_scene_manager.h"
#include "ui/managers/layer_manager.h"
#include "ui/managers/main_ui_manager.h"
#include "ui/managers/mat_manager.h"
#include "ui/managers/model_manager.h"
#include "ui/managers/net_manager.h"
#include "ui/managers/protobuf_manager.h"
#include "ui/managers/render_manager.h"
#include "ui/managers/res_manager.h"
#include "ui/managers/shader_manager.h"

namespace KuvoLab {
namespace {

struct ControlState {
    bool isInit = false;
    Ref<GameControl> instance;
    std::map<std::string, ManagerMaker, std::less<>> makers;
};

ControlState& State() { return EngineLocal<ControlState>(); }

template <class T>
Ref<BaseManager> Add(SceneObject& client) {
    return client.AddComponent<T>();
}

/// A manager of the table: its type name, and how it is made when the framework can make it.
struct TableEntry {
    std::string_view name;
    ManagerMaker make;
};

// The managers in the order in which they are made; every later pass over them keeps it. The first group starts
// before the loading steps, because the second makes the layers that views need; the rest start in the
// `CONTROLLER` step.
constexpr TableEntry kFirstGroup[] = {
    {"AnimateManager", Add<AnimateManager>},   {"LayerManager", Add<LayerManager>},
    {"ResManager", Add<ResManager>},           {"NetManager", Add<NetManager>},
    {"MainUIManager", Add<MainUIManager>},     {"DownloadManager", Add<DownloadManager>},
    {"ProtobufManager", Add<ProtobufManager>}, {"MatManager", Add<MatManager>},
};
constexpr TableEntry kSecondGroup[] = {
    {"RenderManager", Add<RenderManager>},
    {"ModelManager", Add<ModelManager>},
    {"KuvoLabManager", nullptr},
    {"ShaderManager", Add<ShaderManager>},
    {"KuvoSceneManager", Add<KuvoSceneManager>},
    {"ARManager", Add<ARManager>},
    {"MMDManager", Add<MMDManager>},
    {"AudioManager", Add<AudioManager>},
    {"ImporterManager", Add<ImporterManager>},
    {"SkinManager", Add<SkinManager>},
};

void AddAndRegister(SceneObject& client, const TableEntry& entry) {
    ManagerMaker make = entry.make;
    if (!make) {
        const auto provided = State().makers.find(entry.name);
        if (provided == State().makers.end()) throw Error("Nothing makes the editor's {}", entry.name);
        make = provided->second;
    }
    const Ref<BaseManager> manager = make(client);
    if (!manager) throw Error("The maker of {} made nothing", entry.name);
    try {
        GameModel::Instance().SetController(manager, typeid(*manager));
    } catch (...) {
        // A manager that the registry refuses must not stay on the client and run its hooks.
        manager->DestroyNow();
        throw;
    }
}

/// Binds, then initialises, each registered manager that has not been initialised yet, in registry order.
void StartManagers() {
    const auto& managers = GameModel::Instance()._controllerDict;
    for (const auto& [type, manager] : managers) {
        if (!manager) {
            Log("ERROR{}", boost::core::demangle(type.name()));
            throw Error("The registered {} is gone", boost::core::demangle(type.name()));
        }
        if (!manager->isInit) manager->BindEvent();
    }
    for (const auto& [type, manager] : managers) {
        if (manager->isInit) continue;
        manager->Init();
        manager->isInit = true;
    }
}

}  // namespace

bool& BaseGameControl::isInit() { return State().isInit; }

void BaseGameControl::PreInit() {
    GameModel::Instance().SetClient(&GetObject());
    PreLoadController();
}

void BaseGameControl::Init() { GetObject().KeepAcrossSceneLoads(); }

Ref<GameControl> GameControl::GetInstance() { return State().instance; }

void GameControl::Provide(std::string_view typeName, ManagerMaker make) {
    State().makers.insert_or_assign(std::string(typeName), make);
}

RoutineHandle GameControl::StartCorotine(Routine routine) {
    Ref<GameControl>& instance = State().instance;
    if (!instance) {
        const Ref<SceneObject> client = GameModel::GetClient();
        if (!client) throw Error("The editor has no client object to run a routine on");
        instance = client->GetComponent<GameControl>();
        if (!instance) throw Error("The editor's client object has no GameControl to run a routine on");
    }
    return instance->StartRoutine(std::move(routine));
}

void GameControl::StopCorotine(const RoutineHandle& handle) {
    if (State().instance) handle.Stop();
}

void GameControl::SendEvent(std::string_view message) { EventManager::Post(EventKey<>{message}); }

void GameControl::OnStart() {
    if (isInit()) {
        GetObject().Destroy();
        return;
    }
    BindEvent();
    PreInit();
    Init();
    isInit() = true;
}

void GameControl::BindEvent() {
    BaseGameControl::BindEvent();
    EventManager::AddEventListener(MainEvent::START_LOADING, this, &GameControl::OnStartLoad);
}

void GameControl::PreInit() {
    State().instance = this;
    BaseGameControl::PreInit();
}

void GameControl::PreLoadController() {
    for (const TableEntry& entry : kFirstGroup) AddAndRegister(GetObject(), entry);
    StartManagers();
}

void GameControl::Init() {
    BaseGameControl::Init();
    GetObject().KeepAcrossSceneLoads();
    // The whole loading sequence runs inside this post.
    EventManager::Post(MainEvent::START_LOADING, LOADING_STEP::CONFIG);
    Screen& screen = Screen::Get();
    screen.vSyncCount = 0;
    screen.targetFrameRate = 120;
    screen.allowedRotations = {
        .portrait = true, .portraitUpsideDown = false, .landscapeLeft = true, .landscapeRight = true};
}

void GameControl::InitManagers() {
    try {
        const Ref<SceneObject> client = GameModel::GetClient();
        if (!client) throw Error("The editor has no client object");
        for (const TableEntry& entry : kSecondGroup) AddAndRegister(*client, entry);
        StartManagers();
    } catch (const std::exception& failure) {
        LogTools::LogError(fmt::format("{}\n", failure.what()));
    }
}

void GameControl::OnStartLoad(LOADING_STEP step) {
    // Each step runs once: asking for one again does nothing. The end guards itself, as failures lead there too.
    if (step != LOADING_STEP::END && !stepsRun_.insert(step).second) return;
    try {
        switch (step) {
            case LOADING_STEP::CONFIG: OnStartLoad(LOADING_STEP::UI); break;
            case LOADING_STEP::UI: OnStartLoad(LOADING_STEP::CONTROLLER); break;
            case LOADING_STEP::CONTROLLER:
                InitManagers();
                OnStartLoad(LOADING_STEP::END);
                break;
            case LOADING_STEP::END: EndLoading(); break;
            default: break;
        }
    } catch (const std::exception& failure) {
        try {
            EndLoading();
        } catch (const std::exception& inEnd) {
            LogTools::LogError(inEnd, "初始化异常");
        }
        LogTools::LogError(failure, "初始化异常");
    }
}

void GameControl::EndLoading() {
    // Only once, also when the step fails and its failure handling would come back here.
    if (!stepsRun_.insert(LOADING_STEP::END).second) return;
    // The resource list is refreshed first, then the basic shader package.
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_BASIC_SHADER);
    GameModel::Instance().isGameReady = true;
    LogTools::Log("初始化完成");
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::None);
}

}  // namespace KuvoLab
