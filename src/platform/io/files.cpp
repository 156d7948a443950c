#include "platform/io/files.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/scoped.h"
#include "platform/base/text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(std::string_view verb, const fs::path& path, int code = errno) {
    throw Error("Cannot {} {}: {}", verb, path.string(), std::generic_category().message(code));
}

template <class Buffer>
Buffer ReadWhole(const fs::path& path) {
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) Fail("read", path);
    const ScopeExit closing([file] { close(file); });

    struct stat status;
    if (fstat(file, &status) != 0) Fail("read", path);
    if (!S_ISREG(status.st_mode)) throw Error("Cannot read {}: it is not a file", path.string());

    Buffer content(status.st_size, 0);
    size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t count = read(file, content.data() + filled, content.size() - filled);
        if (count == 0) break;
        if (count < 0 && errno != EINTR) Fail("read", path);
        if (count > 0) filled += count;
    }
    content.resize(filled);
    return content;
}

bool WriteAll(int file, ByteView content) {
    while (!content.empty()) {
        const ssize_t count = write(file, content.data(), content.size());
        if (count < 0 && errno != EINTR) return false;
        if (count > 0) content = content.subspan(count);
    }
    return true;
}

std::mutex doomedLock;
std::optional<std::string> doomedPathPart;

bool TakeDoom(const fs::path& path) {
    const std::scoped_lock guard(doomedLock);
    if (!doomedPathPart || !Contains(path.native(), *doomedPathPart)) return false;
    doomedPathPart.reset();
    return true;
}

/// A new file beside `path`. Its name is short, so that it fits wherever the target's does.
std::pair<int, fs::path> CreateTemporary(const fs::path& path) {
    static std::atomic<unsigned> serial = 0;
    while (true) {
        fs::path temporary = path.parent_path() / fmt::format(".writing-{}-{}", getpid(), serial++);
        const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0) return {file, std::move(temporary)};
        if (errno != EEXIST) Fail("write", path);
    }
}

bool LeadsInside(const fs::path& relative) { return !relative.empty() && relative != "." && *relative.begin() != ".."; }

bool ResolvesInside(const fs::path& folder, const fs::path& relative) {
    std::error_code failure;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder / "."), failure);
    if (failure) return false;
    const fs::path target = fs::weakly_canonical(root / relative, failure);
    return !failure && LeadsInside(target.lexically_relative(root));
}

std::optional<fs::path> AsRelativePath(std::string_view name) {
    const bool hasDrive = name.size() >= 2 && name[1] == ':';
    if (hasDrive || name.find('\0') != std::string_view::npos) return std::nullopt;
    std::string text(name);
    std::ranges::replace(text, '\\', '/');
    fs::path relative = fs::path(text).lexically_normal();
    if (relative.is_absolute() || !LeadsInside(relative)) return std::nullopt;
    return relative;
}

std::optional<fs::path> FindChildIgnoringCase(const fs::path& folder, const fs::path& name) {
    std::error_code ignored;
    if (fs::exists(folder / name, ignored)) return name;
    const std::string wanted = ToLower(name.native());
    std::optional<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, ignored)) {
        const fs::path candidate = entry.path().filename();
        if (ToLower(candidate.native()) == wanted && (!found || candidate < *found)) found = candidate;
    }
    return found;
}

std::chrono::system_clock::time_point ToTime(statx_timestamp stamp) {
    using namespace std::chrono;
    return system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(stamp.tv_sec) + nanoseconds(stamp.tv_nsec)));
}

}  // namespace

Bytes ReadFile(const fs::path& path) { return ReadWhole<Bytes>(path); }

std::string ReadTextFile(const fs::path& path) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string text = ReadWhole<std::string>(path);
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return text;
}

void WriteFile(const fs::path& path, ByteView content) {
    const auto temporary = CreateTemporary(path);
    const int file = temporary.first;
    const ScopeExit closing([file] { close(file); });
    ScopeExit discarding([&] { unlink(temporary.second.c_str()); });

    if (TakeDoom(path)) {
        WriteAll(file, content.first(content.size() / 2));
        Fail("write", path, ENOSPC);
    }
    if (struct stat earlier; stat(path.c_str(), &earlier) == 0) {
        // A rename would replace a device or a pipe as readily as a file.
        if (!S_ISREG(earlier.st_mode)) throw Error("Cannot write {}: it is not a file", path.string());
        fchmod(file, earlier.st_mode & 0777);
    }
    if (!WriteAll(file, content) || fsync(file) != 0) Fail("write", path);
    if (rename(temporary.second.c_str(), path.c_str()) != 0) Fail("write", path);
    discarding.Dismiss();
}

void WriteFile(const fs::path& path, std::string_view content) { WriteFile(path, AsBytes(content)); }

void FailNextWrite(std::string pathPart) {
    const std::scoped_lock guard(doomedLock);
    doomedPathPart = std::move(pathPart);
}

fs::path WithFolderCreated(const fs::path& file) {
    std::error_code failure;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), failure);
    if (failure) Fail("create the folder", file.parent_path(), failure.value());
    return file;
}

std::optional<fs::path> TryConfinePath(const fs::path& folder, std::string_view name) {
    const std::optional<fs::path> relative = AsRelativePath(name);
    if (!relative || !ResolvesInside(folder, *relative)) return std::nullopt;
    return folder / *relative;
}

fs::path ConfinePath(const fs::path& folder, std::string_view name) {
    if (auto path = TryConfinePath(folder, name)) return *path;
    throw Error("The name \"{}\" does not lead inside {}", name, folder.string());
}

std::optional<fs::path> FindFileIgnoringCase(const fs::path& folder, std::string_view name) {
    const std::optional<fs::path> relative = AsRelativePath(name);
    if (!relative) return std::nullopt;
    fs::path found;
    for (const fs::path& step : *relative) {
        const std::optional<fs::path> child = FindChildIgnoringCase(folder / found, step);
        if (!child) return std::nullopt;
        found /= *child;
    }
    std::error_code ignored;
    if (!fs::is_regular_file(folder / found, ignored)) return std::nullopt;
    return TryConfinePath(folder, found.native());
}

fs::path LocalPathOf(std::string_view address) {
    constexpr std::string_view kScheme = "file://";
    if (!address.starts_with(kScheme)) return fs::path(address);
    address.remove_prefix(kScheme.size());
    const size_t slashes = std::min(address.find_first_not_of('/'), address.size());
    return fs::path(address.substr(slashes > 0 ? slashes - 1 : 0));
}

std::vector<FolderEntry> ListFolder(const fs::path& folder) {
    std::error_code failure;
    std::vector<FolderEntry> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) {
        struct statx status;
        // Skips a dangling link, and a file that has gone since it was listed.
        if (statx(AT_FDCWD, entry.path().c_str(), 0, STATX_TYPE | STATX_MTIME | STATX_BTIME, &status) != 0) continue;
        entries.push_back({.path = entry.path(),
                           .isFolder = S_ISDIR(status.stx_mode),
                           .created = ToTime(status.stx_mask & STATX_BTIME ? status.stx_btime : status.stx_mtime),
                           .modified = ToTime(status.stx_mtime)});
    }
    if (failure) Fail("list", folder, failure.value());
    std::ranges::sort(entries, {}, &FolderEntry::path);
    return entries;
}

}  // namespace platform
