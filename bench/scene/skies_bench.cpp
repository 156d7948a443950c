#include "scene/environment/skies.h"

#include <benchmark/benchmark.h>

#include "core/prelude.h"
#include "platform/assets/resources.h"
#include "platform/graphics/material.h"
#include "platform/runtime/runtime.h"

namespace Kuvo3 {
namespace {

// The first scene waits for this, so it should take only a few milliseconds.
void LoadTheDefaultSky(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        const Runtime runtime;
        Shader::Find("Kuvo/Sky/Panorama");
        state.ResumeTiming();
        RegisterSkies();
        benchmark::DoNotOptimize(Resources::Load<Material>("kuvo3/skybox/sunset_in_the_chalk_quarry_2k"));
    }
    state.SetLabel("target 5 ms");
}
BENCHMARK(LoadTheDefaultSky)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
