/*
 * Stores preferences through static calls and checks that they survive a restart, a damaged file
 * and a failed write. The fixture starts a Runtime on a temporary folder, and a call to Restart in
 * mid-test shows what has really reached the disk.
 */
#include "platform/io/preferences.h"

#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class StoredPreferences : public testing::Test {
protected:
    StoredPreferences() { Restart(); }

    void Restart() {
        // Emplacing destroys the running Runtime before it builds the next, so the data folder is
        // set again afterwards.
        runtime.emplace();
        SetDataFolder(folder.Path());
    }

    // Declared before the runtime, the folder and the log are destroyed after it and outlast its
    // shutdown.
    TemporaryFolder folder;
    CapturedLog log;
    std::optional<Runtime> runtime;
};

TEST_F(StoredPreferences, OutlastTheEngineAndKeepTheirKind) {
    Preferences::SetString("artwork", "夜");
    Preferences::SetInt("mask", -5);
    Preferences::SetFloat("scale", 2);
    Restart();
    EXPECT_EQ(Preferences::GetString("artwork"), "夜");
    EXPECT_EQ(Preferences::GetInt("mask"), -5);
    EXPECT_EQ(Preferences::GetFloat("scale"), 2);
    // A stored float is not converted: asked for as an int, it yields the fallback.
    EXPECT_EQ(Preferences::GetInt("scale", 7), 7);
    EXPECT_EQ(Preferences::GetString("absent", "kuvo"), "kuvo");
    EXPECT_FALSE(Preferences::Has("absent"));
}

TEST_F(StoredPreferences, DamagedFileIsReportedAndSetAside) {
    WriteFile(folder / "preferences.json", R"({"mask": 5, "art)");
    // The text breaks off inside a name, so even the complete mask before it is not used.
    EXPECT_EQ(Preferences::GetInt("mask", 1), 1);
    Preferences::SetInt("mask", 2);
    EXPECT_THAT(log.TakeErrors(), ElementsAre(HasSubstr("preferences.json is not valid JSON")));
    EXPECT_EQ(ReadTextFile(folder / "preferences.json.damaged"), R"({"mask": 5, "art)");
}

TEST_F(StoredPreferences, FailedWriteIsLoggedAndMadeUpForByTheNext) {
    FailNextWrite();
    Preferences::SetInt("mask", 2);
    EXPECT_EQ(log.TakeErrors().size(), 1u);
    EXPECT_EQ(Preferences::GetInt("mask"), 2);
    // Setting an unchanged value must still write after a failure, or the restart would lose it.
    Preferences::SetInt("mask", 2);
    Restart();
    EXPECT_EQ(Preferences::GetInt("mask"), 2);
}

}  // namespace
}  // namespace platform
