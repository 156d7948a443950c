#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "platform/assets/resources.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// The generator as the build runs it: every item of the starter library, then their icons, into a new folder.
void GenerateStarterLibrary(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / fmt::format("kuvo3_library_bench_{}", getpid());
    const fs::path programs = Resources::InstallFolder() / "../../bin";
    const std::string command = fmt::format("'{0}/make_library' '{2}' >/dev/null && '{1}/make_icons' '{2}' >/dev/null",
                                            programs.string(), programs.string(), folder.string());
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("the generator failed");
    }
    fs::remove_all(folder);
    state.SetLabel("target 20 s");
}
BENCHMARK(GenerateStarterLibrary)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace platform
