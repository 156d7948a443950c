/*
 * Checks reading, writing, listing and naming of files in a real temporary folder, including what
 * is refused and what a failed write leaves. A writer's temporary file carries its process number
 * in its name, by which the leftovers of dead writers are told from files still being written.
 * Some tests change the umask, fork a child or measure peak memory, all of which concern the whole
 * process and not just the test.
 */
#include "platform/io/files.h"

#include <fstream>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/log_file.h"
#include "platform/base/scoped.h"
#include "platform/io/abandoned_writes.h"
#include "platform/io/private_folders.h"
#include "support/fails_with.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

class Files : public testing::Test {
protected:
    // Each test gets a folder of its own, so the counts of entries below are exact.
    TemporaryFolder folder;
};

TEST_F(Files, WriteReplacesTheWholeFileAndKeepsItsPermissions) {
    WriteFile(folder / "a", "a much longer text");
    fs::permissions(folder / "a", fs::perms::owner_all);
    // The three bytes of the byte order mark and five letters make the 8 bytes read raw;
    // ReadTextFile drops the mark.
    WriteFile(folder / "a", "\xEF\xBB\xBFshort");
    EXPECT_EQ(ReadFile(folder / "a").size(), 8u);
    EXPECT_EQ(ReadTextFile(folder / "a"), "short");
    EXPECT_EQ(fs::status(folder / "a").permissions(), fs::perms::owner_all);
}

TEST_F(Files, AFileLargerThanItsKindAllowsIsRefusedBeforeItIsRead) {
    { std::ofstream sparse(folder / "huge"); }
    // This sets only the length, so the 4 GB are not really written to the disk.
    fs::resize_file(folder / "huge", uint64_t{4} << 30);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_THAT([&] { ReadFile(folder / "huge"); }, FailsWith("huge", "it holds 4096.0 MB", "at most 1024.0 MB"));
    EXPECT_THAT([&] { ReadTextFile(folder / "huge", 1000); }, FailsWith("huge", "at most 1000 bytes"));
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // The peak does not fall when memory is freed, so even a short-lived buffer would show. The
    // bound is 16 MB, counted in kilobytes.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 16 << 10) << "kB more at the peak";

    // The bound itself is allowed: 1000 bytes pass at a limit of 1000 and are refused at 999.
    fs::resize_file(folder / "huge", 1000);
    EXPECT_EQ(ReadTextFile(folder / "huge", 1000).size(), 1000u);
    EXPECT_THAT([&] { RefuseLargerThan(folder / "huge", 999); }, FailsWith("huge", "at most 999 bytes"));
}

TEST_F(Files, FailedWriteKeepsTheEarlierFileAndLeavesNothingBehind) {
    WriteFile(folder / "a.scene", "before");
    // The failure waits for a name with .scene, so the write of "other" in between goes through
    // and does not use it up.
    FailNextWrite(".scene");
    WriteFile(folder / "other", "");
    EXPECT_THAT([&] { WriteFile(folder / "a.scene", "after"); }, FailsWith("a.scene", "No space"));
    EXPECT_EQ(ReadTextFile(folder / "a.scene"), "before");
    // These are a.scene and other; a temporary left by the failed write would make three.
    EXPECT_EQ(ListFolder(folder.Path()).size(), 2u);
}

TEST_F(Files, FailuresNameThePathAndTheFault) {
    EXPECT_THAT([&] { ReadFile(folder / "gone"); }, FailsWith("gone", "No such file"));
    EXPECT_THAT([&] { ReadFile(folder.Path()); }, FailsWith("not a file"));
    EXPECT_THAT([&] { WriteFile(folder / "gone/a", "x"); }, FailsWith("gone/a", "No such file"));
    EXPECT_THAT([&] { ListFolder(folder / "gone"); }, FailsWith("gone", "No such file"));
}

