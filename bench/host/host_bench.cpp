/*
 * Measures the engine from its host's side: the throughput of small commands through the C
 * interface, and the time a freshly launched program takes to print its first byte. The first runs
 * the engine in this process, the second starts a new process for each iteration.
 */
#include <cstdio>

#include <benchmark/benchmark.h>

#include "core/bus/protocal_tools.h"
#include "kuvo3/kuvo3.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/base/bytes.h"

namespace Kuvo3 {
namespace {

void SmallCommands(benchmark::State& state) {
    constexpr int kPerFrame = 1000;
    const kuvo3_settings settings{.width = 540,
                                  .height = 960,
                                  .on_command = [](void*, const uint8_t*, size_t) {},
                                  .no_drawing = true,
                                  .quiet = true};
    kuvo3_engine* const engine = kuvo3_create(&settings);
    SetLogEnabled(false);
    // Packed once outside the loop, so the timing covers sending and handling but not
    // serialization.
    pb::BlockOperStack block;
    block.set_on(true);
    const std::string command = ProtocalTools::PackCmd(pb::Command::BlockOperStack, block);
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i) kuvo3_send(engine, AsBytes(command).data(), command.size());
        kuvo3_run_frame(engine, 1.0 / 60);
    }
    kuvo3_destroy(engine);
    // An iteration is 1000 sends and one frame, so 200k/s leaves 5 ms for both together.
    state.SetItemsProcessed(state.iterations() * kPerFrame);
    state.SetLabel("target 200k/s");
}
BENCHMARK(SmallCommands);

/// From launching the program, dynamic linking included, to its first line.
void StartToInitComplete(benchmark::State& state) {
    const auto program = Resources::InstallFolder() / "../../bin/kuvo3";
    const std::string command = fmt::format("exec '{}' run --quiet /dev/null", program.string());
    for (auto _ : state) {
        FILE* const output = popen(command.c_str(), "r");
        // Blocks until the first byte arrives, which ends the timed part; EOF means the program
        // ended without printing. Waiting for its exit in pclose is left out of the timing.
        if (std::fgetc(output) == EOF) state.SkipWithError("kuvo3 printed nothing");
        state.PauseTiming();
        pclose(output);
        state.ResumeTiming();
    }
    state.SetLabel("target 50 ms");
}
BENCHMARK(StartToInitComplete)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace Kuvo3
