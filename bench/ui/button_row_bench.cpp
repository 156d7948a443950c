#include <benchmark/benchmark.h>

#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/widget_templates.h"

namespace KuvoLab {
namespace {

/// A menu row's worth of records, of the kinds that pages mix.
std::vector<ButtonParams> Records() {
    constexpr ButtonType kKinds[] = {ButtonType::SingleButton, ButtonType::SingleToggle, ButtonType::ExtendToggle,
                                     ButtonType::ValueButton};
    std::vector<ButtonParams> records;
    for (int i = 0; i < 16; ++i) {
        const ButtonType type = kKinds[i % 4];
        records.push_back({.name = type == ButtonType::ValueButton ? "50/0/100" : fmt::format("按钮{}/选中", i),
                           .type = type,
                           .beginState = ButtonState::UnSelected,
                           .newEvent = "BENCH_ROW_CLICK"});
    }
    return records;
}

/// What a page does on a new selection: the row's buttons made again from records, laid out, and the canvas brought
/// up to date for the next picture.
void RebuildRowOf16Buttons(benchmark::State& state) {
    const Runtime runtime;
    Gpu::SetEnabled(false);
    Screen::Get().size = {1600, 1000};
    RegisterWidgetTemplates();
    SceneObject& root = RectTransform::Create("Canvas")->GetObject();
    Canvas& canvas = *root.AddComponent<Canvas>();
    root.AddComponent<EventSystem>();
    const std::vector<ButtonParams> records = Records();
    ButtonGroup& row = *ButtonGroup::Create(root.GetTransform(), records, 0);
    benchmark::DoNotOptimize(canvas.Fingerprint());
    for (auto _ : state) {
        row.RefeshButtons(records);
        benchmark::DoNotOptimize(canvas.Fingerprint());
    }
    Gpu::SetEnabled(true);
    state.SetLabel("target 2 ms");
}
BENCHMARK(RebuildRowOf16Buttons)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace KuvoLab
