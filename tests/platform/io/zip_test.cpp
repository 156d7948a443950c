/*
 * Writes archives in memory or to disk, reads them back, and checks what is refused and with which
 * message. Damaged archives are made by patching or cutting the bytes of a good one. The bounds on
 * unpacking are tried in two ways: CheckUnpacking and CheckReading judge an archive before it is
 * unpacked, while UnpackMeter counts the bytes as they arrive and throws at the one count that
 * goes too far.
 */
#include "platform/io/zip.h"

#include <cstring>

#include "platform/base/text.h"
#include "platform/io/files.h"
#include "support/fails_with.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

const std::string kText(3000, 'k');

Bytes ArchiveOf(std::string name, ZipWriteOptions options = {}) {
    ZipWriter writer(std::move(options));
    writer.AddFile(std::move(name), kText);
    return writer.Finish();
}

/// Overwrites a 32-bit field of the only entry's record in the central directory.
Bytes Forged(Bytes archive, size_t offset, uint32_t value) {
    // The signature PK\1\2 opens a central directory record, and the offset counts from its first
    // byte. ZIP fields are little-endian and the value is copied in the machine's own order, so
    // this relies on a little-endian machine.
    std::memcpy(&archive[AsText(archive).find("PK\1\2") + offset], &value, sizeof value);
    return archive;
}

TEST(Zip, KeepsOrderNamesAndContent) {
    const TemporaryFolder folder;
    const std::string large(3 << 20, 'x');
    ZipWriter writer;
    writer.AddFolder("模型");
    writer.AddFile("模型/é.txt", large);
    writer.AddFile("empty", "");
    writer.Save(folder / "a.zip");

    const ZipReader reader(folder / "a.zip");
    ASSERT_EQ(reader.Entries().size(), 3u);
    // The folder was added without a slash; the writer appends the one that marks it as a folder.
    EXPECT_EQ(reader.Entries()[0].name, "模型/");
    EXPECT_TRUE(reader.Entries()[0].IsFolder());
    EXPECT_TRUE(AsText(reader.Read("模型/é.txt")) == large);
    EXPECT_TRUE(reader.Read(reader.Entries()[2]).empty());
    EXPECT_THAT([&] { reader.Read("gone"); }, FailsWith("a.zip", "gone"));
    EXPECT_TRUE(ZipReader(ZipWriter().Finish(), "empty.zip").Entries().empty());

    // The writer can still be added to after Save. AddFile takes a name already in use, and the
    // error comes from Finish.
    writer.AddFile("empty", "again");
    EXPECT_THAT([&] { writer.Finish(); }, FailsWith("empty"));
}

