#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/runtime.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "viewport/input/input_com.h"

namespace Kuvo3 {
namespace {

// A tap among 200 props, which selects one of them or, every other time, clears the selection: the ray, the
// selection, its undo step and the notices to the host. Target: 0.2 ms.
void PickAmongMany(benchmark::State& state) {
    SetLogEcho(LogEcho::Nothing);
    Runtime runtime;
    Gpu::SetEnabled(false);
    NativeBridge::ConnectHost([](std::string_view) {});
    Boot();
    pb::LoadKuvoScene load;
    load.set_archiveuuid("bench");
    ProtocalTools::QueueProtocal(pb::Command::LoadKuvoScene, load);
    for (int frame = 0; frame < 30 && !World::Com<LayerCom>()->mainCamera(); ++frame) runtime.RunFrame(1.0 / 60);

    pb::AddProp add;
    add.set_id("pro_box");
    add.set_path(Resources::InstallFolder() / "library/pro/pro_box.kvb");
    std::vector<Ref<ArchiveBase>> props;
    for (int i = 0; i < 200; ++i) {
        ProtocalTools::QueueProtocal(pb::Command::AddProp, add);
        runtime.RunFrame(1.0 / 60);
        const Ref<ArchiveBase> prop = Ring::Get().Find<ArchiveBase>(World::Com<ArchiveCom>()->baseIndex);
        prop->GetTransform().SetPosition({(i % 20 - 10) * 0.6f, 0, (i / 20) * 0.6f});
        props.push_back(prop);
    }
    runtime.RunFrame(1.0 / 60);

    const Camera& view = *World::Com<LayerCom>()->mainCamera();
    const Vec3 onProp = view.WorldToScreenPoint(props[105]->GetTransform().Position() + Vec3{0, 0.2f, 0});
    InputCom& input = *World::Com<InputCom>();
    bool onObject = true;
    for ([[maybe_unused]] auto _ : state) {
        input.SetCurCtrlLayer(CtrlLayer::Camera);
        input.CameraOnClick(onObject ? onProp : Vec3{2, 2, 0});
        onObject = !onObject;
        // Frames run between taps, as they do in use, but are not counted.
        state.PauseTiming();
        runtime.RunFrame(1.0 / 60);
        state.ResumeTiming();
    }
    state.SetLabel("target 200 us");
}
BENCHMARK(PickAmongMany)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Kuvo3
