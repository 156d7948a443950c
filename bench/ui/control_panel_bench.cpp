#include <benchmark/benchmark.h>

#include "common/models/game_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "devtools/host/start_editor.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/posing/control_panel_main_view.h"

namespace Kuvo3 {
namespace {

/// A phone-sized editor, not drawn, with a starter figure selected and its control panel open.
class PanelEngine {
public:
    PanelEngine() {
        Gpu::SetEnabled(false);
        Screen::Get().size = {1080, 2340};
        Screen::Get().dpi = 400;
        NativeBridge::ConnectHost([](std::string_view) {});
        SetLogEnabled(false);
        Boot();
        StartEditor();
        RunFrames(1);
        Send(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        for (int frame = 0; frame < 600 && !Manager(); ++frame) RunFrames(1);
        pb::AddActor figure;
        figure.set_id("ch_vriod_002");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb").string());
        Send(pb::Command::AddActor, figure);
        for (int frame = 0; frame < 600 && !Ring::Get().GetGoEntityCom<ArchiveActor>(); ++frame) RunFrames(1);
        pb::SelectObject select;
        select.set_object(Ring::Get().GetGoEntityCom<ArchiveActor>()->index);
        Send(pb::Command::SelectObject, select);
        RunFrames(30);
        KuvoLab::EventManager::Post(UIEvent::SHOW_CONTROL_PANEL, true);
        RunFrames(30);
    }

    bool Ready() const { return Manager() && Manager()->controlPanel && Manager()->controlPanel->IsShowing(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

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
    static Ref<KuvoLab::KuvoLabManager> Manager() { return GameModel::GetController<KuvoLab::KuvoLabManager>(); }
    static void Send(pb::Command::Method method, const google::protobuf::Message& message) {
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
    }

    Runtime runtime_;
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
