/*
 * Times saving and loading whole scenes, and copying one light among many objects. FurnishedScene
 * boots an engine with drawing off and fills it through AssetsCom. Save writes the scene to one
 * file, and Load queues a request and runs frames until the host callback sees the finished
 * message. The load benchmarks must save before their loop, since that file is what each iteration
 * reads.
 */
#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/device/folders.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/lights/light_com.h"

namespace Kuvo3 {
namespace {

/// An engine that draws nothing, with a scene of props, lights and empty groups.
class FurnishedScene {
public:
    FurnishedScene(int64_t props, int64_t lights, int64_t groups = 0) {
        SetLogEcho(LogEcho::Nothing);
        Gpu::SetEnabled(false);
        // Compares each message with the packed finished command. The |= keeps the flag set when
        // other messages follow the finished one within the same frame.
        NativeBridge::ConnectHost([this](std::string_view bytes) { isLoaded_ |= bytes == loadFinished_; });
        Boot();
        Load("");
        AssetsCom& assets = *World::Com<AssetsCom>();
        assets.LoadAsset("pro_chair", Resources::InstallFolder() / "library/pro/pro_chair.kvb");
        for (int i = 0; i < props; ++i) assets.AddProp("pro_chair");
        for (int i = 0; i < lights; ++i) assets.AddLight(pb::Point);
        for (int i = 0; i < groups; ++i) assets.AddGroup();
    }

    void Save() { World::Com<ArchiveCom>()->SaveScene(file); }

    void Load(const std::string& path) {
        pb::LoadKuvoScene request;
        request.set_path(path);
        ProtocalTools::QueueProtocal(pb::Command::LoadKuvoScene, request);
        // The flag is cleared before the first frame, so a load that finished earlier cannot end
        // this wait; only a new finished message does.
        for (isLoaded_ = false; !isLoaded_;) runtime_.RunFrame(1.0 / 60);
    }

private:
    const std::string loadFinished_ = ProtocalTools::PackCmd(pb::Command::LoadKuvoSceneFinished);
    bool isLoaded_ = false;
    Runtime runtime_;

public:
    // Declared after runtime_, so DataFolder() is called once the Runtime exists.
    const std::string file = DataFolder() / "bench.scene";
};

void SaveScene(benchmark::State& state) {
    FurnishedScene scene(state.range(0), state.range(1));
    for (auto _ : state) scene.Save();
    state.SetLabel("target 20 ms for 200 objects, and linear");
}
// The last two runs differ tenfold in props, so a linear save that takes 20 ms for 200 should take
// about 200 ms for 2000.
BENCHMARK(SaveScene)->Args({100, 100})->Args({200, 0})->Args({2000, 0})->Unit(benchmark::kMillisecond);

// Every object that a load makes sends the host the statistics so far, which grow with the square.
void LoadScene(benchmark::State& state) {
    FurnishedScene scene(state.range(0), state.range(1));
    scene.Save();
    for (auto _ : state) scene.Load(scene.file);
    state.SetLabel("target 500 ms for 200 objects, and linear but for the interim messages");
}
BENCHMARK(LoadScene)->Args({100, 100})->Args({200, 0})->Args({2000, 0})->Unit(benchmark::kMillisecond);

// Each group that a load made once sent the host the whole tree built so far.
void LoadSceneOfGroups(benchmark::State& state) {
    FurnishedScene scene(0, 0, state.range(0));
    scene.Save();
    for (auto _ : state) scene.Load(scene.file);
    state.SetLabel("one snapshot, and linear");
}
BENCHMARK(LoadSceneOfGroups)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

void CopyLight(benchmark::State& state) {
    const FurnishedScene scene(100, 100);
    // The copy is removed in the same timed step, so the time covers both and copies do not pile
    // up among the 200 objects.
    for (auto _ : state) Ring::Get().RemoveGoEntity(World::Com<LightCom>()->CopyLight(1), true);
    state.SetLabel("target 2 ms among 200 objects");
}
BENCHMARK(CopyLight)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
