/*
 * Checks the general tools against real files under the test's data folder, such as archives,
 * folder copies, paths and logs, and then small value helpers such as frame order and number
 * allocation. The archive tests build their input with ZipWriter, in places overwrite bytes of the
 * finished archive, and then compare the returned result, the callback or failure text, and the
 * files left on disk. FilesIn gives that last view, and TakeErrors empties the collected errors
 * between steps.
 */
#include <cstring>
#include <fstream>
#include <functional>

#include "common/containers/serialized_data_obj.h"
#include "common/containers/test_inspectable_dictionary.h"
#include "common/tools/comparers.h"
#include "common/tools/id_index_dic.h"
#include "common/tools/json_tools.h"
#include "common/tools/path_tools.h"
#include "common/tools/render_pipeline_utils.h"
#include "common/tools/time_tools.h"
#include "common/tools/utils.h"
#include "common/tools/zip_wrapper.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::StartsWith;
using Tools = EngineTest;

// Gives paths relative to the folder in the order of the walk. A folder's own files come before
// those of its subfolders, so out/模型.txt precedes out/m/a.pmx, and the ElementsAre checks rely on
// that.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    Utils::ForeachFile(folder, [&](const std::string& path) { names.push_back(fs::relative(path, folder)); });
    return names;
}

// Keeps every result it is told, so that one object passed to several calls shows their order and
// that none reported twice.
struct Outcomes : ZipWrapper::UnzipCallback {
    void OnFinished(bool result) override { results.push_back(result); }
    std::vector<bool> results;
};

TEST_F(Tools, UnzippingMakesFoldersDecodesNamesAndStaysInside) {
    ZipWriter writer;
    for (const char* name : {"m/a.pmx", "../evil.txt", "NAME.txt"}) writer.AddFile(name, "data");
    // Patched in afterwards, so that the name is not marked as UTF-8.
    const Bytes plain = writer.Finish();
    // Four bytes replace four letters, so the lengths and offsets recorded in the archive still
    // hold. They are GBK for 模型, the name expected on disk.
    WriteFile(dataFolder / "model.zip",
              ReplaceAll(std::string(plain.begin(), plain.end()), "NAME", "\xC4\xA3\xD0\xCD"));

    Outcomes outcomes;
    EXPECT_TRUE(ZipWrapper::UnzipFile(dataFolder / "model.zip", dataFolder / "box/out", "", &outcomes));
    // Listing box and not box/out is what would reveal evil.txt, as ../ from out ends in box. The
    // entry is skipped without failing the call.
    EXPECT_THAT(FilesIn(dataFolder / "box"), ElementsAre("out/模型.txt", "out/m/a.pmx"));
    EXPECT_THAT(outcomes.results, ElementsAre(true));
}

TEST_F(Tools, AZippedFolderComesBackOnlyWithItsPassword) {
    for (const char* name : {"A/x.txt", "A/B/y.txt", "A/C/z.txt"})
        WriteFile(WithFolderCreated(dataFolder / name), name);
    struct : ZipWrapper::ZipCallback {
        // Folder entries end in a slash. Refusing A/C/ leaves out what lies below it as well, so
        // z.txt is missing from the list at the end.
        bool OnPreZip(const ZipEntry& entry) override { return entry.name != "A/C/"; }
    } withoutC;
    const fs::path archive = dataFolder / "new/a.zip", out = dataFolder / "out";
    ASSERT_TRUE(ZipWrapper::Zip(dataFolder / "A", archive, "secret", &withoutC));
    EXPECT_FALSE(ZipWrapper::Zip(dataFolder / "missing", archive));
    EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith("[ZipUtility.ZipFile]: ")));

    Outcomes outcomes;
    EXPECT_FALSE(ZipWrapper::UnzipFile(archive, out, "wrong", &outcomes));
    EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith("[ZipUtility.UnzipFile]: ")));
    EXPECT_TRUE(ZipWrapper::UnzipFile(ReadFile(archive), out, "secret", &outcomes));
    EXPECT_THAT(outcomes.results, ElementsAre(false, true));
    EXPECT_THAT(FilesIn(out), ElementsAre("A/x.txt", "A/B/y.txt"));
    EXPECT_EQ(ReadTextFile(out / "A/B/y.txt"), "A/B/y.txt");
}

