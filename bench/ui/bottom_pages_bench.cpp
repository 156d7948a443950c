#include <filesystem>

#include <benchmark/benchmark.h>

#include "core/events/event_manager.h"
#include "messages/Resources.pb.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/phone_editor.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;

/// The quick-load list of 200 archives, each with the 256 pixel picture that a quick save keeps, built as a row and
/// laid out in one frame: every picture is decoded for it.
void QuickLoadListOf200Archives(benchmark::State& state) {
    PhoneEditor editor(true);
    const fs::path& data = editor.data;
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
        editor.RunFrames(1);
    }
    state.SetLabel("200 archives");
}
BENCHMARK(QuickLoadListOf200Archives)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
