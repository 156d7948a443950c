#include "platform/io/zip.h"

#include <algorithm>

#include <zip.h>

#include "platform/base/scoped.h"
#include "platform/io/file_writer.h"
#include "platform/io/files.h"
#include "platform/io/path_text.h"

namespace platform {
namespace {

struct ZipError : zip_error_t {
    ZipError() { zip_error_init(this); }
    ~ZipError() { zip_error_fini(this); }
    const char* Text() { return zip_error_strerror(this); }
};

using Source = std::unique_ptr<zip_source_t, decltype(&zip_source_free)>;

/// The archive takes a reference of its own to the source.
zip_t* OpenSource(const Source& source, int flags, ZipError& error) {
    zip_t* archive = source ? zip_open_from_source(source.get(), flags, &error) : nullptr;
    if (archive) zip_source_keep(source.get());
    return archive;
}

/// The entry's name as UTF-8, and whether it is a legacy one, read in `legacy`.
std::pair<std::string, bool> EntryName(zip_t* archive, uint64_t index, TextEncoding legacy) {
    const char* stored = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    if (!stored || !strict) return {};
    const std::string_view name = stored;
    // Plain ASCII reads the same in every encoding.
    if (std::ranges::all_of(AsBytes(name), [](uint8_t c) { return c < 0x80; })) return {std::string(name), false};
    // Some packers write UTF-8 without marking it. Legacy names can pass for two-byte UTF-8, but hardly for longer.
    const bool isUtf8 = name == strict || std::ranges::any_of(AsBytes(name), [](uint8_t c) { return c >= 0xE0; });
    if (isUtf8 && IsValidUtf8(name)) return {std::string(name), false};
    return {DecodeText(AsBytes(name), legacy), true};
}

/// What an archive that is refused is not: unpacked, or opened when its entries are to be read into memory.
enum class Use { Unpacked, Opened };

Error Refusal(std::string_view source, std::string_view why, Use use = Use::Unpacked) {
    return Error("{} is not {}: {}", source, use == Use::Unpacked ? "unpacked" : "opened", why);
}

void CheckRatio(std::string_view source, uint64_t packed, uint64_t total, const UnpackLimits& limits,
                Use use = Use::Unpacked) {
    if (total > limits.ratioFrom && total > limits.ratio * std::max<uint64_t>(packed, 1)) {
        throw Refusal(
            source,
            fmt::format("its {} bytes would unpack to {}, more than {} times as many", packed, total, limits.ratio),
            use);
    }
}

/// Throws when the entries, as the archive states them, pass the limits on their count, their total or its ratio;
/// the total that they state.
uint64_t CheckStated(const ZipReader& archive, const UnpackLimits& limits, Use use) {
    const std::vector<ZipEntry>& entries = archive.Entries();
    if (entries.size() > limits.entries) {
        throw Refusal(archive.Name(), fmt::format("it holds {} entries, more than {}", entries.size(), limits.entries),
                      use);
    }
    uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.size > limits.totalSize - std::min(total, limits.totalSize)) {
            throw Refusal(archive.Name(), fmt::format("it would unpack to more than {} bytes", limits.totalSize), use);
        }
        total += entry.size;
    }
    CheckRatio(archive.Name(), archive.PackedSize(), total, limits, use);
    return total;
}

/// Throws when `coming` more bytes in `folder` would leave the disk with less than `spare` bytes.
void CheckSpace(std::string_view source, const std::filesystem::path& folder, uint64_t coming, uint64_t spare) {
    // The space is that of the nearest folder that exists.
    std::filesystem::path existing = std::filesystem::absolute(folder);
    std::error_code failure;
    while (!std::filesystem::exists(existing, failure) && existing.has_parent_path() &&
           existing != existing.parent_path()) {
        existing = existing.parent_path();
    }
    const std::filesystem::space_info space = std::filesystem::space(existing, failure);
    if (!failure && (space.available < coming || space.available - coming < spare)) {
        throw Refusal(source, fmt::format("its {} bytes would leave less than {} bytes free on the disk of {}", coming,
                                          spare, existing.string()));
    }
}

Bytes ReadSource(zip_source_t* source) {
    zip_stat_t status;
    if (zip_source_stat(source, &status) == 0 && zip_source_open(source) == 0) {
        const ScopeExit closing([source] { zip_source_close(source); });
        Bytes bytes(status.size);
        if (std::cmp_equal(zip_source_read(source, bytes.data(), bytes.size()), bytes.size())) return bytes;
    }
    throw Error("Cannot pack a zip archive: {}", zip_error_strerror(zip_source_error(source)));
}

}  // namespace

