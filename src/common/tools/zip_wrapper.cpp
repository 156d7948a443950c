/*
 * Packs files and folders into zip archives and unpacks archives into folders. Packer gathers the
 * entries and writes the archive at the end, whereas Extract checks the whole archive first and
 * then streams it to disk entry by entry. Steps that may fail run in Attempt, which turns
 * exceptions into a logged false. A callback can refuse entries beforehand and hears of finished
 * ones. UnzipFileOrNothing uses such a callback to know what to remove after a failure.
 */
#include "common/tools/zip_wrapper.h"

#include <climits>
#include <ctime>
#include <istream>
#include <optional>

#include "import/mmd/manager/mmd_archive_names.h"
#include "platform/io/file_writer.h"
#include "platform/io/files.h"
#include "platform/runtime/clock.h"

namespace Kuvo3::ZipWrapper {
namespace {

namespace fs = std::filesystem;

/// Runs one step. If it throws, that is logged under the step's name and the result is false.
template <class Step>
bool Attempt(std::string_view name, Step step, std::string* why = nullptr) {
    try {
        step();
        // True means only that nothing threw; a step that returns early succeeds as well.
        return true;
    } catch (const std::exception& failure) {
        // Only types derived from std::exception end here; others pass through, which Unpack
        // relies on.
        LogError("[ZipUtility.{}]: {}", name, failure.what());
        if (why) *why = failure.what();
        return false;
    }
}

template <class Callback>
bool Finish(Callback* callback, bool result) {
    // Reports the result and hands it on, so a caller can return and notify in one expression.
    if (callback) callback->OnFinished(result);
    return result;
}

// One packing run: Add for each input, then Save. All entries carry the time at which the packer
// was made.
class Packer {
public:
    Packer(const std::string& password, ZipCallback* callback)
        : writer_({.password = password, .time = now_}), callback_(callback) {}

    bool Add(const fs::path& path) {
        std::error_code unreadable;
        // "dir/" has an empty file name, so its parent path "dir" supplies the entry's name. A
        // path that cannot be examined is treated as a file, and reading it then reports the
        // error.
        if (fs::is_directory(path, unreadable)) return AddFolder(path.has_filename() ? path : path.parent_path(), "");
        return AddFile(path, "");
    }

    bool Save(const fs::path& path) const {
        return Attempt("ZipFile", [&] { writer_.Save(path); });
    }

private:
    bool IsWanted(const ZipEntry& entry) const { return !callback_ || callback_->OnPreZip(entry); }

    bool AddFile(const fs::path& path, const std::string& parent) {
        return Attempt("ZipFile", [&] {
            ZipEntry entry{.name = parent + path.filename().string(), .time = now_};
            // A refused file leaves the step early and counts as success.
            if (!IsWanted(entry)) return;
            Bytes content = ReadFile(path);
            // The size is known only now: OnPreZip sees the entry without it, OnPostZip with it.
            entry.size = content.size();
            writer_.AddFile(entry.name, std::move(content));
            if (callback_) callback_->OnPostZip(entry);
        });
    }

    bool AddFolder(const fs::path& path, const std::string& parent) {
        // The closing slash marks a folder and also serves as the prefix for its contents: "a/"
        // and "b.txt" give "a/b.txt".
        const ZipEntry entry{.name = parent + path.filename().string() + "/", .time = now_};
        // Refusing a folder leaves out everything below it, and packing goes on.
        if (!IsWanted(entry)) return true;
        std::vector<FolderEntry> items;
        if (!Attempt("ZipDirectory", [&] { items = ListFolder(path); })) return false;
        writer_.AddFolder(entry.name);
        for (const FolderEntry& item : items) {
            // The result is not used: a file that fails inside a folder is logged and skipped,
            // while a subfolder that fails below ends the packing.
            if (!item.isFolder) AddFile(item.path, entry.name);
        }
        for (const FolderEntry& item : items) {
            if (item.isFolder && !AddFolder(item.path, entry.name)) return false;
        }
        // Told after the contents, so a folder's notice follows those of its files and subfolders.
        if (callback_) callback_->OnPostZip(entry);
        return true;
    }