TEST_F(Files, NamesAreConfinedToTheirFolder) {
    const fs::path root = folder / "root";
    EXPECT_EQ(ConfinePath(root, "not/yet/made"), root / "not/yet/made");
    fs::create_directory(root);
    // The link sits inside root but leads to the folder around it, so link/x below is refused
    // although its text looks confined.
    fs::create_directory_symlink(folder.Path(), root / "link");

    EXPECT_EQ(ConfinePath(root, "a\\b/../c.png"), root / "a/c.png");
    EXPECT_EQ(ConfinePath(root / "", "..a"), root / "..a");
    EXPECT_TRUE(TryConfinePath(root, "models/"));
    // The sibling root2 shares its first letters with root, so comparing the paths as plain text
    // would let it pass. The names "." and "a/.." are refused too, as they come down to root
    // itself.
    for (const auto name : {""sv, "."sv, "a/.."sv, "../x"sv, "a/../../x"sv, "..\\x"sv, "../root2/x"sv, "/tmp/x"sv,
                            "\\x"sv, "C:/x"sv, "link/x"sv, "a\0b"sv}) {
        EXPECT_THROW(ConfinePath(root, name), Error) << name;
    }
}

TEST_F(Files, LookUpIgnoresCaseButPrefersAnExactMatch) {
    for (const char* name : {"Tex/Skin.PNG", "Tex/eye.png", "Tex/EYE.png", "secret"}) {
        WriteFile(WithFolderCreated(folder / name), "");
    }
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "tex\\skin.png"), folder / "Tex/Skin.PNG");
    // Both eye.png and EYE.png fit here, and the exact one wins even though its folder matched
    // only without regard to case.
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "TEX/eye.png"), folder / "Tex/eye.png");
    EXPECT_FALSE(FindFileIgnoringCase(folder.Path(), "tex"));
    EXPECT_FALSE(FindFileIgnoringCase(folder / "Tex", "../secret"));
}

TEST(LocalPaths, FileAddressesNameTheirPathAsWritten) {
    // Percent signs stay as written, so 50%25.mp4 is looked for under that very name. Addresses of
    // another scheme pass through whole.
    const std::pair<std::string_view, std::string_view> kCases[] = {
        {"/data/a b.mp3", "/data/a b.mp3"},         {"clips/a.ogg", "clips/a.ogg"},
        {"file:///data/a b.mp3", "/data/a b.mp3"},  {"file:////data/50%25.mp4", "/data/50%25.mp4"},
        {"file://clips/a.ogg", "clips/a.ogg"},      {"file:///", "/"},
        {"http://host/a.mp3", "http://host/a.mp3"},
    };
    for (const auto& [address, path] : kCases) EXPECT_EQ(LocalPathOf(address), path) << address;
}

TEST_F(Files, ListingIsSortedByNameAndTellsWhichCameFirst) {
    WriteFile(folder / "z", "");
    // Sets the two creation times apart even where the file system keeps time coarsely.
    std::this_thread::sleep_for(25ms);
    fs::create_directory(folder / "a");
    const auto entries = ListFolder(folder.Path());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_EQ(entries[1].path, folder / "z");
    EXPECT_LT(entries[1].created, entries[0].created);
}

TEST_F(Files, APathWithANulIsRefusedAndTheFileThatItWouldNameIsUntouched) {
    WriteFile(folder / "victim", "kept");
    // The length 14 is 7 characters before the NUL, the NUL itself and 6 after it. A system call
    // would stop at the NUL and reach victim instead.
    const fs::path cut = folder.Path().string() + std::string("/victim\0.scene", 14);
    EXPECT_THAT([&] { WriteFile(cut, "x"); }, FailsWith("victim\\0.scene", "NUL character"));
    EXPECT_THAT([&] { ReadFile(cut); }, FailsWith("victim\\0.scene", "NUL character"));
    EXPECT_THAT([&] { ListFolder(cut); }, FailsWith("NUL character"));
    EXPECT_THAT([&] { WithFolderCreated(cut / "a"); }, FailsWith("NUL character"));
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), std::string("victim\0x", 8)), std::nullopt);
    EXPECT_EQ(ReadTextFile(folder / "victim"), "kept");
    EXPECT_EQ(ListFolder(folder.Path()).size(), 1u);
}