uint64_t SpareRoom(uint64_t bytes, const UnpackLimits& limits) {
    const uint64_t share = bytes / std::max<uint64_t>(limits.spareShare, 1);
    return share > UINT64_MAX - limits.spareFloor ? UINT64_MAX : limits.spareFloor + share;
}

ZipReader::ZipReader(const std::filesystem::path& path, ZipReadOptions options)
    : source_(path.string()), options_(std::move(options)), archive_(nullptr, zip_discard) {
    Open(&path);
}

ZipReader::ZipReader(Bytes archive, std::string source, ZipReadOptions options)
    : source_(std::move(source)),
      options_(std::move(options)),
      memory_(std::move(archive)),
      archive_(nullptr, zip_discard) {
    if (memory_.empty()) throw Error("Cannot open {}: it is empty", source_);
    Open(nullptr);
}

void ZipReader::Open(const std::filesystem::path* path) {
    if (path && HoldsNul(path->native())) {
        throw Error("Cannot open {}: the path holds a NUL character", ShownPath(path->native()));
    }
    ZipError error;
    const Source source(path ? zip_source_file_create(path->c_str(), 0, -1, &error)
                             : zip_source_buffer_create(memory_.data(), memory_.size(), 0, &error),
                        zip_source_free);
    archive_.reset(OpenSource(source, ZIP_RDONLY, error));
    if (!archive_) throw Error("Cannot open {}: {}", source_, error.Text());

    std::error_code unknown;
    packedSize_ = path ? std::filesystem::file_size(*path, unknown) : memory_.size();
    if (unknown) packedSize_ = 0;

    const uint64_t count = zip_get_num_entries(archive_.get(), 0);
    for (uint64_t index = 0; index < count; ++index) {
        zip_stat_t status;
        if (zip_stat_index(archive_.get(), index, 0, &status) != 0) {
            throw Error("Cannot open {}: {}", source_, zip_strerror(archive_.get()));
        }
        auto [name, isLegacy] = EntryName(archive_.get(), index, options_.legacyNames);
        if (isLegacy) legacy_.emplace_back(entries_.size(), zip_get_name(archive_.get(), index, ZIP_FL_ENC_RAW));
        entries_.push_back({std::move(name), status.size, status.mtime, index, status.crc});
    }
}

void ZipReader::ReadLegacyNamesAs(TextEncoding encoding) {
    options_.legacyNames = encoding;
    for (const auto& [entry, stored] : legacy_) entries_[entry].name = DecodeText(AsBytes(stored), encoding);
}

void ZipReader::CheckUnpacking(const std::filesystem::path& folder, const UnpackLimits& limits) const {
    const uint64_t total = CheckStated(*this, limits, Use::Unpacked);
    CheckSpace(source_, folder, total, SpareRoom(total, limits));
}

void ZipReader::CheckReading(const UnpackLimits& limits) const { CheckStated(*this, limits, Use::Opened); }

const ZipEntry* ZipReader::Find(std::string_view name) const {
    const auto found = std::ranges::find(entries_, name, &ZipEntry::name);
    return found == entries_.end() ? nullptr : &*found;
}

