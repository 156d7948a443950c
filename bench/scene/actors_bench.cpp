#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

/// An engine that does not draw.
class Studio {
public:
    Studio() {
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        RunFrame();
    }

    static ArchiveActor& AddActor() {
        const std::string path = Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb";
        return *World::Com<AssetsCom>()->AddActorCheckLoad("ch_vriod_002", path)->GetComponent<ArchiveActor>();
    }

    void RunFrame() { runtime_.RunFrame(1.0 / 60); }

private:
    Runtime runtime_;
};

void AddActorFromLoadedPackage(benchmark::State& state) {
    Studio studio;
    studio.AddActor();
    for (auto _ : state) {
        ArchiveActor& actor = studio.AddActor();
        state.PauseTiming();
        actor.RemoveFromScene();
        studio.RunFrame();
        state.ResumeTiming();
    }
    state.SetLabel("target 20 ms");
}
BENCHMARK(AddActorFromLoadedPackage)->Unit(benchmark::kMillisecond);

void PlayStoredPose(benchmark::State& state) {
    Studio studio;
    ArchiveActor& actor = studio.AddActor();
    for (auto _ : state) actor.PlayDefaulPose();
    state.SetLabel("target 1 ms");
}
BENCHMARK(PlayStoredPose)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
