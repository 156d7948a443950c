#include <benchmark/benchmark.h>

#include "platform/canvas/event_system.h"
#include "platform/canvas/layout.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/text.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

/// A screen full of 200 rounded buttons with labels. Returns the grid that holds them.
RectTransform& MakeButtons() {
    SceneObject& root = RectTransform::Create("Canvas")->GetObject();
    root.AddComponent<Canvas>();
    root.AddComponent<EventSystem>();
    RectTransform& grid = *RectTransform::Create("Grid", root.GetTransform());
    grid.Stretch();
    grid.GetObject().AddComponent<GridLayout>()->cellSize = {54, 48};
    for (int i = 0; i < 200; ++i) {
        SceneObject& button = RectTransform::Create("Button", grid.GetTransform())->GetObject();
        button.AddComponent<SpriteImage>()->cornerRadius = 8;
        const auto label = RectTransform::Create("Label", button.GetTransform())->GetObject().AddComponent<Text>();
        label->GetRect().Stretch();
        label->SetText(fmt::format("姿势{}", i));
    }
    return grid;
}

/// Has to leave most of the 0.2 ms of an idle frame to the scene.
void IdleCanvas(benchmark::State& state) {
    Runtime runtime;
    MakeButtons();
    runtime.RunFrame(1.0 / 60);
    for (auto _ : state) runtime.RunFrame(1.0 / 60);
    state.SetLabel("target 50 us");
}
BENCHMARK(IdleCanvas)->Unit(benchmark::kMicrosecond);

/// Laying out and batching again, as in each frame of a scroll, without the device's share.
void MovingCanvas(benchmark::State& state) {
    const Runtime runtime;
    RectTransform& grid = MakeButtons();
    Canvas& canvas = *Canvas::Of(grid);
    canvas.Fingerprint();
    float step = 1;
    for (auto _ : state) {
        grid.GetTransform().Translate({0, step = -step, 0});
        benchmark::DoNotOptimize(canvas.Fingerprint());
    }
    state.SetLabel("target 1 ms");
}
BENCHMARK(MovingCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
