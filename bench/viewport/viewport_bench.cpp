#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/protocal_tools.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/immediate_batch.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/runtime.h"
#include "render/layers/layer_com.h"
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

}  // namespace
}  // namespace Kuvo3
