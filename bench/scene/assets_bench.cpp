/*
 * Times single edits in a scene that already holds 200 objects: copying a prop or a light,
 * changing a light, and grouping two objects with an undo. Each benchmark builds its own
 * FurnishedScene and works on the last chair or light that it made. What an iteration adds is
 * taken away again, by removal or by undo, so that later iterations meet a scene of the same size.
 */
#include <benchmark/benchmark.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "scene/groups/group_com.h"
#include "scene/lights/archive_light.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

/// An engine that does not draw, with 200 chairs and lights.
class FurnishedScene {
public:
    FurnishedScene() {
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        RunFrame();
        Assets().LoadAsset("pro_chair", Resources::InstallFolder() / "library/pro/pro_chair.kvb");
        for (int i = 0; i < 100; ++i) {
            // Both refs are overwritten on every pass, so they end up on the hundredth chair and
            // the hundredth light.
            prop = Assets().AddProp("pro_chair")->GetComponent<ArchiveBase>();
            light = Assets().AddLight(pb::Spot)->GetComponent<ArchiveBase>();
        }
        RunFrame();
    }

    Ref<ArchiveBase> prop, light;

    static AssetsCom& Assets() { return *World::Com<AssetsCom>(); }
    void RunFrame() { runtime_.RunFrame(1.0 / 60); }

private:
    Runtime runtime_;
};

// The member pointer picks which object is copied, so one body serves both the Prop and the Light
// capture.
void CopyAmong200(benchmark::State& state, Ref<ArchiveBase> FurnishedScene::*original) {
    FurnishedScene scene;
    for (auto _ : state) {
        // A new map for each copy, so that no iteration sees the entries of an earlier one.
        CopyIndexMap indexMap;
        const Ref<ArchiveBase> copy = scene.Assets().CopyAsset(*(scene.*original), indexMap);
        state.PauseTiming();
        copy->RemoveFromScene();
        scene.RunFrame();
        state.ResumeTiming();
    }
    state.SetLabel("target 2 ms");
}
BENCHMARK_CAPTURE(CopyAmong200, Prop, &FurnishedScene::prop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CopyAmong200, Light, &FurnishedScene::light)->Unit(benchmark::kMillisecond);

// One light's settings applied anew, as a dragged slider does in every frame.
void EditLightAmong200(benchmark::State& state) {
    FurnishedScene scene;
    ArchiveLight& light = *scene.light.As<ArchiveLight>();
    pb::LightNode node = light.curNode();
    for (auto _ : state) {
        // Alternates the value so that each update differs from the one before: 80 becomes 20, 20
        // becomes 80, and any other starting value becomes 80.
        node.set_intensity(node.intensity() == 80 ? 20 : 80);
        light.UpdateLightNode(node);
    }
    state.SetLabel("target 2 ms");
}
BENCHMARK(EditLightAmong200)->Unit(benchmark::kMicrosecond);

// Grouping a prop and a light, and undoing it.
void GroupAndUndoAmong200(benchmark::State& state) {
    FurnishedScene scene;
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    OperStackCom& history = *World::Com<OperStackCom>();
    pb::EditGroup request;
    request.set_opertype(pb::EditGroup::CreateBySelect);
    for (auto _ : state) {
        state.PauseTiming();
        // The request itself names no objects, so the pair to group is put in the selection, anew
        // and untimed for every pass.
        selection.selectTranList = {MakeShared<ObjTranInfo>(scene.prop->GetTransform(), ObjType::Prop),
                                    MakeShared<ObjTranInfo>(scene.light->GetTransform(), ObjType::Light)};
        state.ResumeTiming();
        // The group is committed to the history first, so that the Undo that follows has this step
        // to take back.
        history.AddCommit(World::Com<GroupCom>()->OnEditGroup2(request));
        history.Undo();
        state.PauseTiming();
        scene.RunFrame();
        state.ResumeTiming();
    }
    state.SetLabel("target 2 ms for each");
}
BENCHMARK(GroupAndUndoAmong200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
