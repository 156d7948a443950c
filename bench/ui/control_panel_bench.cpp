#include <benchmark/benchmark.h>

#include "core/events/event_manager.h"
#include "devtools/host/ui_probe.h"
#include "platform/input/input.h"
#include "ui/editor_keys.h"
#include "ui/figure_editor.h"
#include "ui/posing/control_panel_main_view.h"

namespace Kuvo3 {
namespace {

/// The figure's control panel open.
class PanelEngine : public FigureEditor {
public:
    PanelEngine() {
        KuvoLab::EventManager::Post(UIEvent::SHOW_CONTROL_PANEL, true);
        RunFrames(30);
    }

    bool Ready() const { return Manager() && Manager()->controlPanel && Manager()->controlPanel->IsShowing(); }

    /// Taps the handle, then holds it past the wait that starts a drag.
    void HoldHandle(std::string_view label) {
        const Vec2 at = KuvoLab::UiProbe::Locate(label);
        KuvoLab::UiProbe::FeedTap(at);
        RunFrames(3);
        Input::FeedTouch(0, TouchPhase::Began, at);
        RunFrames(20);
        finger_ = at;
    }

    /// One frame in which the held finger moves a little.
    void DragFrame(float step) {
        finger_.x += step;
        Input::FeedTouch(0, TouchPhase::Moved, finger_);
        RunFrames(1);
    }

private:
    Vec2 finger_;
};

/// A selected IK handle of the panel held and dragged, a frame at a time: the press drives the rig's handle by touch,
/// and the panel turns the handle's arrow every frame. Drawing is off.
void ControlDraggedAFrameAtATime(benchmark::State& state) {
    PanelEngine engine;
    if (!engine.Ready()) {
        state.SkipWithError("the control panel never opened");
        return;
    }
    engine.HoldHandle("LeftHand");
    float step = 1;
    for (auto _ : state) {
        engine.DragFrame(step);
        step = -step;
    }
    state.SetLabel("target 16 ms");
}
BENCHMARK(ControlDraggedAFrameAtATime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
