#include <chrono>

#include <benchmark/benchmark.h>

#include "common/models/game_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "devtools/host/start_editor.h"
#include "messages/Operation.pb.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "ui/coordinator/kuvo_lab_manager.h"

namespace Kuvo3 {
namespace {

/// A phone-sized engine with or without its editor, and an empty scene loaded.
class Engine {
public:
    explicit Engine(bool withEditor, bool drawing = true) {
        Gpu::SetEnabled(drawing);
        Screen::Get().size = {1080, 2340};
        Screen::Get().dpi = 400;
        NativeBridge::ConnectHost([](std::string_view) {});
        SetLogEnabled(false);
        Boot();
        if (withEditor) StartEditor();
        RunFrames(1);
        pb::LoadKuvoScene load;
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::LoadKuvoScene, load));
        started_ = std::chrono::steady_clock::now();
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

    /// Frames until the menu bar shows, and the time that they took; none after ten seconds of frames.
    std::optional<double> SecondsToMenuBar() {
        for (int frame = 0; frame < 600; ++frame) {
            const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
            if (manager && manager->_labView) {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
            }
            RunFrames(1);
        }
        return std::nullopt;
    }

private:
    Runtime runtime_;
    std::chrono::steady_clock::time_point started_;
};

/// From the empty scene's load, where the editor starts, to the frame in which its menu bar stands.
void StartToMenuBar(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine(true);
        const std::optional<double> seconds = engine.SecondsToMenuBar();
        if (!seconds) {
            state.SkipWithError("the menu bar never showed");
            break;
        }
        state.SetIterationTime(*seconds);
    }
    state.SetLabel("target 150 ms");
}
BENCHMARK(StartToMenuBar)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

/// The same without drawing: the editor's own start, without the empty scene's first pictures.
void StartToMenuBarUndrawn(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine(true, false);
        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        for (; frames < 600 &&
               !(GameModel::GetController<KuvoLabManager>() && GameModel::GetController<KuvoLabManager>()->_labView);
             ++frames) {
            engine.RunFrames(1);
        }
        state.counters["frames"] = frames;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(StartToMenuBarUndrawn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

/// A frame in which nothing changes, with the editor open or without it.
void IdleFrame(benchmark::State& state) {
    Engine engine(state.range(0) == 1);
    if (state.range(0) == 1 && !engine.SecondsToMenuBar()) state.SkipWithError("the menu bar never showed");
    engine.RunFrames(120);
    for (auto _ : state) engine.RunFrames(1);
    // The target is the difference of the two: at most 50 us more with the editor.
    state.SetLabel(state.range(0) == 1 ? "with the editor" : "without the editor");
}
BENCHMARK(IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// A new selection type, and the frame that lays it out: both rows are built again from their templates, 21 or 22
/// buttons. Drawing is off, since the rebuild is what is timed; the picture costs what any changed frame costs.
void SelectionRebuildsTheRows(benchmark::State& state) {
    Engine engine(true, false);
    if (!engine.SecondsToMenuBar()) state.SkipWithError("the menu bar never showed");
    bool prop = false;
    for (auto _ : state) {
        prop = !prop;
        KuvoLab::EventManager::Post(MODEL_EVENT::SELECT_TYPE, prop ? ObjType::Prop : ObjType::Actor);
        engine.RunFrames(1);
    }
    state.SetLabel("target 5 ms");
}
BENCHMARK(SelectionRebuildsTheRows)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
