/*
 * Times the single frame that follows adding a client with the framework's control to a booted
 * engine whose data folder holds a cache of small files. The files are written once and shared by
 * the iterations. Each iteration builds its own runtime, templates and client with the timer
 * paused, and destroys the runtime with it paused too.
 */
#include <cstdlib>
#include <optional>

#include <benchmark/benchmark.h>

#include "common/models/data_model.h"
#include "core/boot/boot.h"
#include "platform/device/folders.h"
#include "platform/graphics/gpu.h"
#include "platform/io/files.h"
#include "platform/runtime/runtime.h"
#include "ui/framework/framework_templates.h"
#include "ui/framework/game_control.h"

namespace KuvoLab {
namespace {

namespace fs = std::filesystem;

/// Stands for the coordinator, which the framework does not make.
class IdleCoordinator final : public BaseManager {};

/// The frame in which the editor starts, its scan of a local cache of that many files included.
void StartEditor(benchmark::State& state) {
    SetLogEcho(LogEcho::Nothing);
    Gpu::SetEnabled(false);
    // mkdtemp writes the unique name over the six X characters in place, so the pattern has to be
    // a writable string.
    std::string pattern = fs::temp_directory_path() / "kuvo3-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw Error("Cannot create {}", pattern);
    const fs::path data = pattern;
    const fs::path cache = data / "file_cache" / "android";
    for (int64_t file = 0; file < state.range(0); ++file) {
        // File 123 goes to kind3, so 1000 files make ten folders of 100; a count under 10 would
        // make fewer folders than the check in the loop expects.
        const fs::path folder = cache / fmt::format("kind{}", file % 10);
        fs::create_directories(folder);
        WriteFile(folder / fmt::format("item{}.kvb", file), "x");
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Runtime> runtime(std::in_place);
        SetDataFolder(data);
        Boot();
        runtime->RunFrame();
        RegisterFrameworkTemplates();
        GameControl::Provide("KuvoLabManager", [](SceneObject& client) -> Ref<BaseManager> {
            return client.AddComponent<IdleCoordinator>();
        });
        const Ref<SceneObject> client = SceneObject::Create("client");
        client->KeepAcrossSceneLoads();
        client->AddComponent<GameControl>();
        state.ResumeTiming();

        runtime->RunFrame();

        state.PauseTiming();
        const size_t folders = DataModel::Instance().localDict.size();
        runtime.reset();
        state.ResumeTiming();
        if (folders != 10) {
            state.SkipWithError(fmt::format("The cache was scanned into {} folders", folders).c_str());
            break;
        }
    }
    fs::remove_all(data);
    state.SetLabel("target: one frame of 50 ms with 1,000 cached files");
}
// The count is fixed because the library otherwise chooses it from the timed part alone, while
// each iteration also pays for its paused set-up.
BENCHMARK(StartEditor)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace KuvoLab
