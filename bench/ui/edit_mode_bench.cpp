#include <chrono>
#include <filesystem>
#include <thread>

#include <benchmark/benchmark.h>

#include "actor/editing/edit_mode_com.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "ui/pages/editmode/edit_mode_info.h"
#include "ui/pages/page_rows.h"
#include "ui/phone_editor.h"
#include "ui/widgets/colour/hsv_color_board.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using KuvoLab::EditModeInfo;
using KuvoLab::PageRows::Clicks;

/// A frame of the character editor while a finger drags across the colour board of the skin: the board reports two
/// colours in the frame, as a quick finger does, and the page passes at most one on to the body.
void SkinColourDraggedAFrameAtATime(benchmark::State& state) {
    PhoneEditor editor(true);
    const auto frames = [&editor](int count) { editor.RunFrames(count); };

    World::Com<AssetsCom>()->LoadAsset("ch_vriod_002",
                                       (Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb").string());
    pb::DiyActorOperation begin;
    begin.set_opertype(pb::DiyActorOperation::BeginEdit);
    begin.set_operstr("ch_vriod_002");
    PhoneEditor::Send(pb::Command::DiyActorOperation, begin);
    // The stage fetches the body's drives, clothes and faces from the library server, which answers in its own time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!World::Com<EditModeCom>()->curActor && std::chrono::steady_clock::now() < deadline) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!World::Com<EditModeCom>()->curActor) {
        state.SkipWithError("The body never reached the stage");
        return;
    }
    frames(5);
    KuvoLab::EventManager::Post(Clicks(EditModeInfo::evtKey), true, std::any(std::string("身体")));
    frames(2);
    KuvoLab::EventManager::Post(Clicks(EditModeInfo::lastMenuBtnEvt), true, std::any(std::string("身体_颜色")));
    frames(2);
    KuvoLab::EventManager::Post(Clicks(EditModeInfo::colorKey), true, std::any(std::string("肤色")));
    frames(2);

    const auto skin = [] {
        return World::Com<EditModeCom>()->curActor->GetMatColor(pb::DiyActorParamPrefabType::Body, "肤色");
    };
    const Color before = skin();
    float hue = 0;
    for (auto _ : state) {
        for (int report = 0; report < 2; ++report) {
            hue = hue > 1 ? 0 : hue + 0.01f;
            KuvoLab::PostColorBoard({std::string("取色"), Color{hue, 1 - hue, 0.5f, 1}});
        }
        frames(1);
    }
    frames(2);
    // A skin that stayed as it was would time a page that sends colours to nobody.
    if (skin() == before) {
        state.SkipWithError("The skin never took the dragged colour");
    } else {
        state.SetLabel("two reports a frame");
    }
}
BENCHMARK(SkinColourDraggedAFrameAtATime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
