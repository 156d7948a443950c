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
        // The host hears `InitComplete` in the engine's first frame, and answers it with the empty scene.
        NativeBridge::ConnectHost([this](std::string_view bytes) {
            pb::Command command;
            if (command.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())) &&
                command.main() == pb::Command::InitComplete) {
                started_ = std::chrono::steady_clock::now();
            }
        });
        SetLogEnabled(false);
        Boot();
        if (withEditor) StartEditor();
        RunFrames(1);
        pb::LoadKuvoScene load;
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::LoadKuvoScene, load));
    }
    ~Engine() {
        NativeBridge::ConnectHost([](std::string_view) {});
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

    /// Frames until the menu bar shows, and the time from `InitComplete` to the end of the frame that shows it; none
    /// after ten seconds of frames.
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

/// From the moment the host hears `InitComplete` to the end of the frame in which the editor's menu bar stands: the
/// host's empty scene, loaded in answer, and the editor that starts on it, drawn.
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
        const std::optional<double> seconds = engine.SecondsToMenuBar();
        if (!seconds) {
            state.SkipWithError("the menu bar never showed");
            break;
        }
        state.SetIterationTime(*seconds);
    }
}
BENCHMARK(StartToMenuBarUndrawn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

/// A frame in which nothing changes, with the editor open or without it.
void IdleFrame(benchmark::State& state) {
    Engine engine(state.range(0) == 1);
    if (state.range(0) == 1 && !engine.SecondsToMenuBar()) state.SkipWithError("the menu bar never showed");
    // The editor goes on starting for a few seconds after its menu bar shows: the start screen gathers its pictures,
    // the first pictures of the scene are drawn. Ten seconds of frames leave all of that behind.
    engine.RunFrames(600);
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
