#include <benchmark/benchmark.h>

#include "common/models/anim_model.h"
#include "core/events/event_manager.h"
#include "ui/editor_keys.h"
#include "ui/figure_editor.h"
#include "ui/timeline/time_line.h"

namespace Kuvo3 {
namespace {

/// The figure keyed whole at every 360th frame of a range of 3,600 frames, and the timeline panel open.
class TimelineEngine : public FigureEditor {
public:
    TimelineEngine() {
        if (!actor) return;
        KuvoLab::AnimModel::Instance().animEndFrame = 3600;
        for (int frame = 0; frame <= 3600; frame += 360) KeyAt(frame);
        KuvoLab::EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, true);
        RunFrames(10);
    }

    bool Ready() const { return Manager() && Manager()->timeline && Manager()->timeline->IsShowing(); }
};

/// A frame in which the ruler of 3,600 frames is scrubbed a frame on: the panel moves it, poses the scene and the
/// figure's 700-odd curves. Drawing is off.
void TimelineScrubFrame(benchmark::State& state) {
    TimelineEngine engine;
    if (!engine.Ready()) {
        state.SkipWithError("the timeline never opened");
        return;
    }
    float progress = 0;
    for (auto _ : state) {
        progress += 1.0f / 3600;
        if (progress > 1) progress = 0;
        KuvoLab::EventManager::Post(UIEvent::TIME_LINE_PANEL_MOVE, progress);
        engine.RunFrames(1);
    }
    state.SetLabel("target 16 ms");
}
BENCHMARK(TimelineScrubFrame)->Unit(benchmark::kMillisecond);

/// A frame in which the ruler of 3,600 frames zooms a level in or out: every tick and bar is moved, none is made.
void TimelineZoomFrame(benchmark::State& state) {
    TimelineEngine engine;
    if (!engine.Ready()) {
        state.SkipWithError("the timeline never opened");
        return;
    }
    bool bigger = true;
    for (auto _ : state) {
        KuvoLab::EventManager::Post(UIEvent::TIME_LINE_PANEL_SCALE, bigger);
        bigger = !bigger;
        engine.RunFrames(1);
    }
    state.SetLabel("target 16 ms");
}
BENCHMARK(TimelineZoomFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