TEST_F(Tools, AnArchiveThatWouldUnpackPastItsBoundsWritesNothing) {
    ZipWriter writer;
    writer.AddFile("m/m.pmx", "model");
    for (const char* name : {"m/zeros1", "m/zeros2", "m/zeros3"}) writer.AddFile(name, Bytes(300'000, 0));
    writer.Save(dataFolder / "bomb.zip");

    Outcomes outcomes;
    // The sizes add up to 5 + 3 × 300,000 = 900,005. The first three entries stay below 800,000
    // and only the last goes past it, yet none of them may remain. Further down, a total equal to
    // the limit passes.
    EXPECT_FALSE(
        ZipWrapper::UnzipFile(dataFolder / "bomb.zip", dataFolder / "out", "", &outcomes, {.totalSize = 800'000}));
    EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith("[ZipUtility.UnzipFile]: ")));
    EXPECT_THAT(outcomes.results, ElementsAre(false));
    EXPECT_FALSE(fs::exists(dataFolder / "out"));
    EXPECT_TRUE(
        ZipWrapper::UnzipFile(dataFolder / "bomb.zip", dataFolder / "out", "", &outcomes, {.totalSize = 900'005}));
    EXPECT_THAT(FilesIn(dataFolder / "out"), ElementsAre("m/m.pmx", "m/zeros1", "m/zeros2", "m/zeros3"));
}

TEST_F(Tools, AnArchiveThatFailsHalfwayLeavesNothingOfItsOwn) {
    ZipWriter writer;
    writer.AddFile("a.txt", "whole");
    writer.AddFile("b.txt", std::string(3000, 'b'));
    std::string archive(AsText(writer.Finish()));
    // The last entry states a size of its own that is not the one it unpacks to.
    const uint32_t lie = 10;
    // PK 1 2 opens a record of the ZIP central directory, and the unpacked size stands 24 bytes
    // into it. Searching from the end finds the record of b.txt, which now claims 10 bytes instead
    // of 3,000.
    std::memcpy(&archive[archive.rfind("PK\1\2") + 24], &lie, sizeof lie);
    WriteFile(dataFolder / "cut.zip", archive);

    EXPECT_FALSE(ZipWrapper::UnzipFileOrNothing(dataFolder / "cut.zip", dataFolder / "new"));
    EXPECT_FALSE(fs::exists(dataFolder / "new"));
    // A folder that was there before must survive with its contents; only what the failed call
    // added is taken away, a.txt included.
    WriteFile(WithFolderCreated(dataFolder / "kept/earlier.txt"), "earlier");
    EXPECT_FALSE(ZipWrapper::UnzipFileOrNothing(dataFolder / "cut.zip", dataFolder / "kept"));
    EXPECT_THAT(FilesIn(dataFolder / "kept"), ElementsAre("earlier.txt"));
    EXPECT_EQ(TakeErrors().size(), 2u);
}

/// A figure of /proc/self/status, in bytes.
int64_t StatusBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // A line holds the field, a tab, padding and a figure such as 1234 kB. stoll skips the
        // padding and stops at the unit, and the shift turns 1,234 kB into 1,263,616 bytes.
        if (line.starts_with(field)) return std::stoll(line.substr(field.size() + 1)) << 10;
    }
    return 0;
}

/// How far above the resident size at its start `step` takes the process at most.
int64_t PeakGrowth(const std::function<void()>& step) {
    // Writing 5 there sets the peak back to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    // The start is read after the reset, and the peak only after the step. The kernel keeps the
    // peak, so a buffer that the step frees again still counts.
    const int64_t start = StatusBytes("VmRSS:");
    step();
    return StatusBytes("VmHWM:") - start;
}

TEST_F(Tools, ALargeEntryIsUnpackedOrRefusedWithoutBeingHeldWhole) {
    // 48 MiB, so the limit of a quarter used below is 12 MiB, and one whole copy in memory would
    // break it.
    constexpr uint32_t kSize = 48 << 20;
    Bytes archive = [] {
        ZipWriter writer;
        writer.AddFile("m/m.pmx", "model");
        writer.AddFile("m/zeros", Bytes(kSize, 0));
        return writer.Finish();
    }();
    WriteFile(dataFolder / "large.zip", archive);
    // The same entry, claiming twice its size: all of it arrives before the lie shows.
    constexpr size_t kSizeField = 24;
    const uint32_t lie = 2 * kSize;
    std::memcpy(&archive[AsText(archive).rfind("PK\1\2") + kSizeField], &lie, sizeof lie);
    WriteFile(dataFolder / "lying.zip", archive);
    archive = {};
    const UnpackLimits roomy{.ratio = 10'000};

    std::string failure;
    EXPECT_LT(PeakGrowth([&] {
                  EXPECT_TRUE(
                      ZipWrapper::UnzipFileOrNothing(dataFolder / "large.zip", dataFolder / "large", &failure, roomy));
              }),
              kSize / 4);
    EXPECT_EQ(fs::file_size(dataFolder / "large/m/zeros"), kSize);
    EXPECT_EQ(ReadTextFile(dataFolder / "large/m/m.pmx"), "model");

    EXPECT_LT(PeakGrowth([&] {
                  EXPECT_FALSE(
                      ZipWrapper::UnzipFileOrNothing(dataFolder / "lying.zip", dataFolder / "lying", &failure, roomy));
              }),
              kSize / 4);
    EXPECT_THAT(failure, testing::HasSubstr("m/zeros"));
    EXPECT_FALSE(fs::exists(dataFolder / "lying"));
    EXPECT_THAT(TakeErrors(), ElementsAre(StartsWith("[ZipUtility.UnzipFile]: ")));
}

TEST_F(Tools, ACopiedTreeOverwritesOnlyWhenAskedAndNeverContainsItself) {
    using Utils::ExistingFiles;
    WriteFile(WithFolderCreated(dataFolder / "a/b/x"), "x");
    // The target lies inside the source. The result has no copy/copy, so what is to be copied must
    // be settled before the target begins to fill.
    Utils::CopyDirectory(dataFolder / "a", dataFolder / "a/copy", ExistingFiles::Fail);
    EXPECT_THAT(FilesIn(dataFolder / "a"), ElementsAre("b/x", "copy/b/x"));
    WriteFile(dataFolder / "a/b/x", "x2");
    EXPECT_ANY_THROW(Utils::CopyDirectory(dataFolder / "a/b", dataFolder / "a/copy/b", ExistingFiles::Fail));
    EXPECT_EQ(ReadTextFile(dataFolder / "a/copy/b/x"), "x");
    Utils::CopyDirectory(dataFolder / "a/b", dataFolder / "a/copy/b", ExistingFiles::Replace);
    EXPECT_EQ(ReadTextFile(dataFolder / "a/copy/b/x"), "x2");
    Utils::CopyDirectory(dataFolder / "a", dataFolder / "a/b/deep", ExistingFiles::Replace);
    EXPECT_THAT(FilesIn(dataFolder / "a/b/deep"), ElementsAre("b/x", "copy/b/x"));
    EXPECT_THROW(Utils::CopyDirectory(dataFolder / "missing", dataFolder / "elsewhere", ExistingFiles::Replace), Error);
    EXPECT_FALSE(fs::exists(dataFolder / "elsewhere"));
    EXPECT_THROW(Utils::CreateTex(dataFolder / "a/b/x"), Error);
}

TEST_F(Tools, AServerCannotNameAFileOutsideTheCache) {
    EXPECT_EQ(PathTools::GetFileCache("/props/a.kvb"), (dataFolder / "file_cache/android/props/a.kvb").string());
    // The first .. cancels props, the second leaves android and the third file_cache, which would
    // end at Save/UserData.dat in the data folder.
    EXPECT_THROW(PathTools::GetFileCache("props/../../../Save/UserData.dat"), Error);
}

TEST_F(Tools, PathsFollowTheMobileLayoutOnThisPlatform) {
    const std::string data = DataFolder().string(), streaming = StreamingAssetsFolder().string();
    EXPECT_EQ(PathTools::GetPersitent("a.kvm", true), "file://" + data + "/a.kvm");
    EXPECT_EQ(PathTools::GetPersitent("a.kvm", false), data + "/a.kvm");
    EXPECT_EQ(PathTools::GetSavePath(true), "file://" + data + "/Save/UserData.dat");
    EXPECT_EQ(PathTools::GetSavePath(false), data + "/Save/UserData.dat");
    EXPECT_EQ(PathTools::GetStreamAsset("ui/a.png"), streaming + "/ui/a.png");
    EXPECT_EQ(PathTools::GetAnimationSaveFolder(), data + "/animation_save/");

    const std::string missing = (dataFolder / "gone/a.txt").string();
    EXPECT_FALSE(PathTools::DeleteFile(missing));
    // Asking for the deletion of a missing file returns false but creates its folder, and the next
    // write depends on that.
    EXPECT_TRUE(fs::is_directory(dataFolder / "gone"));
    WriteFile(dataFolder / "gone/.DS_Store", std::string_view());
    WriteFile(WithFolderCreated(dataFolder / "gone/b/c.txt"), std::string_view("c"));
    EXPECT_THAT(PathTools::GetDirAllFileSystemInfos(dataFolder / "gone"), ElementsAre(dataFolder / "gone/b/c.txt"));
}

TEST(Durations, ReadAsHoursMinutesAndSecondsWithinADay) {
    // Halves round to the even second, so 58.5 gives 58 and 59.5 gives 60, carried into the
    // minute. 90,000 seconds are 25 hours and wrap to 1.
    for (const auto& [seconds, text] : std::initializer_list<std::pair<double, std::string_view>>{{0, "00:00:00"},
                                                                                                  {58.5, "00:00:58"},
                                                                                                  {59.5, "00:01:00"},
                                                                                                  {3725, "01:02:05"},
                                                                                                  {90000, "01:00:00"},
                                                                                                  {-2, ""}}) {
        EXPECT_EQ(TimeTools::sec_to_hms(seconds), text) << seconds;
    }
}

TEST_F(Tools, OnlyErrorsAreKeptInFiles) {
    LogWarning("harmless");
    EXPECT_THAT(FilesIn(dataFolder / "errorLogs"), testing::IsEmpty());
    LogError("broken");
    TakeErrors();
    const std::string text = ReadTextFile(ListFolder(dataFolder / "errorLogs").at(0).path);
    EXPECT_THAT(text,
                testing::AllOf(StartsWith("condition: broken\nstackTrace: "), testing::EndsWith("\ntype: Error\n")));
}

TEST_F(Tools, AmbientOcclusionIsSwitchedByName) {
    using namespace RenderPipelineUtils;
    for (const bool isOn : {true, false}) {
        SetRendererFeatureActive(kAmbientOcclusionFeature, isOn);
        // The second argument is the opposite of the expected answer, so a call that merely hands
        // it back would fail.
        EXPECT_EQ(IsRendererFeatureActive(kAmbientOcclusionFeature, !isOn), isOn);
    }
}

TEST_F(Tools, FrameNamesSortAlikeFromEveryOrder) {
    // The names start sorted, so next_permutation runs through all 6! = 720 orders before it
    // reports the wrap-around.
    std::vector<std::string> names{"1_10", "1_2", "1_x", "2-1", "a", "b"};
    do {
        std::vector<pb::DIYFrame> frames;
        for (const std::string& name : names) frames.emplace_back().set_fname(name);
        std::ranges::sort(frames, DIYFrameComparer());
        std::string order;
        for (const pb::DIYFrame& frame : frames) order += frame.fname() + " ";
        // Letters come first, descending; then 1_x before the numbered ones, with 1_2 ahead of
        // 1_10 because 2 < 10 as numbers, though as text it is the reverse.
        ASSERT_EQ(order, "b a 1_x 1_2 1_10 2-1 ");
    } while (std::ranges::next_permutation(names).found);
}

TEST_F(Tools, FreedNumbersAreUsedAgain) {
    IdIndexDic numbers;
    for (const int id : {0, 1, 2}) numbers.AddId(id, 0);
    numbers.RemoveId(1, 0);
    // Braced initialisers run from left to right, which fixes the order of the calls. Group 0
    // reuses the freed 1 and then goes on to 3; group 1 has nothing taken and starts at 0.
    EXPECT_THAT((std::array{numbers.GetId(0), numbers.GetId(0), numbers.GetId(1)}), ElementsAre(1, 3, 0));
    // Numbers handed out in a row, freed out of order and taken lowest first.
    for (int i = 0; i < 3; ++i) numbers.GetId(2);
    numbers.RemoveId(2, 2);
    numbers.RemoveId(0, 2);
    numbers.AddId(3, 2);
    // 0 and 2 were freed, 1 is still out and 3 was claimed by AddId, so the third number is 4.
    EXPECT_THAT((std::array{numbers.GetId(2), numbers.GetId(2), numbers.GetId(2)}), ElementsAre(0, 2, 4));
}

TEST_F(Tools, EscapesAndConfigurationsAreDecoded) {
    // d83d and de00 are the halves of a surrogate pair and join into one character. An escape with
    // only two digits stays as it was written.
    EXPECT_EQ(Utils::ConvertUnicodeToUtf8("a\\u0041\\U00e9\\ud83d\\ude00\\u12"), "aAé😀\\u12");
    EXPECT_EQ(JsonTools::ClassToJson(*Utils::DecodeConfigJson(R"([{"a": 1}, {"b": 2}])")), R"({"a":1})");
    EXPECT_FALSE(Utils::DecodeConfigJson("[1]").has_value());
}

TEST_F(Tools, AStoredDictionaryIsTidiedOnFirstUse) {
    const Ref<SceneObject> original = SceneObject::CreateInactive("demo");
    original->AddComponent<TestInspectableDictionary>()->Inspectable.items = {{"a", 1}, {"b", 2}, {"a", 9}};
    const Ref<SceneObject> copy = original->Clone();
    copy->SetActive(true);
    RunFrames();
    auto& dictionary = copy->GetComponent<TestInspectableDictionary>()->Inspectable;
    using KVP = InspectableDictionary<std::string, int>::KVP;
    // Of the two entries stored under a, the one with 1 stays and the one with 9 is gone. The
    // items keep their own order, while Keys lists a before b.
    EXPECT_THAT(dictionary.items, ElementsAre(KVP{"b", 3}, KVP{"a", 1}, KVP{"TestEntry2", 2}));
    EXPECT_THAT(dictionary.Keys(), ElementsAre("a", "b", "TestEntry2"));
    EXPECT_THROW(dictionary.Add("a", 0), Error);

    InspectableDictionary<int, Ref<SceneObject>> objects;
    objects.items = {{0, copy}, {1, nullptr}};
    EXPECT_THAT(objects.Keys(), ElementsAre(0));
}

TEST_F(Tools, AStoredTupleComesBack) {
    SerializedDataObj<int, std::string> saved(3, "three"), loaded;
    Fields::Load(Fields::Save(saved), loaded);
    int number = 0;
    std::string text;
    // Destructor is an ordinary method here: it writes the stored values into its arguments, in
    // their order.
    loaded.Destructor(number, text);
    EXPECT_EQ(fmt::format("{} {}", number, text), "3 three");
}

}  // namespace
}  // namespace Kuvo3
