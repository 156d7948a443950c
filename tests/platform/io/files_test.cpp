#include "platform/io/files.h"

#include <thread>

#include "support/fails_with.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

class Files : public testing::Test {
protected:
    TemporaryFolder folder;
};

TEST_F(Files, WriteReplacesTheWholeFileAndKeepsItsPermissions) {
    WriteFile(folder / "a", "a much longer text");
    fs::permissions(folder / "a", fs::perms::owner_all);
    WriteFile(folder / "a", "\xEF\xBB\xBFshort");
    EXPECT_EQ(ReadFile(folder / "a").size(), 8u);
    EXPECT_EQ(ReadTextFile(folder / "a"), "short");
    EXPECT_EQ(fs::status(folder / "a").permissions(), fs::perms::owner_all);
}

TEST_F(Files, FailedWriteKeepsTheEarlierFileAndLeavesNothingBehind) {
    WriteFile(folder / "a.scene", "before");
    FailNextWrite(".scene");
    WriteFile(folder / "other", "");
    EXPECT_THAT([&] { WriteFile(folder / "a.scene", "after"); }, FailsWith("a.scene", "No space"));
    EXPECT_EQ(ReadTextFile(folder / "a.scene"), "before");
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
    fs::create_directory_symlink(folder.Path(), root / "link");

    EXPECT_EQ(ConfinePath(root, "a\\b/../c.png"), root / "a/c.png");
    EXPECT_EQ(ConfinePath(root / "", "..a"), root / "..a");
    EXPECT_TRUE(TryConfinePath(root, "models/"));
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
    EXPECT_EQ(FindFileIgnoringCase(folder.Path(), "TEX/eye.png"), folder / "Tex/eye.png");
    EXPECT_FALSE(FindFileIgnoringCase(folder.Path(), "tex"));
    EXPECT_FALSE(FindFileIgnoringCase(folder / "Tex", "../secret"));
}

TEST(LocalPaths, FileAddressesNameTheirPathAsWritten) {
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
    std::this_thread::sleep_for(25ms);
    fs::create_directory(folder / "a");
    const auto entries = ListFolder(folder.Path());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_EQ(entries[1].path, folder / "z");
    EXPECT_LT(entries[1].created, entries[0].created);
}

}  // namespace
}  // namespace platform