TEST(Zip, CarriesNoTimeUnlessOneIsGiven) {
    // Bytes 10 to 13 of the local header hold the DOS time and date. Time 0 is midnight and date
    // 0x21 is day 1 of month 1 in year 0, which is 1980. The length 4 is passed because the text
    // starts with a NUL.
    EXPECT_EQ(AsText(ArchiveOf("a")).substr(10, 4), std::string_view("\0\0\x21\0", 4));
    EXPECT_EQ(ZipReader(ArchiveOf("a", {.time = 1'700'000'000}), "a.zip").Entries()[0].time, 1'700'000'000);
}

TEST(Zip, NeedsTheRightPassword) {
    const Bytes archive = ArchiveOf("a", {.password = "open"});
    EXPECT_EQ(AsText(ZipReader(archive, "a.zip", {.password = "open"}).Read("a")), kText);
    // A wrong password and a missing one both have to throw, not hand back scrambled bytes.
    EXPECT_THROW(ZipReader(archive, "a.zip", {.password = "shut"}).Read("a"), Error);
    EXPECT_THROW(ZipReader(archive, "a.zip").Read("a"), Error);
}

TEST(Zip, ReadsUnmarkedNamesInTheirEncoding) {
    // The second is GB18030 that is well-formed UTF-8 as well.
    const std::pair<std::string, std::string> cases[] = {
        {"\xC4\xA3\xD0\xCD", "模型"}, {"\xC4\xA3", "模"}, {"模型", "模型"}};
    for (const auto& [stored, name] : cases) {
        const std::string placeholder(stored.size(), '~');
        // The raw name replaces a placeholder of equal length in the finished archive, in the
        // local header as well as in the central directory. The equal length keeps the offsets and
        // length fields true.
        const std::string archive = ReplaceAll(AsText(ArchiveOf(placeholder)), placeholder, stored);
        EXPECT_EQ(ZipReader(Bytes(archive.begin(), archive.end()), "a.zip").Entries()[0].name, name);
    }
    // The two bytes of é also form a valid GB18030 character, so the name has to be stored in a
    // way that leaves nothing to guess.
    EXPECT_EQ(ZipReader(ArchiveOf("é"), "a.zip").Entries()[0].name, "é");
}

TEST(Zip, RefusesDamageAndLiesAboutSize) {
    // Offsets within the central directory record, as Forged counts them.
    constexpr size_t kChecksum = 16, kSize = 24;
    const Bytes good = ArchiveOf("a");
    // The true size is 3000, so 10 claims too little and the two large sizes far too much. Cutting
    // 30 bytes takes away the end record, which is 22 bytes long here.
    for (const Bytes& bad : {Forged(good, kChecksum, 1), Forged(good, kSize, 10), Forged(good, kSize, 1'000'000'000),
                             Forged(good, kSize, 4'000'000'000), Bytes(good.begin(), good.end() - 30), Bytes()}) {
        // Opening and reading share one lambda, so damage may be noticed at either step.
        EXPECT_THAT([&] { ZipReader(bad, "bad.zip").Read("a"); }, FailsWith("bad.zip"));
    }
}

TEST(Zip, RefusesAnEntryOfAMethodThatItLacksBeforeOpeningIt) {
    // The method takes the low two bytes of this 32-bit field and the time the high two, so
    // writing 119 sets the method and clears the time.
    constexpr size_t kMethodAndTime = 10;
    const Bytes unknown = Forged(ArchiveOf("a"), kMethodAndTime, 119);
    EXPECT_THAT([&] { ZipReader(unknown, "odd.zip").Read("a"); },
                FailsWith("Cannot read a in odd.zip: its compression, of method 119, is not supported"));
}

TEST(Zip, IsNotUnpackedPastItsBounds) {
    ZipWriter writer;
    writer.AddFile("m.pmx", std::string(1000, 'p'));
    writer.AddFile("zeros", Bytes(400'000, 0));
    const ZipReader archive(writer.Finish(), "bomb.zip");
    const TemporaryFolder folder;
    EXPECT_NO_THROW(archive.CheckUnpacking(folder / "out"));

    // Each case tightens one bound and leaves the others at their defaults, which the archive has
    // just passed. Its entries add up to 1000 + 400,000 = 401,000 bytes, above both the total of
    // 300,000 and the 100,000 from which the ratio counts. A floor of 2^62 bytes is more than a
    // real disk has free.
    const struct {
        UnpackLimits limits;
        std::string_view fault;
    } cases[] = {
        {{.totalSize = 300'000}, "would unpack to more than 300000 bytes"},
        {{.entries = 1}, "it holds 2 entries, more than 1"},
        {{.ratio = 50, .ratioFrom = 100'000}, "would unpack to 401000, more than 50 times as many"},
        {{.spareFloor = uint64_t{1} << 62}, "bytes free on the disk of"},
    };
    for (const auto& [limits, fault] : cases) {
        EXPECT_THAT([&] { archive.CheckUnpacking(folder / "out", limits); },
                    FailsWith("bomb.zip is not unpacked", fault));
    }
    // The ratio spares what unpacks to little, however well it packs.
    EXPECT_NO_THROW(archive.CheckUnpacking(folder / "out", {.ratio = 2, .ratioFrom = 500'000}));
    // Read into memory, an archive is held to the same bounds, but needs no room on the disk.
    EXPECT_THAT([&] { archive.CheckReading(cases[2].limits); }, FailsWith("bomb.zip is not opened", cases[2].fault));
    EXPECT_NO_THROW(archive.CheckReading(cases[3].limits));
    // Checking must leave no trace, not even the target folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
}

TEST(Zip, KeepsRoomOnTheDiskInProportionToWhatItUnpacks) {
    // A small archive comes in on a nearly full disk; a large one leaves a quarter of its size free.
    EXPECT_LT(190'000 + SpareRoom(190'000, {}), uint64_t{11} << 20);
    // A quarter of 4 GiB is 1 GiB, and 4 MiB come on top.
    EXPECT_EQ(SpareRoom(uint64_t{4} << 30, {}), (uint64_t{1} << 30) + (uint64_t{4} << 20));
    // The sum would pass the largest 64-bit number; it has to stop there, as wrapping round would
    // ask for almost no room.
    EXPECT_EQ(SpareRoom(UINT64_MAX, {.spareShare = 1}), UINT64_MAX);

    ZipWriter writer;
    writer.AddFile("zeros", Bytes(400'000, 0));
    const ZipReader archive(writer.Finish(), "small.zip");
    const TemporaryFolder folder;
    // The entry needs 400,000 bytes and a quarter of that to spare, 500,000 in all. A floor of the
    // free space less 500,000 is therefore the edge between passing and failing.
    const uint64_t free = std::filesystem::space(folder.Path()).available;
    // Other writers share the disk, so each side keeps 64 MiB from the edge.
    constexpr uint64_t kDrift = uint64_t{64} << 20;
    EXPECT_NO_THROW(archive.CheckUnpacking(folder / "out", {.spareFloor = free - 500'000 - kDrift}));
    EXPECT_THAT([&] { archive.CheckUnpacking(folder / "out", {.spareFloor = free - 500'000 + kDrift}); },
                FailsWith("small.zip is not unpacked", "bytes free on the disk of"));
}

TEST(Zip, HoldsItsLimitsAsTheBytesArrive) {
    ZipWriter writer;
    writer.AddFile("zeros", Bytes(400'000, 0));
    const ZipReader archive(writer.Finish(), "bomb.zip");
    const TemporaryFolder folder;

    const struct {
        UnpackLimits limits;
        int counted;  ///< Counts of 100000 bytes that pass before one throws.
        std::string_view fault;
    } cases[] = {
        {{.totalSize = 300'000}, 3, "would unpack to more than 300000 bytes"},
        {{.ratio = 1, .ratioFrom = 200'000}, 2, "would unpack to 300000, more than 1 times as many"},
        {{.spareFloor = uint64_t{1} << 62}, 0, "bytes free on the disk of"},
    };
    for (const auto& [limits, counted, fault] : cases) {
        // Reaching a bound is allowed and passing it is not: three counts make exactly 300,000 in
        // the first case, and the fourth throws. In the second, the ratio is not applied until the
        // total exceeds 200,000.
        UnpackMeter meter(archive, folder / "out", limits);
        for (int i = 0; i < counted; ++i) EXPECT_NO_THROW(meter.Count(100'000));
        EXPECT_THAT([&] { meter.Count(100'000); }, FailsWith("bomb.zip is not unpacked", fault));
        // A refused count is not added, so the first case stays at 300,000 and does not show
        // 400,000.
        EXPECT_EQ(meter.Written(), uint64_t(counted) * 100'000);
    }

    // Refused halfway, an entry leaves an earlier file whole and no part of itself.
    WriteFile(folder / "zeros", "earlier");
    UnpackMeter meter(archive, folder.Path(), {.totalSize = 100'000});
    EXPECT_THAT([&] { archive.Unpack(archive.Entries()[0], folder / "zeros", meter); },
                FailsWith("more than 100000 bytes"));
    EXPECT_EQ(ReadTextFile(folder / "zeros"), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    // Under the default limits the same entry replaces the earlier file, so the refusal has not
    // blocked the target.
    UnpackMeter roomy(archive, folder.Path());
    archive.Unpack(archive.Entries()[0], folder / "zeros", roomy);
    EXPECT_TRUE(ReadFile(folder / "zeros") == Bytes(400'000, 0));
}

TEST(Zip, APathWithANulOpensNothing) {
    const TemporaryFolder folder;
    ZipWriter().Save(folder / "a.zip");
    // The length 11 covers 6 characters, the NUL and 4 more; without it the literal would end at
    // the NUL. Since a.zip exists, a path cut short there would open it.
    EXPECT_THAT([&] { ZipReader(folder.Path().string() + std::string("/a.zip\0.pmx", 11)); },
                FailsWith("a.zip\\0.pmx", "NUL"));
}

}  // namespace
}  // namespace platform