    // Must stay above `writer_`: members are initialised in the order of declaration, and the
    // writer is given this time.
    const int64_t now_ = platform::Clock::WallSeconds();
    ZipWriter writer_;
    ZipCallback* callback_;
};

/// Writes one entry, a chunk at a time. False when it cannot be written or passes a limit on the way; throws when the
/// archive cannot be read. Either way nothing of the entry is left.
bool Unpack(const ZipReader& archive, const ZipEntry& entry, const fs::path& target, UnpackMeter& meter,
            std::string* why) {
    // Carries a failed write out of the streaming callback. It does not derive from
    // std::exception, so it stays distinct from errors in reading the archive, which go on to the
    // caller.
    struct Stopped {};
    // Optional, so that the file can be opened inside Attempt and still outlive it.
    std::optional<FileWriter> file;
    if (!Attempt(
            "UnzipFile", [&] { file.emplace(WithFolderCreated(target)); }, why))
        return false;
    try {
        archive.Stream(entry, [&](ByteView chunk) {
            const auto write = [&] {
                // Counted before it is written, so a chunk that passes a limit never reaches the
                // file.
                meter.Count(chunk.size());
                file->Write(chunk);
            };
            if (!Attempt("UnzipFile", write, why)) throw Stopped{};
        });
    } catch (const Stopped&) {
        return false;
    }
    // Only after the last chunk; every earlier exit leaves the file uncommitted.
    return Attempt(
        "UnzipFile", [&] { file->Commit(); }, why);
}

/// The archive, with names not marked as UTF-8 read as its models ask, if it holds any.
ZipReader Opened(ZipReader archive) {
    // Has to happen before the entries are read, since their names decide the target paths.
    ReadNamesAsItsModelsAsk(archive);
    return archive;
}

/// False when something cannot be written; throws when the archive cannot be read. An entry that cannot be unpacked
/// inside `folder` is left out, and said in `leftOut`.
bool Extract(const ZipReader& archive, const fs::path& folder, UnzipCallback* callback, const UnpackLimits& limits,
             std::string* why = nullptr, std::vector<std::string>* leftOut = nullptr) {
    // Comes before the folder is created, so a refused archive leaves no new folder behind.
    if (!Attempt(
            "UnzipFile", [&] { archive.CheckUnpacking(folder, limits); }, why))
        return false;
    if (!Attempt(
            "UnzipFile", [&] { fs::create_directories(folder); }, why))
        return false;
    // One meter serves all entries, so its count runs on from one to the next.
    UnpackMeter meter(archive, folder, limits);
    for (const ZipEntry& entry : archive.Entries()) {
        // An entry that is nameless or refused by the callback is passed over without failing the
        // extraction.
        if (entry.name.empty() || (callback && !callback->OnPreUnzip(entry))) continue;
        std::string unfit;
        const std::optional<fs::path> target = EntryTarget(folder, entry.name, unfit);
        if (!target) {
            LogWarning("{} is left out of {}", unfit, archive.Name());
            if (leftOut) leftOut->push_back(std::move(unfit));
            continue;
        }
        // Folders are only created; OnPostUnzip is not called for them.
        if (entry.IsFolder()) {
            if (!Attempt(
                    "UnzipFile", [&] { fs::create_directories(*target); }, why))
                return false;
            continue;
        }
        if (!Unpack(archive, entry, *target, meter, why)) return false;
        // Reached only once the file is committed, so the callback can count on it being there.
        if (callback) callback->OnPostUnzip(entry);
    }
    return true;
}

}  // namespace

bool Zip(std::span<const fs::path> fileOrDirectoryArray, const fs::path& outputPathName, const std::string& password,
         ZipCallback* zipCallback) {
    Packer packer(password, zipCallback);
    const auto add = [&packer](const fs::path& path) { return packer.Add(path); };
    // The order matters: an empty output path stops before any input is read, the first input that
    // fails ends the adding, and saving needs all of them. With no inputs, an archive without
    // entries is saved.
    return Finish(zipCallback, !outputPathName.empty() && std::ranges::all_of(fileOrDirectoryArray, add) &&
                                   packer.Save(outputPathName));
}

bool Zip(const fs::path& inputPath, const fs::path& outputPathName, const std::string& password,
         ZipCallback* zipCallback) {
    Log("Zip input : {}", inputPath.string());
    Log("Zip output : {}", outputPathName.string());
    // An error here is not examined; a folder that is still missing makes the save fail, and that
    // is logged.
    std::error_code reportedWhenWriting;
    fs::create_directories(outputPathName.parent_path(), reportedWhenWriting);
    return Zip(std::span(&inputPath, 1), outputPathName, password, zipCallback);
}

bool UnzipFile(const fs::path& filePathName, const fs::path& outputPath, const std::string& password,
               UnzipCallback* unzipCallback, const UnpackLimits& limits) {
    if (filePathName.empty() || outputPath.empty()) return Finish(unzipCallback, false);
    // Kept apart from Attempt's result, which would be true even when Extract returned false.
    bool isComplete = false;
    Attempt("UnzipFile", [&] {
        isComplete =
            Extract(Opened(ZipReader(filePathName, {.password = password})), outputPath, unzipCallback, limits);
    });
    return Finish(unzipCallback, isComplete);
}

bool UnzipFile(Bytes fileBytes, const fs::path& outputPath, const std::string& password, UnzipCallback* unzipCallback,
               const UnpackLimits& limits) {
    if (fileBytes.empty() || outputPath.empty()) return Finish(unzipCallback, false);
    // An archive that cannot be read throws to the caller here; the overload for a path logs it
    // and returns false.
    const ZipReader archive = Opened(ZipReader(std::move(fileBytes), "the archive", {.password = password}));
    return Finish(unzipCallback, Extract(archive, outputPath, unzipCallback, limits));
}

bool UnzipFile(std::istream& inputStream, const fs::path& outputPath, const std::string& password,
               UnzipCallback* unzipCallback, const UnpackLimits& limits) {
    // Reads the rest of the stream into memory first.
    return UnzipFile(Bytes(std::istreambuf_iterator<char>(inputStream), {}), outputPath, password, unzipCallback,
                     limits);
}

std::optional<fs::path> EntryTarget(const fs::path& folder, std::string_view name, std::string& why) {
    size_t longest = 0;
    // Finds the longest part between slashes of either kind: "a/bcd" has parts of 1 and 3 bytes,
    // so 3. After the last part `end` is the name's size, and `start` moves past it to end the
    // loop.
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    // The 1 is the separator: "/out" and "a/bcd" make 4 + 1 + 5 = 10 bytes.
    const size_t path = fs::absolute(folder).native().size() + 1 + name.size();
    // NAME_MAX leaves out the terminating null and PATH_MAX includes it, hence "<=" for one and
    // "<" for the other.
    if (longest <= NAME_MAX && path < PATH_MAX) {
        if (std::optional<fs::path> target = TryConfinePath(folder, name)) return target;
    }

    // A name too long to show whole is cut where a character begins.
    constexpr size_t kShown = 80;
    // Continuation bytes of UTF-8 have the form 10xxxxxx. If a character of three bytes starts at
    // 79, the cut moves from 80 back to 79.
    size_t cut = std::min(name.size(), kShown);
    while (cut < name.size() && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    const std::string shown = fmt::format("{}{}", name.substr(0, cut), cut < name.size() ? "…" : "");
    // Repeats the length tests from above, so the last branch is left for names that
    // TryConfinePath refused.
    if (longest > NAME_MAX) {
        why = fmt::format("the file \"{}\": its name of {} bytes is longer than a file's name may be", shown, longest);
    } else if (path >= PATH_MAX) {
        why = fmt::format("the file \"{}\": its path of {} bytes is longer than the disk allows", shown, path);
    } else {
        why = fmt::format("the file \"{}\": it leads out of the folder", shown);
    }
    return std::nullopt;
}

bool UnzipFileOrNothing(const fs::path& filePathName, const fs::path& outputPath, std::string* failure,
                        const UnpackLimits& limits, std::vector<std::string>* leftOut) {
    // Notes the path of each finished file, so that a failed run can be undone.
    class Written final : public UnzipCallback {
    public:
        explicit Written(const fs::path& folder) : folder_(folder) {}
        void OnPostUnzip(const ZipEntry& entry) override {
            // Worked out again from the name, because the callback is given the entry and not its
            // target.
            if (std::optional<fs::path> target = TryConfinePath(folder_, entry.name))
                files.push_back(std::move(*target));
        }
        std::vector<fs::path> files;

    private:
        // A reference, so the folder's path must outlive this object.
        const fs::path& folder_;
    };

    if (filePathName.empty() || outputPath.empty()) {
        if (failure) *failure = "no archive or no folder was given";
        return false;
    }
    std::error_code ignored;
    // Has to be asked before Extract, which creates the folder.
    const bool existed = fs::exists(outputPath, ignored);
    Written written(outputPath);
    bool isComplete = false;
    Attempt(
        "UnzipFile",
        [&] { isComplete = Extract(Opened(ZipReader(filePathName)), outputPath, &written, limits, failure, leftOut); },
        failure);
    if (isComplete) return true;
    if (!existed) {
        // The folder came from this call, so it goes with everything in it.
        fs::remove_all(outputPath, ignored);
    } else {
        // The folder was there before, so only the files that this run finished are removed, and
        // its other contents stay.
        for (const fs::path& file : written.files) fs::remove(file, ignored);
    }
    return false;
}

}  // namespace Kuvo3::ZipWrapper
