#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/io/encodings.h"

struct zip;

namespace platform {

struct ZipEntry {
    std::string name;  ///< UTF-8, and whatever the archive says: pass it through `ConfinePath` before use as a path.
    uint64_t size = 0;
    int64_t time = 0;  ///< Seconds since 1970.
    uint64_t index = 0;
    uint32_t crc = 0;  ///< The checksum of the content, as the archive states it.

    bool IsFolder() const { return name.ends_with('/') || name.ends_with('\\'); }
};

/// The encodings that a name not marked as UTF-8 may be in, in the order in which they are tried: the one of Japanese
/// tools, the one of Chinese tools, and the format's own original one.
inline constexpr TextEncoding kLegacyNameEncodings[] = {TextEncoding::CodePage932, TextEncoding::Gb18030,
                                                        TextEncoding::CodePage437};

struct ZipReadOptions {
    std::string password;
    TextEncoding legacyNames = TextEncoding::Gb18030;  ///< For names that are not marked as UTF-8.
    uint64_t maxEntrySize = uint64_t{2} << 30;         ///< Of an entry that `Read` holds whole.
};

/// Bounds on what unpacking one archive may write, or reading it may hold, far above what any real model needs, so
/// that a crafted archive can fill neither the disk nor the memory. They hold against the sizes that the archive
/// states, since no entry is read past its own.
struct UnpackLimits {
    uint64_t totalSize = uint64_t{4} << 30;  ///< Of all entries together.
    uint64_t ratio = 100;  ///< Of that total to the archive's size, once the total is past `ratioFrom`.
    uint64_t ratioFrom = uint64_t{64} << 20;
    uint64_t entries = 100'000;
    /// What the disk keeps free once the archive is unpacked: this floor and a share of what is unpacked, so that a
    /// small archive still comes in on a disk that is nearly full, and a large one leaves room for the system.
    uint64_t spareFloor = uint64_t{4} << 20;
    uint64_t spareShare = 4;  ///< The share is this part of the unpacked size: a quarter.
};

/// The room that unpacking `bytes` more leaves free on the disk under `limits`.
uint64_t SpareRoom(uint64_t bytes, const UnpackLimits& limits);

class UnpackMeter;

/// An open zip archive, for one thread at a time. Every failure throws an `Error` that names the archive.
class ZipReader {
public:
    explicit ZipReader(const std::filesystem::path& path, ZipReadOptions options = {});

    /// `source` is what errors call the archive.
    ZipReader(Bytes archive, std::string source, ZipReadOptions options = {});

    /// In the archive's order.
    const std::vector<ZipEntry>& Entries() const { return entries_; }

    /// Whether some names are not marked as UTF-8 and do not read as it, so that their encoding is a guess.
    bool HasLegacyNames() const { return !legacy_.empty(); }
    /// Reads those names again in `encoding`, which the options' `legacyNames` named until now.
    void ReadLegacyNamesAs(TextEncoding encoding);
    TextEncoding LegacyNames() const { return options_.legacyNames; }

    /// What errors call the archive.
    const std::string& Name() const { return source_; }

    /// The size of the archive itself.
    uint64_t PackedSize() const { return packedSize_; }

    /// Throws, naming the archive and the bound, when unpacking all of it into `folder` would pass one of `limits` or
    /// leave the disk with less than their spare space.
    void CheckUnpacking(const std::filesystem::path& folder, const UnpackLimits& limits = {}) const;

    /// Throws, naming the archive and the bound, when reading all of its entries would pass one of `limits`, the spare
    /// space aside. For an archive whose entries are read into memory rather than unpacked.
    void CheckReading(const UnpackLimits& limits = {}) const;

    /// The first entry of exactly this name, or null. It lasts as long as the reader.
    const ZipEntry* Find(std::string_view name) const;

    /// The whole content, checked against the stated size and checksum. Memory grows only as data really arrives.
    /// Throws before reading anything when the stated size is past the options' `maxEntrySize`.
    Bytes Read(const ZipEntry& entry) const;
    Bytes Read(std::string_view name) const;

    /// The whole content, given to `take` in order, a chunk of at most a mebibyte at a time, so that memory stays
    /// bounded whatever the entry's size. Checked as `Read` checks it: a fault throws after the chunks before it.
    void Stream(const ZipEntry& entry, const std::function<void(ByteView)>& take) const;

    /// Writes the content to `file` as `WriteFile` does, chunk by chunk, each counted by `meter` before it is written.
    /// A fault or a passed limit throws and leaves nothing of the entry, and an earlier file whole.
    void Unpack(const ZipEntry& entry, const std::filesystem::path& file, UnpackMeter& meter) const;

private:
    void Open(const std::filesystem::path* path);

    std::string source_;
    ZipReadOptions options_;
    Bytes memory_;
    std::unique_ptr<::zip, void (*)(::zip*)> archive_;
    std::vector<ZipEntry> entries_;
    std::vector<std::pair<size_t, std::string>> legacy_;  ///< The entries whose names are legacy, with their bytes.
    uint64_t packedSize_ = 0;
};

/// Holds the unpacking of one archive to its limits as the bytes arrive, where `CheckUnpacking` holds the sizes that
/// the archive states beforehand: the total written, its ratio to the archive's size, and the space that the disk keeps
/// free for what is still to come, since other writers may fill the disk meanwhile.
class UnpackMeter {
public:
    /// For unpacking all of `archive` into `folder`.
    UnpackMeter(const ZipReader& archive, std::filesystem::path folder, const UnpackLimits& limits = {});

    /// Counts `bytes` more, about to be written; throws, naming the archive and the bound, when they would pass one.
    void Count(uint64_t bytes);

    uint64_t Written() const { return written_; }

private:
    std::string source_;
    std::filesystem::path folder_;
    UnpackLimits limits_;
    uint64_t packedSize_ = 0;
    uint64_t stated_ = 0;  ///< What the archive says that it holds.
    uint64_t written_ = 0;
    uint64_t spaceCheckedAt_ = 0;
};

struct ZipWriteOptions {
    std::string password;  ///< Unless empty, files get the format's traditional encryption and the present time.
    int level = 6;         ///< Of deflate, from 1 to 9; 0 stores.
    int64_t time = 0;      ///< Of every entry, in seconds since 1970; 0 is a fixed date.
};

/// Gathers entries and packs them in that order. Without a password or a time, equal entries give equal bytes.
class ZipWriter {
public:
    explicit ZipWriter(ZipWriteOptions options = {}) : options_(std::move(options)) {}

    void AddFile(std::string name, Bytes content);
    void AddFile(std::string name, std::string_view text);

    /// The closing slash is added when it is missing.
    void AddFolder(std::string name);

    /// The archive. Throws when two entries have one name.
    Bytes Finish() const;

    /// Writes the archive as `WriteFile` does.
    void Save(const std::filesystem::path& path) const;

private:
    struct Item {
        std::string name;
        Bytes content;
    };

    bool Append(::zip* archive, const Item& item) const;

    ZipWriteOptions options_;
    std::vector<Item> items_;
};

}  // namespace platform
