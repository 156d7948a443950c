// The editor's own saves, an artwork's and a scene's, while the process dies: the program plays a script that taps
// the save buttons again and again, and is killed at many moments of it. Each file it leaves is a whole version.
//
// KUVO3_KILL_ROUNDS sets how many kills (8 by default).

#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/io/files.h"
#include "reliability/furnished_editor.h"
#include "reliability/program.h"
#include "reliability/scene_differences.h"

namespace Kuvo3 {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kSaves = 12;

/// A work with furniture and a figure; the save panel of the artwork store and the quick save row open; then, after
/// "OptSSAO" is printed, `saves` rounds of an artwork save ("另存") and a scene save ("确定").
std::string Script(int saves) {
    std::string script = R"({"frames": 60}
{"tap": {"label": "1:1", "nth": 1}}
{"frames": 60}
)";
    for (const char* prop : {"pro_cylinder", "pro_stairs", "pro_table", "pro_chair", "pro_box"}) {
        script += fmt::format(R"({{"send": "AddProp", "with": {{"id": "{0}", "path": "$LIBRARY/pro/{0}.kvb"}}}})"
                              "\n",
                              prop);
    }
    script += R"({"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}}
{"frames": 30}
{"tap": "保存读取"}
{"frames": 5}
{"tap": {"label": ".", "nth": 2}}
{"frames": 5}
{"tap": "快速保存"}
{"frames": 5}
{"send": "OptSSAO"}
{"await": "OptSSAO"}
{"frames": 30}
)";
    for (int i = 0; i < saves; ++i)
        script += "{\"tap\": \"另存\"}\n{\"frames\": 2}\n{\"tap\": \"确定\"}\n{\"frames\": 20}\n";
    return script;
}

/// The files that the two saves write, by name: the artworks and the quick-saved scenes.
std::map<std::string, platform::Bytes> SavedFiles(const fs::path& data) {
    std::map<std::string, platform::Bytes> files;
    for (const fs::path& folder : {data / "kuvolab_archives", data / "self" / "KuvoScene"}) {
        if (!fs::exists(folder)) continue;
        for (const platform::FolderEntry& entry : platform::ListFolder(folder)) {
            const fs::path extension = entry.path.extension();
            if (!entry.isFolder && (extension == ".artwork" || extension == ".kuvo3D")) {
                files[entry.path.filename().string()] = platform::ReadFile(entry.path);
            }
        }
    }
    return files;
}

template <class Message>
std::optional<Message> Parsed(const platform::Bytes& bytes) {
    Message message;
    if (!message.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) return std::nullopt;
    return message;
}

/// The saved scenes of an artwork, by clip, layer and key.
std::map<std::string, pb::KuvoScene> ScenesOf(const pb::KuvoLabArtWork& artwork) {
    std::map<std::string, pb::KuvoScene> scenes;
    for (const auto& clip : artwork.archives()) {
        for (const auto& layer : clip.value().layers()) {
            for (const auto& scene : layer.value().scenes()) {
                scenes[clip.key() + "/" + layer.key() + "/" + scene.key()] = scene.value();
            }
        }
    }
    return scenes;
}

/// The temporary files of saves below `data`.
int HalfWritten(const fs::path& data) {
    int count = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
        count += entry.path().filename().string().starts_with(".writing-");
    }
    return count;
}

class EditorSaveKill : public testing::Test {
protected:
    EditorSaveKill() { platform::WriteFile(script, std::string_view(Script(kSaves))); }

    Program Start(const fs::path& data) {
        return Program(script, data, 0, {"--editor", "--screen", "1080x2340", "--dpi", "400"});
    }

