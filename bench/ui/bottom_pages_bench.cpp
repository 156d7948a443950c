#include <filesystem>

#include <benchmark/benchmark.h>

#include "common/models/game_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "devtools/host/start_editor.h"
#include "messages/Resources.pb.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/runtime/runtime.h"
#include "ui/bottom_menu/bottom_menu_pages.h"
#include "ui/bottom_menu/page_rows.h"
#include "ui/coordinator/kuvo_lab_manager.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

/// The quick-load list of 200 archives, each with the 256 pixel picture that a quick save keeps, built as a row and
/// laid out in one frame: every picture is decoded for it.
void QuickLoadListOf200Archives(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / fmt::format("kuvo3-bench-{}", ::getpid());
    fs::create_directories(data);
    platform::SetDataFolder(data);
    Gpu::SetEnabled(false);
    Screen::Get().size = {1080, 2340};
    Screen::Get().dpi = 400;
    NativeBridge::ConnectHost([](std::string_view) {});
    SetLogEnabled(false);
    Boot();
    StartEditor();
    Runtime runtime;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) runtime.RunFrame(1.0 / 60);
    };
    frames(1);
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::LoadKuvoScene, pb::LoadKuvoScene{}));
    for (int frame = 0; frame < 600 && !(GameModel::GetController<KuvoLabManager>() &&
                                         GameModel::GetController<KuvoLabManager>()->_labView);
         ++frame) {
        frames(1);
    }

    const fs::path folder = data / "self" / "KuvoScene";
    Image picture(256, 256);
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = {uint8_t(i), uint8_t(i >> 8), 90, 255};
    const Bytes png = EncodePng(picture);
    const std::string scene = pb::KuvoScene{}.SerializeAsString();
    for (int i = 0; i < 200; ++i) {
        const std::string name = fmt::format("2026_01_01_00_{:02}_{:02}", i / 60, i % 60);
        platform::WriteFile(platform::WithFolderCreated(folder / (name + ".kuvo3D")), scene);
        platform::WriteFile(folder / (name + ".png"), png);
    }
    const auto list = KuvoLab::PageRows::Clicks(KuvoLab::BottomMenuSceneMakerInfo::evtKey);
    for (auto _ : state) {
        KuvoLab::EventManager::Post(list, true, std::any(std::string("快速读取")));
        frames(1);
    }
    state.SetLabel("200 archives");
    std::error_code ignored;
    fs::remove_all(data, ignored);
}
BENCHMARK(QuickLoadListOf200Archives)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
