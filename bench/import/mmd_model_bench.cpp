/*
 * Measures reading a large PMX model from disk. A synthetic figure is built in memory and written
 * to a temporary file once, before timing; each iteration then loads that file afresh, and the
 * file is removed at the end.
 */
#include <filesystem>

#include <benchmark/benchmark.h>

#include "import/mmd/model/pmx_writer.h"
#include "import/mmd/reader/model_reader.h"
#include "platform/io/files.h"

namespace Kuvo3 {
namespace {

/// A figure of 100,000 vertices on two bones each, 150,000 triangles in ten parts, 60 bones and a face morph.
test::PmxModel LargeModel() {
    test::PmxModel model;
    constexpr int kVertices = 100'000, kTriangles = 150'000, kParts = 10, kBones = 60;
    for (int i = 0; i < kVertices; ++i) {
        const float f = static_cast<float>(i);
        model.vertices.push_back({.position = {f * 0.001f, f * 0.002f, 1},
                                  .uv = {f / kVertices, 1 - f / kVertices},
                                  .skinning = 1,
                                  .bones = {i % kBones, (i + 1) % kBones, 0, 0},
                                  .weights = {0.75f, 0, 0, 0}});
    }
    for (int t = 0; t < kTriangles; ++t) {
        // The remainders keep every index below the vertex count. Triangle 100,000 wraps to 0, 1,
        // 2, the same corners as triangle 0.
        model.indexes.insert(model.indexes.end(), {t % kVertices, (t * 7 + 1) % kVertices, (t * 13 + 2) % kVertices});
    }
    for (int p = 0; p < kParts; ++p) {
        // 3 * 150,000 / 10 gives 45,000 indexes a part, and the ten parts together must cover all
        // 450,000.
        model.materials.push_back({.name = "part" + std::to_string(p), .indexCount = 3 * kTriangles / kParts});
    }
    // Each bone refers to the one before it, forming a single chain, and bone 0 gets -1.
    for (int b = 0; b < kBones; ++b) model.bones.push_back({"bone" + std::to_string(b), {0, float(b), 0}, b - 1});
    test::PmxMorph face{.name = "smile"};
    for (int i = 0; i < 2000; ++i) face.vertexOffsets.push_back({i, {0, 0.1f, 0}});
    model.morphs.push_back(face);
    return model;
}

void ReadLargePmx(benchmark::State& state) {
    SetLogEcho(LogEcho::Nothing);
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "kuvo3-bench-large.pmx";
    WriteFile(file, test::WritePmx(LargeModel()));
    for (auto _ : state) {
        // The model lives for one iteration, so freeing it is timed along with reading it.
        RawMMDModel model = ModelReader::LoadMmdModel(file);
        benchmark::DoNotOptimize(model.Vertices.data());
    }
    std::filesystem::remove(file);
}
BENCHMARK(ReadLargePmx)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