void ZipReader::Stream(const ZipEntry& entry, const std::function<void(ByteView)>& take) const {
    const auto failure = [&](std::string_view fault) {
        return Error("Cannot read {} in {}: {}", entry.name, source_, fault);
    };
    // Asked to open an entry of a method that it lacks, libzip fails but keeps memory that it never frees.
    zip_stat_t status;
    if (zip_stat_index(archive_.get(), entry.index, 0, &status) != 0) throw failure(zip_strerror(archive_.get()));
    if ((status.valid & ZIP_STAT_ENCRYPTION_METHOD) && status.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(status.encryption_method, 0)) {
        throw failure(fmt::format("its encryption, of method {}, is not supported", status.encryption_method));
    }
    if ((status.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(status.comp_method, 0)) {
        throw failure(fmt::format("its compression, of method {}, is not supported", status.comp_method));
    }

    const char* password = options_.password.empty() ? nullptr : options_.password.c_str();
    zip_file_t* file = zip_fopen_index_encrypted(archive_.get(), entry.index, 0, password);
    if (!file) throw failure(zip_strerror(archive_.get()));
    const ScopeExit closing([file] { zip_fclose(file); });

    // Reading goes on until the entry's end, where the checksum is tested, and past its stated size when it lies.
    // A small entry gets a buffer of its own size and one byte, which is enough to see it end or lie.
    constexpr uint64_t kChunk = 1 << 20;
    Bytes chunk(std::min(kChunk, entry.size + 1));
    uint64_t total = 0;
    while (true) {
        const int64_t count = zip_fread(file, chunk.data(), chunk.size());
        if (count < 0) throw failure(zip_file_strerror(file));
        if (count == 0) break;
        total += count;
        if (total > entry.size) throw failure("its size is not the stated one");
        take(ByteView(chunk).first(count));
    }
    if (total != entry.size) throw failure("its size is not the stated one");
}

Bytes ZipReader::Read(const ZipEntry& entry) const {
    if (entry.size > options_.maxEntrySize) {
        throw Error("Cannot read {} in {}: its {} bytes are more than the {} that an entry may hold", entry.name,
                    source_, entry.size, options_.maxEntrySize);
    }
    Bytes content;
    // Memory grows with what really arrives, never with what an entry claims.
    Stream(entry, [&content](ByteView chunk) { content.insert(content.end(), chunk.begin(), chunk.end()); });
    return content;
}

void ZipReader::Unpack(const ZipEntry& entry, const std::filesystem::path& file, UnpackMeter& meter) const {
    FileWriter writer(file);
    Stream(entry, [&](ByteView chunk) {
        meter.Count(chunk.size());
        writer.Write(chunk);
    });
    writer.Commit();
}

UnpackMeter::UnpackMeter(const ZipReader& archive, std::filesystem::path folder, const UnpackLimits& limits)
    : source_(archive.Name()), folder_(std::move(folder)), limits_(limits), packedSize_(archive.PackedSize()) {
    for (const ZipEntry& entry : archive.Entries()) stated_ += std::min(entry.size, limits.totalSize + 1);
}

void UnpackMeter::Count(uint64_t bytes) {
    if (bytes > limits_.totalSize - std::min(written_, limits_.totalSize)) {
        throw Refusal(source_, fmt::format("it would unpack to more than {} bytes", limits_.totalSize));
    }
    const uint64_t total = written_ + bytes;
    CheckRatio(source_, packedSize_, total, limits_);
    // The disk is asked again after every few mebibytes, for room for the rest of what the archive states.
    constexpr uint64_t kSpaceStep = uint64_t{16} << 20;
    if (spaceCheckedAt_ == 0 || total - spaceCheckedAt_ >= kSpaceStep) {
        CheckSpace(source_, folder_, stated_ - std::min(stated_, written_), SpareRoom(stated_, limits_));
        spaceCheckedAt_ = total;
    }
    written_ = total;
}

Bytes ZipReader::Read(std::string_view name) const {
    const ZipEntry* entry = Find(name);
    if (!entry) throw Error("{} holds no {}", source_, name);
    return Read(*entry);
}

void ZipWriter::AddFile(std::string name, Bytes content) { items_.push_back({std::move(name), std::move(content)}); }

void ZipWriter::AddFile(std::string name, std::string_view text) {
    AddFile(std::move(name), Bytes(text.begin(), text.end()));
}

void ZipWriter::AddFolder(std::string name) {
    if (!name.ends_with('/')) name += '/';
    items_.push_back({std::move(name)});
}

bool ZipWriter::Append(zip_t* archive, const Item& item) const {
    zip_source_t* content = zip_source_buffer(archive, item.content.data(), item.content.size(), 0);
    const int64_t index = content ? zip_file_add(archive, item.name.c_str(), content, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        zip_source_free(content);
        return false;
    }

    if (!item.name.ends_with('/')) {
        const int method = options_.level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(archive, index, method, options_.level) != 0) return false;
        // libzip derives the password's check byte from the present time, so the entry has to keep that time.
        if (!options_.password.empty()) {
            return zip_file_set_encryption(archive, index, ZIP_EM_TRAD_PKWARE, options_.password.c_str()) == 0;
        }
    }
    constexpr uint16_t kFirstOf1980 = 1 << 5 | 1;
    return (options_.time ? zip_file_set_mtime(archive, index, options_.time, 0)
                          : zip_file_set_dostime(archive, index, 0, kFirstOf1980, 0)) == 0;
}

Bytes ZipWriter::Finish() const {
    // libzip writes nothing for an archive without entries, where other readers expect the closing record.
    if (items_.empty()) return {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    ZipError error;
    const Source output(zip_source_buffer_create(nullptr, 0, 0, &error), zip_source_free);
    zip_t* archive = OpenSource(output, ZIP_TRUNCATE, error);
    if (!archive) throw Error("Cannot pack a zip archive: {}", error.Text());
    ScopeExit discarding([archive] { zip_discard(archive); });

    for (const Item& item : items_) {
        if (!Append(archive, item)) throw Error("Cannot pack {}: {}", item.name, zip_strerror(archive));
    }
    if (zip_close(archive) != 0) throw Error("Cannot pack a zip archive: {}", zip_strerror(archive));
    discarding.Dismiss();
    return ReadSource(output.get());
}

void ZipWriter::Save(const std::filesystem::path& path) const { WriteFile(path, Finish()); }

}  // namespace platform
