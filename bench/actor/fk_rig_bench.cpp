#include <benchmark/benchmark.h>

#include "actor/rig/fk/fk_componet.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

/// An engine that does not draw, with mannequins of which the last is bound and shows its handles.
class Mannequins {
public:
    explicit Mannequins(int count) {
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        RunFrame();
        AssetsCom& assets = *World::Com<AssetsCom>();
        assets.LoadAsset("ch_mannequin", Resources::InstallFolder() / "library/ch/ch_mannequin.kvb");
        for (int i = 0; i < count; ++i) rig = assets.AddActor("ch_mannequin")->GetComponentInChildren<FKComponet>();
        rig->BindEvent();
        rig->Show(true);
        for (int i = 0; i < 10; ++i) RunFrame();
    }

    Ref<FKComponet> rig;

    void RunFrame() { runtime_.RunFrame(1.0 / 60); }

private:
    Runtime runtime_;
};

void TenActorsAtRestWithHandlesShown(benchmark::State& state) {
    Mannequins scene(10);
    PreferenceSettingCom::Values().autoChangeFkShow = true;
    for (auto _ : state) scene.RunFrame();
    state.SetLabel("target 200 us");
}
BENCHMARK(TenActorsAtRestWithHandlesShown)->Unit(benchmark::kMicrosecond);

// A step of the size slider rebuilds every handle, and has to fit into a frame beside the drawing.
void ResizeAllHandles(benchmark::State& state) {
    Mannequins scene(1);
    int size = 0;
    for (auto _ : state) scene.rig->SetFKSize(++size % 100);
    state.SetLabel("target 2000 us");
}
BENCHMARK(ResizeAllHandles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Kuvo3
