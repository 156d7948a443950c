#include <ctime>

#include <benchmark/benchmark.h>

#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr Vec2Int kScreen{540, 960};

/// Triangles without area, so that the time is the device layer's and not the rasteriser's.
Mesh PointlessMesh(int vertices, int triangles) {
    Mesh mesh;
    mesh.positions.resize(vertices);
    mesh.normals.resize(vertices);
    mesh.uvs.resize(vertices);
    mesh.subMeshes = {{{0, 1, 2}}, {std::vector<uint32_t>(3 * (triangles - 1))}};
    return mesh;
}

// Target: 5 us, so that a thousand objects leave most of a frame to the rasteriser.
void DrawCall(benchmark::State& state) {
    const Runtime runtime;
    const Mesh mesh = PointlessMesh(3, 1);
    const Material material("Hidden/Overlay");
    const Gpu::TargetScope scope(RenderTarget::Take({kScreen}));
    float x = 0;
    for (auto _ : state) Gpu::DrawMesh(mesh, Mat4::Translate({x += 1e-6f, 0, 0}), material);
    state.SetLabel("target 5 us");
}
BENCHMARK(DrawCall)->Unit(benchmark::kMicrosecond);

// Target: 0.3 ms for a skinned figure's new pose.
void SendChangedMesh(benchmark::State& state) {
    const Runtime runtime;
    Mesh mesh = PointlessMesh(16'000, 30'000);
    const Material material("Hidden/Overlay");
    const Gpu::TargetScope scope(RenderTarget::Take({kScreen}));
    for (auto _ : state) {
        mesh.MarkChanged();
        Gpu::DrawMesh(mesh, {}, material);
    }
    state.SetLabel("target 300 us");
}
BENCHMARK(SendChangedMesh)->Unit(benchmark::kMicrosecond);

// Target: 5 ms to get a finished picture out, with one sample a pixel or four. The time is the wall clock's, which is
// what the frame that reads the picture waits: the device resolves the samples on all of its threads at once, and the
// label gives the processor time of the whole process beside it, which the machine pays for the same picture.
void ClearAndRead(benchmark::State& state) {
    const Runtime runtime;
    const auto target =
        RenderTarget::Take({.size = kScreen, .depth = true, .samples = static_cast<int>(state.range())});
    const Gpu::TargetScope scope(target);
    timespec start{}, end{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    for (auto _ : state) {
        Gpu::Clear(kGray);
        benchmark::DoNotOptimize(target->Read());
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    const double processor = (double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6) /
                             double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel(fmt::format("{:.3g} ms of processor time, the device's threads included", processor));
}
BENCHMARK(ClearAndRead)->Arg(1)->Arg(4)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform
