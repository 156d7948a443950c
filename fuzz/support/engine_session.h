#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kuvo3/kuvo3.h"
#include "messages/Command.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/error.h"
#include "platform/base/log.h"

namespace Kuvo3::fuzz {

/// The process's one engine, as a host drives it, without drawing. It is made at the first use and lasts until the
/// process ends; each input begins on a new empty scene, so that an input does on its own what it did in the run.
/// Its data folder goes at the end of the process, with whatever the inputs made there.
class EngineSession {
public:
    static EngineSession& Get() {
        static EngineSession session;
        return session;
    }

    /// Queues serialized bytes as a host would; bytes that are no command are refused there.
    void Send(const std::string& command) {
        kuvo3_send(engine_, reinterpret_cast<const uint8_t*>(command.data()), command.size());
    }
    void Send(pb::Command::Method method, const google::protobuf::Message& payload) {
        pb::Command command;
        command.set_main(method);
        command.mutable_details()->PackFrom(payload);
        Send(command.SerializeAsString());
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            if (!kuvo3_run_frame(engine_, 1.0 / 30)) throw platform::Error("A frame failed: {}", kuvo3_last_error());
        }
    }

    /// Where the inputs keep a file of their own: in the data folder, so that it goes with it.
    std::filesystem::path File(std::string_view name) const { return std::filesystem::path(dataFolder_) / name; }

    /// Opens an empty scene and lets it settle.
    void StartOver() {
        Send(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        RunFrames(2);
    }

private:
    EngineSession() {
        std::string pattern = std::filesystem::temp_directory_path() / "kuvo3-data-XXXXXX";
        if (!mkdtemp(pattern.data())) throw platform::Error("Cannot create the data folder {}", pattern);
        dataFolder_ = pattern;
        const kuvo3_settings settings{.width = 64,
                                      .height = 96,
                                      .data_folder = dataFolder_.c_str(),
                                      .on_command = [](void*, const uint8_t*, size_t) {},
                                      .no_drawing = true,
                                      .quiet = true};
        engine_ = kuvo3_create(&settings);
        if (!engine_) throw std::runtime_error(kuvo3_last_error());
        platform::SetLogEcho(platform::LogEcho::Nothing);
        RunFrames(1);
    }

    // The engine itself is left to the end of the process: torn down among the other statics, it could outlive what
    // it stands on.
    ~EngineSession() {
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }

    std::string dataFolder_;
    kuvo3_engine* engine_ = nullptr;
};

}  // namespace Kuvo3::fuzz
