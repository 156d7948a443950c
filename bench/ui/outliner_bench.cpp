// The outliner over a scene of 300 props: opening it, its periodic rebuild and a frame of scrolling it.

#include <benchmark/benchmark.h>

#include "common/models/game_model.h"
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
#include "scene/props/archive_prop.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/panels/outliner/over_view.h"
#include "ui/widgets/list_rows/list_row_buttons.h"

namespace Kuvo3 {
namespace {

constexpr int kProps = 300;

/// A phone with its editor up and 300 props in the scene, the outliner not yet made.
class Scene {
public:
    explicit Scene(bool drawing) {
        Gpu::SetEnabled(drawing);
        Screen::Get().size = {1080, 2340};
        Screen::Get().dpi = 400;
        NativeBridge::ConnectHost([](std::string_view) {});
        SetLogEnabled(false);
        Boot();
        StartEditor();
        RunFrames(1);
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::LoadKuvoScene, pb::LoadKuvoScene()));
        for (int frame = 0; frame < 600 && !Manager(); ++frame) RunFrames(1);
        pb::AddProp prop;
        prop.set_id("pro_box");
        prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
        for (int i = 0; i < kProps; ++i) NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AddProp, prop));
        for (int frame = 0; frame < 3000 && Props() < kProps; ++frame) RunFrames(1);
    }

    static Ref<KuvoLab::KuvoLabManager> Manager() {
        const Ref<KuvoLab::KuvoLabManager> manager = KuvoLab::GameModel::GetController<KuvoLab::KuvoLabManager>();
        return manager && manager->_labView ? manager : nullptr;
    }
    static int Props() { return static_cast<int>(Ring::Get().GetGoEntityList<ArchiveProp>().size()); }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

private:
    Runtime runtime_;
};

/// The first show: 300 rows made from their templates, synced and laid out, and the frame that shows them.
void OutlinerOpensOnThreeHundredProps(benchmark::State& state) {
    Scene scene(false);
    if (Scene::Props() < kProps) return state.SkipWithError("the props did not all come");
    for (auto _ : state) {
        state.PauseTiming();
        if (const Ref<KuvoLab::OverView> panel = Scene::Manager()->overView) {
            for (const auto& [key, row] : panel->archiveButtons) row->GetObject().DestroyNow();
            panel->archiveButtons.clear();
        }
        KuvoLab::EventManager::Post(KuvoLab::UIEvent::SHOW_OVER_VIEW, false);
        scene.RunFrames(1);
        state.ResumeTiming();
        KuvoLab::EventManager::Post(KuvoLab::UIEvent::SHOW_OVER_VIEW, true);
        scene.RunFrames(1);
    }
    state.SetLabel("target 16 ms");
}
BENCHMARK(OutlinerOpensOnThreeHundredProps)->Unit(benchmark::kMillisecond)->Iterations(5);

/// The rebuild that runs once a second while the outliner shows: every row reused, and the frame it falls in.
void OutlinerRebuildsThreeHundredRows(benchmark::State& state) {
    Scene scene(false);
    if (Scene::Props() < kProps) return state.SkipWithError("the props did not all come");
    KuvoLab::EventManager::Post(KuvoLab::UIEvent::SHOW_OVER_VIEW, true);
    scene.RunFrames(2);
    const Ref<KuvoLab::OverView> panel = Scene::Manager()->overView;
    for (auto _ : state) {
        panel->RefreshRight();
        scene.RunFrames(1);
    }
    state.SetLabel("target 16 ms");
}
BENCHMARK(OutlinerRebuildsThreeHundredRows)->Unit(benchmark::kMillisecond);

/// A frame in which the tree of 300 rows has been scrolled; drawn, or only laid out.
void Scroll(benchmark::State& state, bool drawing) {
    Scene scene(drawing);
    if (Scene::Props() < kProps) return state.SkipWithError("the props did not all come");
    KuvoLab::EventManager::Post(KuvoLab::UIEvent::SHOW_OVER_VIEW, true);
    scene.RunFrames(2);
    RectTransform& content = *Scene::Manager()->overView->rightArea;
    float y = 0;
    for (auto _ : state) {
        y = y > 20000 ? 0 : y + 40;
        content.SetAnchoredPosition({content.AnchoredPosition().x, y});
        scene.RunFrames(1);
    }
    state.SetLabel("target 16 ms");
}
void OutlinerScrollFrame(benchmark::State& state) { Scroll(state, true); }
BENCHMARK(OutlinerScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
void OutlinerScrollFrameNotDrawn(benchmark::State& state) { Scroll(state, false); }
BENCHMARK(OutlinerScrollFrameNotDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
