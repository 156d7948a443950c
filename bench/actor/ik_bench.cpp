/*
 * Measures the cost of inverse kinematics on a booted engine with drawing disabled, for one
 * dragged handle and for ten actors at rest. Each benchmark builds its own scene, whose
 * constructor boots the engine, loads the actors and runs ten frames before any timing starts. The
 * timed loops then step that scene at a fixed 1/60 s.
 */
#include <benchmark/benchmark.h>

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

/// An engine that does not draw, with some mannequins.
class Troupe {
public:
    explicit Troupe(int count) {
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        RunFrame();
        const std::string path = Resources::InstallFolder() / "library/ch/ch_mannequin.kvb";
        for (int i = 0; i < count; ++i) {
            // Each pass overwrites the reference, so the last actor's rig remains; with a count of
            // 0 it would stay unset.
            rig =
                World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", path)->GetComponentInChildren<IKComponent>();
        }
        for (int i = 0; i < 10; ++i) RunFrame();
    }

    Ref<IKComponent> rig;  ///< Of the last one.

    void RunFrame() { runtime_.RunFrame(1.0 / 60); }

private:
    Runtime runtime_;
};

// Target: 0.5 ms.
void DragFrame(benchmark::State& state, IKtype type) {
    Troupe troupe(1);
    Transform& handle = troupe.rig->GetIK(type)->GetTransform();
    // Read once before the loop, because the loop moves this same handle and the circle needs a
    // fixed centre.
    const Vec3 centre = handle.Position() * 0.8f;
    troupe.rig->BindEvent();
    troupe.rig->OnPreStart(handle);
    float angle = 0;
    for (auto _ : state) {
        // Three degrees a step, wrapped at 360, gives a horizontal circle of radius 0.1 in 120
        // iterations, so the target differs from one frame to the next.
        handle.SetPosition(centre + Quat::AngleAxis(angle = Repeat(angle + 3, 360), kUp) * kForward * 0.1f);
        troupe.rig->OnInput(handle);
        troupe.RunFrame();
    }
    state.SetLabel("target 500 us");
}
BENCHMARK_CAPTURE(DragFrame, Hand, IKtype::LeftHand)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DragFrame, Body, IKtype::Body)->Unit(benchmark::kMicrosecond);

// Target: 0.2 ms, also while something else, such as the camera, moves.
void TenActorsAtRest(benchmark::State& state, bool somethingMoves) {
    Troupe troupe(10);
    Transform& other = SceneObject::Create()->GetTransform();
    for (auto _ : state) {
        if (somethingMoves) other.Rotate(Quat::Euler(0, 1, 0));
        troupe.RunFrame();
    }
    state.SetLabel("target 200 us");
}
BENCHMARK_CAPTURE(TenActorsAtRest, Still, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TenActorsAtRest, SomethingMoves, true)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Kuvo3
