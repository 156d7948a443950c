#include <benchmark/benchmark.h>

#include "common/models/anim_model.h"
#include "common/models/game_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "devtools/host/start_editor.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/timeline/time_line.h"
#include "ui/timeline/time_line_controller.h"

namespace Kuvo3 {
namespace {

/// A phone-sized editor, not drawn, with a starter figure keyed whole at every tenth frame of a range of 3,600
/// frames, selected, and the timeline panel open.
class TimelineEngine {
public:
    TimelineEngine() {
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
        const int index = Ring::Get().GetGoEntityCom<ArchiveActor>()->index;
        pb::SelectObject select;
        select.set_object(index);
        Send(pb::Command::SelectObject, select);
        RunFrames(10);
        KuvoLab::AnimModel::Instance().animEndFrame = 3600;
        for (int frame = 0; frame <= 3600; frame += 360) {
            KuvoLab::AnimModel::Instance().TimeLine_Frame = frame;
            pb::AnimationKeyOperation key;
            key.set_index(index);
            key.set_type(pb::AnimationKeyOperation::Add);
            Send(pb::Command::AnimationKeyOperation, key);
            RunFrames(1);
        }
        KuvoLab::EventManager::Post(UIEvent::SHOW_TIME_LINE_PANEL, true);
        RunFrames(10);
    }

    bool Ready() const { return Manager() && Manager()->timeline && Manager()->timeline->IsShowing(); }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

private:
    static Ref<KuvoLab::KuvoLabManager> Manager() { return GameModel::GetController<KuvoLab::KuvoLabManager>(); }
    static void Send(pb::Command::Method method, const google::protobuf::Message& message) {
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
    }

    Runtime runtime_;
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
