#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"

// Whole files and folders. Any thread may call these; a failure throws an `Error` that names the path and the fault.

namespace platform {

/// The largest file that is read whole unless its kind says otherwise. A file is read at once into memory, so each kind
/// has a size past which it is refused before any of it is read: a 4 GiB file named by mistake or by an attacker would
/// otherwise take 4 GiB of memory, or minutes, before it was found to be of no use.
inline constexpr uint64_t kLargestFile = uint64_t{1} << 30;

/// The whole file. Throws, before reading, for one larger than `largest` bytes.
Bytes ReadFile(const std::filesystem::path& path, uint64_t largest = kLargestFile);

/// The file's text as it stands, less a UTF-8 byte order mark.
std::string ReadTextFile(const std::filesystem::path& path, uint64_t largest = kLargestFile);

/// Throws for a file larger than `largest` bytes, for readers that open files themselves. Says nothing of one that
/// cannot be seen: opening it will.
void RefuseLargerThan(const std::filesystem::path& path, uint64_t largest);

/// Who may read a file that is new. The program keeps what it writes to its owner; a picture that a person or a host
/// asks for, to share or to take elsewhere, may be read by whomever the user's umask lets in. A file that is replaced
/// keeps who may read it, either way.
enum class Readers { Owner, AsUmask };

/// Writes beside the target and renames, so that a failure or a power cut leaves the earlier file whole.
/// The folder must exist.
void WriteFile(const std::filesystem::path& path, ByteView content, Readers readers = Readers::Owner);
void WriteFile(const std::filesystem::path& path, std::string_view content, Readers readers = Readers::Owner);

/// For tests: the next `WriteFile` to a path that contains `pathPart` fails halfway, as on a full disk.
void FailNextWrite(std::string pathPart = {});

/// Makes the folder that `file` is to go in, with its parents, and returns `file`.
std::filesystem::path WithFolderCreated(const std::filesystem::path& file);

/// Where `name` lies inside `folder`. Every name that comes from a file, a server or an archive passes through here.
/// Both kinds of slash separate. Nothing for a name that is absolute, has a drive, means the folder itself, or leads
/// out of it by ".." or by a symbolic link.
std::optional<std::filesystem::path> TryConfinePath(const std::filesystem::path& folder, std::string_view name);

/// The same, but throws for such a name.
std::filesystem::path ConfinePath(const std::filesystem::path& folder, std::string_view name);

/// The existing file that `name` means on a system that ignores case, confined to `folder`. An exact match wins.
std::optional<std::filesystem::path> FindFileIgnoringCase(const std::filesystem::path& folder, std::string_view name);

/// A path as it stands, or the path that a "file://" address names. Such an address is taken as written, with no
/// escapes, and the slashes after the scheme count as one: "file:///" and "/data/a b.mp3" give "/data/a b.mp3".
std::filesystem::path LocalPathOf(std::string_view address);

struct FolderEntry {
    std::filesystem::path path;
    bool isFolder = false;
    std::chrono::system_clock::time_point created;  ///< The last change, where the file system records no birth.
    std::chrono::system_clock::time_point modified;
};

/// The files and folders directly inside `folder`, sorted by name.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);

}  // namespace platform
