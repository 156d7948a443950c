/*
 * Times the editor's frame while the thumb value of the hand panel is dragged on a figure. The
 * set-up keeps a fixed order: boot, a scene, the drive assets, the figure, its selection, and then
 * the hand view, built from a template registered here. Commands are queued and take effect as
 * frames run, so the waits run frames up to a limit. The timed loop posts one value and runs one
 * frame.
 */
#include <benchmark/benchmark.h>

#include "common/models/game_model.h"
#include "common/models/layer_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/start_editor.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "posing/control/ikfk_control_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/framework/base_view.h"
#include "ui/posing/control_panel_hand_view.h"
#include "ui/posing/control_panel_main_view.h"

namespace Kuvo3 {
namespace {

std::string LibraryPath(const std::string& item) {
    return (Resources::InstallFolder() / "library" / (item + ".kvb")).string();
}

void Queue(pb::Command::Method method, const google::protobuf::Message& message) {
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
}

/// A finger drags the thumb's slider of the right hand across its range and back, a step a frame: each step poses the
/// fingers through the drive, a frame later. Drawing is off, so the frame is the editor's and the rig's work alone.
void FingerSliderDraggedAFrameAtATime(benchmark::State& state) {
    Gpu::SetEnabled(false);
    Screen::Get().size = {1080, 2340};
    Screen::Get().dpi = 400;
    NativeBridge::ConnectHost([](std::string_view) {});
    SetLogEnabled(false);
    Boot();
    StartEditor();
    // Declared before the references taken below, so it is destroyed after them.
    Runtime runtime;
    const auto frames = [&runtime](int count) {
        for (int i = 0; i < count; ++i) runtime.RunFrame(1.0 / 60);
    };
    frames(1);
    Queue(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
    // Waits at most 600 frames, ten seconds of frame time, for the manager and then its view; the
    // manager is tested first because it may still be null.
    for (int i = 0; i < 600 && !(KuvoLab::GameModel::GetController<KuvoLab::KuvoLabManager>() &&
                                 KuvoLab::GameModel::GetController<KuvoLab::KuvoLabManager>()->_labView);
         ++i) {
        frames(1);
    }
    for (const std::string& package : {std::string("drive_default"), std::string("drive_ch_vriod_002")}) {
        World::Com<AssetsCom>()->LoadAsset(package, LibraryPath("drive/" + package));
    }
    pb::AddActor figure;
    figure.set_id("ch_vriod_002");
    figure.set_path(LibraryPath("ch/ch_vriod_002"));
    Queue(pb::Command::AddActor, figure);
    for (int i = 0; i < 600 && !Ring::Get().GetGoEntityCom<ArchiveActor>(); ++i) frames(1);
    const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
    if (!actor) return state.SkipWithError("the figure never came");
    pb::SelectObject select;
    select.set_object(actor->index);
    Queue(pb::Command::SelectObject, select);
    frames(3);
    World::Com<IKFKControlCom>()->Refresh();
    KuvoLab::ControlPanelMainView::curActor() = actor;

    // The view's own template goes under a stretched root, so the component sits on a child and is
    // looked up with GetComponentInChildren below.
    Resources::RegisterTemplate("Bench/HandView", [](SceneObject& root) {
        root.AddComponent<RectTransform>()->Stretch();
        KuvoLab::ControlPanelHandView::BuildTemplate(*SceneObject::Create("view", root.GetTransform()));
    });
    const Ref<SceneObject> holder =
        Resources::Instantiate("Bench/HandView", KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI));
    const Ref<KuvoLab::ControlPanelHandView> view = holder->GetComponentInChildren<KuvoLab::ControlPanelHandView>();
    view->isControlMode = false;
    view->Show();
    view->Refresh();
    frames(2);
    if (!view->driveButtons.contains("拇指")) return state.SkipWithError("the hand has no thumb slider");

    // What the slider posts while it is dragged: the value under the finger, with the drive's name.
    const EventKey<float, std::any> drag{KuvoLab::ControlPanelHandView::kTraits.valueKey};
    // The step turns once an end is reached: the 67th step from 0 gives 100.5, which is posted as
    // it is, the next gives 99, and 67 steps down lead back to 0.
    float value = 0, step = 1.5f;
    for (auto _ : state) {
        value += step;
        if (value >= 100 || value <= 0) step = -step;
        // The name is wrapped as a std::string because std::any matches on the exact type held; a
        // bare literal would be held as a const char*.
        KuvoLab::EventManager::Post(drag, value, std::any(std::string("拇指")));
        frames(1);
    }
    state.SetLabel("target 16 ms");
}
// With no fixed count, the library may call the function several times while it settles one, and
// the whole set-up runs again each time.
BENCHMARK(FingerSliderDraggedAFrameAtATime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
