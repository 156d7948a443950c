/*
 * Measures actors made from a package that is already loaded: the time to add one, the heap that
 * each one holds and the time to play its stored pose. Studio boots an engine with drawing off.
 * Each benchmark makes a Studio of its own and adds a first actor before its loop, so the cost of
 * the first load is not counted.
 */
#include <benchmark/benchmark.h>
#include <malloc.h>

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
    // Constructed before the constructor's body runs, so the engine boots with a live Runtime.
    Runtime runtime_;
};

void AddActorFromLoadedPackage(benchmark::State& state) {
    Studio studio;
    studio.AddActor();
    for (auto _ : state) {
        ArchiveActor& actor = studio.AddActor();
        // Taking the new actor out again, untimed, leaves only the first one in the scene for the
        // next add.
        state.PauseTiming();
        actor.RemoveFromScene();
        studio.RunFrame();
        state.ResumeTiming();
    }
    state.SetLabel("target 20 ms");
}
BENCHMARK(AddActorFromLoadedPackage)->Unit(benchmark::kMillisecond);

/// The heap that is still held, mapped blocks included.
double HeldMiB() {
    // The fields of mallinfo2 are size_t, while those of the older mallinfo are ints that wrap on
    // large heaps.
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1 << 20);
}

/// What one more actor of a loaded package holds, rig included, once its frame has run. Its meshes and textures are
/// those of the first.
void AddedActorMemory(benchmark::State& state) {
    constexpr int kActors = 5;
    Studio studio;
    studio.AddActor();
    studio.RunFrame();
    double held = 0;
    for (auto _ : state) {
        const double before = HeldMiB();
        // These actors stay in the scene, which grows from 1 to 11 over the two iterations.
        for (int i = 0; i < kActors; ++i) studio.AddActor();
        studio.RunFrame();
        held += (HeldMiB() - before) / kActors;
    }
    state.counters["MiB an actor"] = held / static_cast<double>(state.iterations());
    state.SetLabel("target 5 MiB");
}
BENCHMARK(AddedActorMemory)->Iterations(2)->Unit(benchmark::kMillisecond);

void PlayStoredPose(benchmark::State& state) {
    Studio studio;
    ArchiveActor& actor = studio.AddActor();
    // No frame runs between the calls, so the time is that of the call alone.
    for (auto _ : state) actor.PlayDefaulPose();
    state.SetLabel("target 1 ms");
}
BENCHMARK(PlayStoredPose)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
