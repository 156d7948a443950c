#pragma once

// A phone-sized editor for the editor's benchmarks: not drawn, started on an empty scene with its menu bar up. A
// benchmark of drawn frames may ask for another screen, drawn.

#include <filesystem>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "common/models/game_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "devtools/host/start_editor.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"

namespace Kuvo3 {

/// The editor started as a host starts it on an upright phone. With `ownData`, its data folder is a fresh one in the
/// temporary folder, removed again with the editor.
class PhoneEditor {
public:
    /// The screen that the editor starts on.
    struct Setup {
        bool ownData = false;
        bool drawn = false;
        Vec2Int size{1080, 2340};
        float dpi = 400;
    };

    explicit PhoneEditor(bool ownData = false) : PhoneEditor(Setup{.ownData = ownData}) {}
    explicit PhoneEditor(const Setup& setup) {
        if (setup.ownData) {
            data = std::filesystem::temp_directory_path() / fmt::format("kuvo3-bench-{}", ::getpid());
            std::filesystem::create_directories(data);
            platform::SetDataFolder(data);
        }
        Gpu::SetEnabled(setup.drawn);
        Screen::Get().size = setup.size;
        Screen::Get().dpi = setup.dpi;
        NativeBridge::ConnectHost([](std::string_view) {});
        SetLogEnabled(false);
        Boot();
        StartEditor();
        RunFrames(1);
        Send(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        for (int frame = 0; frame < 600 && !(Manager() && Manager()->_labView); ++frame) RunFrames(1);
    }
    ~PhoneEditor() {
        std::error_code ignored;
        if (!data.empty()) std::filesystem::remove_all(data, ignored);
    }
    PhoneEditor(const PhoneEditor&) = delete;
    PhoneEditor& operator=(const PhoneEditor&) = delete;

    /// Runs that many frames, each of `seconds`.
    void RunFrames(int count, double seconds = 1.0 / 60) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(seconds);
    }

    /// Past the start screen, which covers the view until a work is chosen, to the free view over the whole screen.
    void LeaveStartScreen() {
        RunFrames(20);
        if (const Ref<KuvoLab::KuvoLabOpenUI>& start = KuvoLab::KuvoLabManager::openUI()) start->Hide();
        RunFrames(10);
        pb::SetViewMode view;
        view.set_mode(pb::SetViewMode::Default);
        Send(pb::Command::SetViewMode, view);
        RunFrames(2);
    }

    /// Puts a command into the inbound queue, as the host sends it.
    static void Send(pb::Command::Method method, const google::protobuf::Message& message) {
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
    }

    static Ref<KuvoLab::KuvoLabManager> Manager() { return GameModel::GetController<KuvoLab::KuvoLabManager>(); }

    std::filesystem::path data;  ///< The folder of its own, or empty.

private:
    Runtime runtime_;
};

}  // namespace Kuvo3
