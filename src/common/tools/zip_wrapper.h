#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/io/zip.h"

/// Packs files and folders into zip archives, and unpacks archives into folders. A call blocks until it is done, and
/// any thread may make one. An empty password means none. A failure is a false result.
namespace Kuvo3::ZipWrapper {

class ZipCallback {
public:
    virtual ~ZipCallback() = default;

    /// False leaves the entry out, and for a folder all that is in it.
    virtual bool OnPreZip(const ZipEntry&) { return true; }
    /// For a folder, after all that is in it.
    virtual void OnPostZip(const ZipEntry&) {}
    virtual void OnFinished(bool /*result*/) {}
};

class UnzipCallback {
public:
    virtual ~UnzipCallback() = default;

    /// False skips the entry.
    virtual bool OnPreUnzip(const ZipEntry&) { return true; }
    /// For files only.
    virtual void OnPostUnzip(const ZipEntry&) {}
    virtual void OnFinished(bool /*result*/) {}
};

/// Each input is packed under its own name. An unreadable file inside a folder is logged and left out; any other
/// failure leaves an earlier archive as it was.
bool Zip(std::span<const std::filesystem::path> fileOrDirectoryArray, const std::filesystem::path& outputPathName,
         const std::string& password = {}, ZipCallback* zipCallback = nullptr);
/// The same for one input, and makes the archive's folder.
bool Zip(const std::filesystem::path& inputPath, const std::filesystem::path& outputPathName,
         const std::string& password = {}, ZipCallback* zipCallback = nullptr);

/// Names that are not marked as UTF-8 are read in the encoding that the archive's MMD models ask for, else as GB18030.
/// An entry that would land outside `outputPath`, or whose name is too long for the disk, is skipped and logged.
/// Entries are written a chunk at a time, so that memory stays bounded whatever their size. An archive whose stated
/// sizes would pass one of `limits` is refused before anything is written, and the limits hold again as the bytes
/// arrive; what was unpacked before a failure stays, for the caller to remove.
bool UnzipFile(const std::filesystem::path& filePathName, const std::filesystem::path& outputPath,
               const std::string& password = {}, UnzipCallback* unzipCallback = nullptr,
               const platform::UnpackLimits& limits = {});
/// These two throw for a damaged archive or a wrong password, without calling `OnFinished`.
bool UnzipFile(Bytes fileBytes, const std::filesystem::path& outputPath, const std::string& password = {},
               UnzipCallback* unzipCallback = nullptr, const platform::UnpackLimits& limits = {});
bool UnzipFile(std::istream& inputStream, const std::filesystem::path& outputPath, const std::string& password = {},
               UnzipCallback* unzipCallback = nullptr, const platform::UnpackLimits& limits = {});

/// As the first `UnzipFile` without a password or a callback, but a failure leaves nothing of the archive behind: the
/// files that it wrote go, and so does the folder when this call made it. The reason of a failure goes to `failure`,
/// and one line for each entry that was left out to `leftOut` (see `EntryTarget`).
bool UnzipFileOrNothing(const std::filesystem::path& filePathName, const std::filesystem::path& outputPath,
                        std::string* failure = nullptr, const platform::UnpackLimits& limits = {},
                        std::vector<std::string>* leftOut = nullptr);

/// Where an archive's entry of this name is unpacked inside `folder`. Nothing for one whose name leads out of the
/// folder or is longer than the disk allows, which is left out; then `why` gets what the user is told of it: the name,
/// cut when long, and the reason.
std::optional<std::filesystem::path> EntryTarget(const std::filesystem::path& folder, std::string_view name,
                                                 std::string& why);

}  // namespace Kuvo3::ZipWrapper