    /// What the files hold that is not whole: a file that does not parse, an artwork scene that is neither one the
    /// artwork had before the saves nor the one that a whole save stores under its key, a quick save that is not the
    /// scene that it writes.
    std::vector<std::string> Broken(const std::map<std::string, platform::Bytes>& files) const {
        std::vector<std::string> broken;
        for (const auto& [name, bytes] : files) {
            if (name.ends_with(".kuvo3D")) {
                const auto scene = Parsed<pb::KuvoScene>(bytes);
                if (!scene || !SceneDifferences(savedScene, *scene).empty()) broken.push_back(name);
                continue;
            }
            const auto artwork = Parsed<pb::KuvoLabArtWork>(bytes);
            if (!artwork) {
                broken.push_back(name);
                continue;
            }
            const auto old = before.find(name);
            const auto oldScenes = old == before.end() ? std::map<std::string, pb::KuvoScene>()
                                                       : ScenesOf(*Parsed<pb::KuvoLabArtWork>(old->second));
            for (const auto& [key, scene] : ScenesOf(*artwork)) {
                const auto was = oldScenes.find(key);
                const auto stored = storedScenes.find(key);
                if (was == oldScenes.end() && stored == storedScenes.end()) {
                    broken.push_back(name + ": " + key + " is no scene that the saves store");
                    continue;
                }
                const std::string differences =
                    SceneDifferences(was != oldScenes.end() ? was->second : stored->second, scene);
                if (!differences.empty()) broken.push_back(name + ": " + key + ": " + differences.substr(0, 300));
            }
        }
        return broken;
    }

    platform::TemporaryFolder folder;
    const fs::path script = folder / "saves.jsonl";
    std::map<std::string, platform::Bytes> before;      ///< The files as they were when the saves began.
    pb::KuvoScene savedScene;                           ///< What a whole quick save writes.
    std::map<std::string, pb::KuvoScene> storedScenes;  ///< What the whole artwork saves store, by key.
};

TEST_F(EditorSaveKill, AnEditorKilledWhileItSavesLeavesEachFileWhole) {
    // A whole run: what the files hold before the saves and after them, and how long the saves take.
    Clock::duration span;
    {
        platform::TemporaryFolder data;
        Program program = Start(data.Path());
        program.ReadUntil("OptSSAO");
        before = SavedFiles(data.Path());
        const Clock::time_point start = Clock::now();
        ASSERT_EQ(program.Wait(), 0);
        span = Clock::now() - start;
        const std::map<std::string, platform::Bytes> after = SavedFiles(data.Path());
        for (const auto& [name, bytes] : after) {
            if (name.ends_with(".kuvo3D")) {
                savedScene = *Parsed<pb::KuvoScene>(bytes);
                continue;
            }
            const std::map<std::string, pb::KuvoScene> scenes = ScenesOf(*Parsed<pb::KuvoLabArtWork>(bytes));
            const auto old = before.find(name);
            const auto oldScenes = old == before.end() ? std::map<std::string, pb::KuvoScene>()
                                                       : ScenesOf(*Parsed<pb::KuvoLabArtWork>(old->second));
            for (const auto& [key, scene] : scenes) {
                if (!oldScenes.contains(key)) storedScenes[key] = scene;
            }
        }
        ASSERT_GT(savedScene.nodes_size(), 5) << "no quick save was written";
        ASSERT_EQ(storedScenes.size(), static_cast<size_t>(kSaves)) << "not every artwork save was written";
        ASSERT_THAT(Broken(after), testing::IsEmpty());
    }

    std::mt19937 random(7);
    const int rounds = FromEnvironment("KUVO3_KILL_ROUNDS", 8);
    const fs::path restart = folder / "restart.jsonl";
    platform::WriteFile(restart, std::string_view("{\"frames\": 1}\n"));
    int leftByKills = 0;
    int killedWhileSaving = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        platform::TemporaryFolder data;
        Program program = Start(data.Path());
        program.ReadUntil("OptSSAO");
        // The first kills come within the first saves; the others anywhere.
        const Clock::duration wait = round < rounds / 2 ? span / kSaves * round / std::max(rounds / 2, 1)
                                                        : span * static_cast<int>(random() % 1000) / 1000;
        std::this_thread::sleep_for(wait);
        killedWhileSaving += program.Kill() == -SIGKILL;
        EXPECT_THAT(Broken(SavedFiles(data.Path())), testing::IsEmpty());
        // What a killed save left half-written goes when the program next starts on the folder.
        if (const int left = HalfWritten(data.Path()); left > 0) {
            leftByKills += left;
            EXPECT_EQ(Program(restart, data.Path()).Wait(), 0);
            EXPECT_EQ(HalfWritten(data.Path()), 0);
        }
    }
    // A busy machine can stretch one run and not the next, so a few kills may come after the last save.
    EXPECT_GE(killedWhileSaving, rounds / 2) << "the kills came too late to test anything";
    if (leftByKills > 0) std::cout << leftByKills << " half-written files were left by kills and removed\n";
}

}  // namespace
}  // namespace Kuvo3
