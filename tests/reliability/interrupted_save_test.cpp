// Saving a scene while the process dies, or while the disk is full, as a host running the program would see it.

#include <chrono>
#include <random>
#include <thread>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/error.h"
#include "platform/io/files.h"
#include "reliability/program.h"
#include "reliability/scene_differences.h"
#include "support/runtime_test.h"

namespace Kuvo3 {
namespace {

using Clock = std::chrono::steady_clock;
using testing::HasSubstr;

/// Whether the file is the scene that a whole save writes. Two runs of the program may differ in the last digits of
/// a few numbers.
bool IsWhole(const platform::Bytes& file, const platform::Bytes& saved) {
    pb::KuvoScene found, expected;
    return found.ParseFromArray(file.data(), static_cast<int>(file.size())) &&
           expected.ParseFromArray(saved.data(), static_cast<int>(saved.size())) &&
           SceneDifferences(expected, found).empty();
}

class InterruptedSave : public testing::Test {
protected:
    /// A script that opens a new scene, puts the furniture and a figure in it unless `empty`, and then saves it
    /// `saves` times in a row to the scene file. The program prints "OptSSAO" just before the first save.
    std::filesystem::path Script(bool empty, int saves) {
        std::string script = R"({"send": "LoadKuvoScene"}
{"await": "LoadKuvoSceneFinished"}
)";
        if (!empty) {
            for (const char* prop : {"pro_cylinder", "pro_stairs", "pro_table", "pro_chair", "pro_box"}) {
                script +=
                    fmt::format(R"({{"send": "AddProp", "with": {{"id": "{0}", "path": "$LIBRARY/pro/{0}.kvb"}}}})"
                                "\n",
                                prop);
            }
            script += R"({"send": "AddActor", "with": {"id": "ch_mannequin", "path": "$LIBRARY/ch/ch_mannequin.kvb"}})"
                      "\n";
            script += R"({"frames": 3})"
                      "\n";
        }
        script += R"({"send": "OptSSAO"})"
                  "\n"
                  R"({"await": "OptSSAO"})"
                  "\n";
        for (int i = 0; i < saves; ++i) {
            script += fmt::format(R"({{"send": "SaveKuvoScene", "with": {{"path": "{}"}}}})"
                                  "\n"
                                  R"({{"await": "SaveKuvoSceneDone"}})"
                                  "\n",
                                  sceneFile.string());
        }
        const std::filesystem::path path = folder / fmt::format("script-{}-{}.jsonl", empty, saves);
        platform::WriteFile(path, std::string_view(script));
        return path;
    }

    /// What a whole run of that script leaves in the scene file.
    platform::Bytes Saved(bool empty) {
        std::filesystem::remove(sceneFile);
        Program program(Script(empty, 1), data.Path());
        EXPECT_EQ(program.Wait(), 0);
        return platform::ReadFile(sceneFile);
    }

    platform::TemporaryFolder folder, data;
    const std::filesystem::path sceneFile = folder / "scene.kuvo";
};

TEST_F(InterruptedSave, AProcessKilledWhileItSavesLeavesTheOldFileOrTheNewOneWhole) {
    const platform::Bytes old = Saved(true), saved = Saved(false);
    ASSERT_NE(old, saved);

    // How long the saves take, to spread the kills over them.
    constexpr int kSaves = 40;
    const std::filesystem::path script = Script(false, kSaves);
    platform::WriteFile(sceneFile, old);
    Clock::duration span;
    {
        Program program(script, data.Path());
        program.ReadUntil("OptSSAO");
        const Clock::time_point start = Clock::now();
        ASSERT_EQ(program.Wait(), 0);
        span = Clock::now() - start;
        ASSERT_TRUE(IsWhole(platform::ReadFile(sceneFile), saved));
    }

    std::mt19937 random(3);
    int killedWhileSaving = 0, foundOld = 0;
#ifdef __SANITIZE_ADDRESS__
    constexpr int kRounds = 4;  // Each start of the program takes many seconds.
#else
    constexpr int kRounds = 12;
#endif
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        platform::WriteFile(sceneFile, old);
        Program program(script, data.Path());
        program.ReadUntil("OptSSAO");
        // The first half die in the first save, which replaces the old file; the others in any later one.
        const Clock::duration wait = round < kRounds / 2 ? span / kSaves * round / (kRounds / 2)
                                                         : span * static_cast<int>(random() % 1000) / 1000;
        std::this_thread::sleep_for(wait);
        killedWhileSaving += program.Kill() == -SIGKILL;
        const platform::Bytes found = platform::ReadFile(sceneFile);
        foundOld += found == old;
        EXPECT_TRUE(found == old || IsWhole(found, saved)) << "the file holds " << found.size() << " bytes";
    }
    // A busy machine can stretch one run and not the next, so a few kills may come after the last save.
    EXPECT_GE(killedWhileSaving, kRounds / 2) << "the kills came too late to test anything";
    EXPECT_GT(foundOld, 0) << "no kill came before the first save was done";
}

TEST_F(InterruptedSave, AFullDiskAnswersWithAnErrorAndKeepsTheOldFile) {
    const platform::Bytes old = Saved(true), saved = Saved(false);
    ASSERT_LT(old.size() * 2, saved.size());
    platform::WriteFile(sceneFile, old);

    Program program(Script(false, 1), data.Path(), (old.size() + saved.size()) / 2);
    EXPECT_THAT(program.ReadUntil("SaveKuvoSceneDone"), HasSubstr(R"("errCode":1)"));
    EXPECT_EQ(program.Wait(), 0) << "the program goes on after the failed save";
    EXPECT_EQ(platform::ReadFile(sceneFile), old);
}

}  // namespace
}  // namespace Kuvo3
