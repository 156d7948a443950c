/*
 * Times the scene tree at a size of 10,000 objects: once with all world matrices changing, and
 * once with a frame in which no component has work to do.
 */
#include <benchmark/benchmark.h>

#include "platform/runtime/runtime.h"
#include "platform/scene/scene_object.h"

namespace platform {
namespace {

constexpr int kObjects = 10'000;

/// Each object has up to four children.
std::vector<Transform*> MakeTree() {
    std::vector<Transform*> tree;
    for (int i = 0; i < kObjects; ++i) {
        // Objects 1 to 4 go under 0, and 5 to 8 under 1. A parent always comes before its children
        // in the list, so it exists when they need it.
        tree.push_back(&SceneObject::Create("node", i == 0 ? nullptr : tree[(i - 1) / 4])->GetTransform());
        tree.back()->SetLocal({{0.1f, 0.2f, 0}, Quat::Euler(3, static_cast<float>(i), 7)});
    }
    return tree;
}

void MoveRootAndReadEveryWorldMatrix(benchmark::State& state) {
    const Runtime runtime;
    const std::vector<Transform*> tree = MakeTree();
    for (auto _ : state) {
        // Moving the root changes the world matrix of everything below it, so the target leaves 50
        // ns an object.
        tree[0]->Translate(kUp);
        for (const Transform* transform : tree) benchmark::DoNotOptimize(&transform->LocalToWorld());
    }
    state.SetLabel("target 0.5 ms");
}
BENCHMARK(MoveRootAndReadEveryWorldMatrix)->Unit(benchmark::kMillisecond);

void FrameOfIdleComponents(benchmark::State& state) {
    // It overrides nothing, so the frame's time is the runtime's own; 10 us allow only 1 ns for
    // each component.
    struct Idle : Component {};
    Runtime runtime;
    for (Transform* transform : MakeTree()) transform->GetObject().AddComponent<Idle>();
    for (auto _ : state) runtime.RunFrame();
    state.SetLabel("target 10 us");
}
BENCHMARK(FrameOfIdleComponents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
