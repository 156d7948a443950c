#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/protocal_tools.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/runtime.h"
#include "render/layers/layer_com.h"
#include "scene/assets/assets_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/bounds/bounding_box_renderer.h"

namespace Kuvo3 {
namespace {

// The overlays of a selected actor in one frame, on the processor: its handles' discs and rings rebuilt, and they and
// its corner marks added to the view's batch. Target: 0.5 ms, in a handful of draw calls.
void SelectedActorOverlays(benchmark::State& state) {
    SetLogEcho(LogEcho::Nothing);
    Runtime runtime;
    Gpu::SetEnabled(false);
    Boot();
    ProtocalTools::QueueProtocal(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
    for (int frame = 0; frame < 10; ++frame) runtime.RunFrame(1.0 / 60);
    const std::string figure = Resources::InstallFolder() / "library/ch/ch_mannequin.kvb";
    const Ref<GoEntity> actor = World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", figure);
    OptModelIkCom& handles = *World::Com<OptModelIkCom>();
    handles.SetTarget(actor->GetTransform());
    for (int frame = 0; frame < 20; ++frame) runtime.RunFrame(1.0 / 60);
    BoundingBoxRenderer& marks = *actor->GetObject().GetOrAddComponent<BoundingBoxRenderer>();
    marks.SetRenderRoot(actor->GetTransform());
    Camera& view = *World::Com<LayerCom>()->mainCamera();

    ImmediateBatch batch;
    for ([[maybe_unused]] auto _ : state) {
        batch.Reset();
        handles.UpdateGeometry();
        handles.RenderObject(view, batch);
        marks.UpdateMesh(batch);
        benchmark::DoNotOptimize(batch.Fingerprint());
    }
    state.SetLabel("target 500 us");
}
BENCHMARK(SelectedActorOverlays)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Kuvo3
