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
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

// The gizmo's share of a frame's overlays in its costliest mode, three-axis rotation: rebuilding the handles for the
// camera and adding them to the overlay batch. The overlays of a selected actor together target 0.5 ms.
void GizmoRotateHandlesFrame(benchmark::State& state) {
    SetLogEcho(LogEcho::Nothing);
    Runtime runtime;
    Gpu::SetEnabled(false);
    Boot();
    ProtocalTools::QueueProtocal(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());  // A new scene, with its view.
    for (int frame = 0; frame < 30 && !World::Com<LayerCom>()->mainCamera(); ++frame) runtime.RunFrame(1.0 / 60);
    Transform& target = SceneObject::Create("target")->GetTransform();
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    gizmo.SetTarget(target);
    gizmo.SetOptType(pb::Rotate, false);
    Camera& camera = gizmo.myCamera();
    ImmediateBatch batch;
    for (float time = 0; [[maybe_unused]] auto _ : state) {
        target.SetEulerAngles({0, time += 1, 0});
        gizmo.axisInfo.Set(target, gizmo.pivotPoint, TransformSpace::Local);
        gizmo.SetLines();
        gizmo.RenderObject(camera, batch);
        benchmark::DoNotOptimize(batch.Fingerprint());
        batch.Reset();
    }
    state.SetLabel("target: a part of 500 us");
}
BENCHMARK(GizmoRotateHandlesFrame)->Unit(benchmark::kMicrosecond);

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