TEST_F(Files, NewFilesAndFoldersAreTheOwnersAlone) {
    constexpr fs::perms kOwnFile = fs::perms::owner_read | fs::perms::owner_write;
    WriteFile(folder / "work", "x");
    EXPECT_EQ(fs::status(folder / "work").permissions(), kOwnFile);

    fs::create_directories(folder / "open");
    fs::permissions(folder / "open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Only the folders made here are closed to others; "open" was there before and keeps its group
    // rights.
    CreatePrivateFolders(folder / "open" / "a" / "b");
    EXPECT_EQ(fs::status(folder / "open" / "a").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "open" / "a" / "b").permissions(), fs::perms::owner_all);
    EXPECT_NE(fs::status(folder / "open").permissions(), fs::perms::owner_all);
    EXPECT_THAT([&] { CreatePrivateFolders(folder / "work" / "a"); }, FailsWith("work"));

    const fs::path log = folder / "logs" / "kuvo3.log";
    {
        std::ofstream earlier(WithFolderCreated(log));
        fs::permissions(log, fs::perms::all);
    }
    // Unlike WriteFile, which keeps the permissions of an earlier file, opening a log narrows them
    // to the owner.
    SetLogFile(log.string());
    SetLogFile({});
    EXPECT_EQ(fs::status(log).permissions(), kOwnFile);
}

TEST_F(Files, APictureToShareIsReadAsTheUmaskLetsWhateverIsWrittenElse) {
    constexpr auto kOwnFile = fs::perms::owner_read | fs::perms::owner_write;
    constexpr auto kShared = kOwnFile | fs::perms::group_read | fs::perms::others_read;
    const mode_t earlier = umask(022);
    // The umask belongs to the whole process, so it is put back however the test ends. Under 022
    // the usual 0666 becomes 0644, and under 077 further down it becomes 0600.
    const ScopeExit restore([earlier] { umask(earlier); });
    WriteFile(folder / "shared.png", "x", Readers::AsUmask);
    WriteFile(folder / "kept", "x");
    EXPECT_EQ(fs::status(folder / "shared.png").permissions(), kShared);
    EXPECT_EQ(fs::status(folder / "kept").permissions(), kOwnFile);

    umask(077);
    WriteFile(folder / "closed.png", "x", Readers::AsUmask);
    EXPECT_EQ(fs::status(folder / "closed.png").permissions(), kOwnFile);
    // A file written again keeps who may read it, whoever asks.
    WriteFile(folder / "shared.png", "y", Readers::AsUmask);
    WriteFile(folder / "kept", "y", Readers::AsUmask);
    EXPECT_EQ(fs::status(folder / "shared.png").permissions(), kShared);
    EXPECT_EQ(fs::status(folder / "kept").permissions(), kOwnFile);
}

TEST_F(Files, TheTemporariesOfWritersThatAreGoneAreRemovedAndNoOthers) {
    // The child ends at once and waitpid collects it, which leaves a number that no longer names a
    // running process. With _exit the child skips the exit handlers it inherited from the test
    // program.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    fs::create_directories(folder / "deep");
    const auto leave = [&](const fs::path& file) {
        std::ofstream(file) << "half of a scene";
        return file;
    };
    const fs::path dead = leave(folder / fmt::format(".writing-{}-0", gone));
    const fs::path deeper = leave(folder / "deep" / fmt::format(".writing-{}-1", gone));
    // This process is alive and the file is new, so it counts as a write in progress and must
    // stay.
    const fs::path living = leave(folder / fmt::format(".writing-{}-7", getpid()));
    // Written an hour before this process began: its number belonged to another.
    const fs::path reused = leave(folder / fmt::format(".writing-{}-8", getpid()));
    fs::last_write_time(reused, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Neither name has the full shape: one lacks the numbers, and the other does not begin with
    // .writing.
    const fs::path others[] = {leave(folder / ".writing-notes"), leave(folder / "scene.writing-1-2")};

    // The two are dead and reused; deeper lies in a subfolder, which is searched only when asked
    // for.
    EXPECT_EQ(RemoveAbandonedWrites(folder.Path()), 2);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(deeper));
    EXPECT_EQ(RemoveAbandonedWrites(folder.Path(), /*throughout=*/true), 1);
    EXPECT_FALSE(fs::exists(deeper));
    EXPECT_TRUE(fs::exists(living));
    for (const fs::path& other : others) EXPECT_TRUE(fs::exists(other)) << other;

    // A save into a folder clears it first.
    fs::create_directories(folder / "scenes");
    const fs::path killed = leave(folder / "scenes" / fmt::format(".writing-{}-3", gone));
    WriteFile(folder / "scenes" / "a.scene", "whole");
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_EQ(ListFolder(folder / "scenes").size(), 1u);
}

}  // namespace
}  // namespace platform
