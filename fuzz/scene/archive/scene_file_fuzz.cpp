// Scene files: opened in a live engine, in place of the scene, and saved again.
//
// The seeds are scenes that the engine itself saved. The figure that they hold is loaded once, before the first input,
// as a host loads a scene's assets before the scene.

#include <filesystem>
#include <fstream>

#include "messages/Operation.pb.h"
#include "messages/json.h"
#include "platform/io/files.h"
#include "support/engine_session.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

namespace {

EngineSession& WithFigureLoaded() {
    static EngineSession& engine = []() -> EngineSession& {
        EngineSession& session = EngineSession::Get();
        session.Send(pb::Command::AddActor, FromJson<pb::AddActor>(R"({"id": "ch_mannequin"})"));
        session.RunFrames(3);
        return session;
    }();
    return engine;
}

Bytes Saved(const std::function<void(EngineSession&)>& build) {
    EngineSession& engine = WithFigureLoaded();
    engine.StartOver();
    build(engine);
    engine.RunFrames(2);
    const std::filesystem::path saved = engine.File("saved.kuvo");
    std::filesystem::remove(saved);
    pb::SaveKuvoScene save;
    save.set_path(saved.string());
    engine.Send(pb::Command::SaveKuvoScene, save);
    engine.RunFrames(2);
    return platform::ReadFile(saved);
}

}  // namespace

std::vector<Bytes> Seeds() {
    return {Saved([](EngineSession&) {}), Saved([](EngineSession& engine) {
                engine.Send(pb::Command::AddActor, FromJson<pb::AddActor>(R"({"id": "ch_mannequin"})"));
                engine.RunFrames(3);
                engine.Send(pb::Command::PlayPose, FromJson<pb::PlayPose>(R"({"id": "pose_basic", "type": "Body"})"));
                engine.Send(pb::Command::OperPath, FromJson<pb::OperPath>(R"({"operType": "Create"})"));
                engine.Send(pb::Command::DisplayLayerOperation,
                            FromJson<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})"));
            })};
}

void Run(ByteView input) {
    EngineSession& engine = WithFigureLoaded();
    const std::filesystem::path file = engine.File("input.kuvo");
    platform::WriteFile(file, input);
    pb::LoadKuvoScene load;
    load.set_path(file.string());
    engine.Send(pb::Command::LoadKuvoScene, load);
    engine.RunFrames(3);
    pb::SaveKuvoScene save;
    save.set_path(engine.File("saved.kuvo").string());
    engine.Send(pb::Command::SaveKuvoScene, save);
    engine.RunFrames(1);
}

}  // namespace Kuvo3::fuzz
