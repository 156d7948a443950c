/*
 * Reads whole files, replaces files in one step and resolves outside names within a folder,
 * largely by direct system calls. A write starts in `CreateTemporary`, which has the folder swept
 * of dead writers' files and opens a new file beside the target; `FileWriter` fills that file, and
 * `Commit` syncs it and renames it into place. `CreateDraft` stops earlier and hands the
 * temporary's path to its caller. Names are checked first as text by `AsRelativePath`, then
 * against the links on the disk by `ResolvesInside`. Threads share the doomed path part, the set
 * of swept folders and the serial number, each behind a mutex or atomic.
 */
#include "platform/io/files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/scoped.h"
#include "platform/base/text.h"
#include "platform/io/abandoned_writes.h"
#include "platform/io/file_writer.h"
#include "platform/io/path_text.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The default argument is evaluated at each call, so `code` takes errno before the message is
// built. Any call placed between the failed system call and this one could overwrite it.
[[noreturn]] void Fail(std::string_view verb, const fs::path& path, int code = errno) {
    throw Error("Cannot {} {}: {}", verb, path.string(), std::generic_category().message(code));
}

/// The system would take such a path only up to its NUL, and so open another file than the one named.
void RefuseNul(std::string_view verb, const fs::path& path) {
    if (HoldsNul(path.native()))
        throw Error("Cannot {} {}: the path holds a NUL character", verb, ShownPath(path.native()));
}

// `CreateTemporary` writes names such as ".writing-4312-7", process number and then serial, and
// `IsAbandoned` parses them. The two must change together, or leftovers are no longer recognised.
constexpr std::string_view kTemporaryPrefix = ".writing-";

// Sizes below 1 MiB are given in bytes, so that a small limit does not show as "0.0 MB"; 1572864
// gives "1.5 MB".
std::string InMegabytes(uint64_t bytes) {
    return bytes < (uint64_t{1} << 20) ? fmt::format("{} bytes", bytes)
                                       : fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1 << 20));
}

[[noreturn]] void FailTooLarge(const fs::path& path, uint64_t size, uint64_t largest) {
    throw Error("Cannot read {}: it holds {}, and such a file may hold at most {}", path.string(), InMegabytes(size),
                InMegabytes(largest));
}

template <class Buffer>
Buffer ReadWhole(const fs::path& path, uint64_t largest) {
    RefuseNul("read", path);
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) Fail("read", path);
    const ScopeExit closing([file] { close(file); });

    struct stat status;
    // Asks about the open file, not the path, so that kind and size belong to what is read even if
    // the path is replaced meanwhile.
    if (fstat(file, &status) != 0) Fail("read", path);
    // A folder also opens for reading without a fault, so it is turned away here along with pipes
    // and devices.
    if (!S_ISREG(status.st_mode)) throw Error("Cannot read {}: it is not a file", path.string());
    if (static_cast<uint64_t>(status.st_size) > largest) FailTooLarge(path, status.st_size, largest);

    // The size is settled here: what is appended later is not read, and a file that shrinks ends
    // the loop early with a count of 0, after which `resize` drops the unfilled tail.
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

// `write` may take less than it is offered: if 10 of 16 bytes go out, the next turn offers the
// other 6. An interrupted call is repeated. On false, errno still holds the fault for `Fail`.
bool WriteAll(int file, ByteView content) {
    while (!content.empty()) {
        const ssize_t count = write(file, content.data(), content.size());
        if (count < 0 && errno != EINTR) return false;
        if (count > 0) content = content.subspan(count);
    }
    return true;
}

// Guards `doomedPathPart`, which `FailNextWrite` sets and `TakeDoom` clears.
std::mutex doomedLock;
std::optional<std::string> doomedPathPart;

// Test and reset happen under one lock, so that a single writer takes the failure even when
// several match at once.
bool TakeDoom(const fs::path& path) {
    const std::scoped_lock guard(doomedLock);
    if (!doomedPathPart || !Contains(path.native(), *doomedPathPart)) return false;
    doomedPathPart.reset();
    return true;
}

/// When the process of this number began, on the wall clock; nothing when there is none.
std::optional<std::chrono::system_clock::time_point> ProcessStart(int pid) {
    // The files of /proc tell no size, so they are read as streams.
    std::string stat;
    // With no such process the line stays empty, no bracket is found, and the result is nothing.
    std::getline(std::ifstream(fmt::format("/proc/{}/stat", pid)), stat);
    // The name in brackets may hold spaces; the start is the 20th field after it, in clock ticks since the boot.
    const size_t named = stat.rfind(')');
    if (named == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(named + 1));
    std::string field;
    // Skips 19 fields, which leaves the 20th for `ticks`. If the line ends early, the stream has
    // failed and the next read fails too.
    for (int i = 0; i < 19 && fields >> field;) ++i;
    long long ticks = 0;
    if (!(fields >> ticks)) return std::nullopt;
    // Read once for the whole process; 0 stands for a boot time that was not found.
    static const long long bootSeconds = [] {
        std::ifstream stats("/proc/stat");
        for (std::string key; stats >> key;) {
            if (long long value = 0; key == "btime" && stats >> value) return value;
        }
        return 0LL;
    }();
    if (bootSeconds == 0) return std::nullopt;
    using namespace std::chrono;
    // At 100 ticks a second, 250050 ticks are 2500.5 s after the boot; the division is done in
    // `double` to keep the fraction.
    return system_clock::time_point(seconds(bootSeconds)) +
           duration_cast<system_clock::duration>(duration<double>(static_cast<double>(ticks) / sysconf(_SC_CLK_TCK)));
}

/// Whether the temporary file of a write was left by a process that is gone, by the number in its name: that
/// number is free, or another process took it after the file was last written.
bool IsAbandoned(const fs::path& file) {
    const std::string name = file.filename().string();
    int pid = 0;
    unsigned serial = 0;
    char rest = 0;
    // Exactly two matches are wanted: ".writing-4312-7.bak" also fills `rest`, gives 3 and is left
    // alone. A number of 0 or below must not reach `kill`, where it would mean a group of
    // processes.
    if (!name.starts_with(kTemporaryPrefix) ||
        std::sscanf(name.c_str() + kTemporaryPrefix.size(), "%d-%u%c", &pid, &serial, &rest) != 2 || pid <= 0) {
        return false;
    }
    // Signal 0 sends nothing and only asks whether the process exists. Other faults, such as
    // lacking permission, do not show that it is gone, so the times decide.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    struct stat status;
    if (lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    using namespace std::chrono;
    const system_clock::time_point written{
        duration_cast<system_clock::duration>(seconds(status.st_mtim.tv_sec) + nanoseconds(status.st_mtim.tv_nsec))};
    // The start is known to the tick and the boot to the second.
    const std::optional<system_clock::time_point> started = ProcessStart(pid);
    // For a file last written at 12:00:00, a process begun at 12:00:01 may still be its writer,
    // while one begun at 12:00:03 is taken for a later owner of the number. A start over a minute
    // ahead of the clock means that the clocks disagree, so the file stays.
    return started && *started > written + seconds(2) && *started < system_clock::now() + minutes(1);
}

/// The process's umask. Reading it through `umask` means setting it for a moment, which another thread's new file
/// could meet, so it is read where the system shows it.
mode_t UserUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The value is octal: "0022" becomes 022. Without such a line, 022 is assumed.
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
    }
    return 022;
}

/// The first write into a folder clears it of what dead writers left there.
void SweepOnce(const fs::path& folder) {
    // The folder is claimed under the lock but swept outside it, so that writers to other folders
    // need not wait for the disk. Folders are compared as written: "data" and "./data" are swept
    // separately.
    static std::mutex lock;
    static std::set<fs::path> swept;
    {
        const std::scoped_lock guard(lock);
        if (!swept.insert(folder).second) return;
    }
    // A bare file name has an empty parent, which means the current folder but cannot be listed as
    // such.
    RemoveAbandonedWrites(folder.empty() ? fs::path(".") : folder);
}

/// A new file beside `path`, readable by its owner alone. Its name is short, so that it fits wherever the target's
/// does.
std::pair<int, fs::path> CreateTemporary(const fs::path& path) {
    // The serial keeps apart the temporaries of threads that write to one folder at the same time.
    static std::atomic<unsigned> serial = 0;
    SweepOnce(path.parent_path());
    while (true) {
        fs::path temporary = path.parent_path() / fmt::format("{}{}-{}", kTemporaryPrefix, getpid(), serial++);
        // `O_EXCL` refuses a name that exists, even as a link, and the loop then tries the next
        // serial. The file lies beside the target because `rename` cannot cross file systems.
        const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file >= 0) return {file, std::move(temporary)};
        if (errno != EEXIST) Fail("write", path);
    }
}

// Needs a normalised path: "a/../../b" would pass as it stands, but normalises to "../b" and is
// refused. Whole steps are compared, so "..b" is an ordinary name.
bool LeadsInside(const fs::path& relative) { return !relative.empty() && relative != "." && *relative.begin() != ".."; }

// Compares the paths with links resolved; the end of the target need not exist yet. If `x` in
// /data/in links to /etc, then "x/hosts" resolves to /etc/hosts, which is "../../etc/hosts" from
// the root, and is refused.
bool ResolvesInside(const fs::path& folder, const fs::path& relative) {
    std::error_code failure;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder / "."), failure);
    if (failure) return false;
    const fs::path target = fs::weakly_canonical(root / relative, failure);
    return !failure && LeadsInside(target.lexically_relative(root));
}

// Looks at the text alone. Backslashes must be replaced before normalising, since here they are
// ordinary characters of a name: "a\b\..\c.png" becomes "a/c.png", and "a\..\.." becomes ".." and
// is refused.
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
        // A folder is listed in no fixed order, so the smallest match is taken to keep the result
        // stable: for "a.png", "A.PNG" wins over "a.Png".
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

Bytes ReadFile(const fs::path& path, uint64_t largest) { return ReadWhole<Bytes>(path, largest); }

std::string ReadTextFile(const fs::path& path, uint64_t largest) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string text = ReadWhole<std::string>(path, largest);
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return text;
}

FileWriter::FileWriter(fs::path path, Readers readers) : path_(std::move(path)) {
    RefuseNul("write", path_);
    std::tie(file_, temporary_) = CreateTemporary(path_);
    // The destructor does not run when a constructor throws, so until the end this guard removes
    // the temporary.
    ScopeExit discarding([this] {
        close(file_);
        unlink(temporary_.c_str());
    });
    // Claimed at construction, but it takes effect in the first `Write` or `Commit`.
    doomed_ = TakeDoom(path_);
    if (struct stat earlier; !doomed_ && stat(path_.c_str(), &earlier) == 0) {
        // A rename would replace a device or a pipe as readily as a file.
        if (!S_ISREG(earlier.st_mode)) throw Error("Cannot write {}: it is not a file", path_.string());
        // `fchmod` sets the bits exactly, while the mode given to `open` is narrowed by the umask.
        fchmod(file_, earlier.st_mode & 0777);
    } else if (readers == Readers::AsUmask) {
        // With a umask of 022 this gives 0644.
        fchmod(file_, 0666 & ~UserUmask());
    }
    discarding.Dismiss();
}

FileWriter::~FileWriter() {
    // After a `Commit` the temporary's name no longer exists. A `Commit` that threw before
    // renaming leaves `file_` open, and the cleanup happens here.
    if (file_ < 0) return;
    close(file_);
    unlink(temporary_.c_str());
}

void FileWriter::Write(ByteView content) {
    if (file_ < 0) throw Error("Cannot write {}: it is already in place", path_.string());
    if (doomed_) {
        WriteAll(file_, content.first(content.size() / 2));
        Fail("write", path_, ENOSPC);
    }
    if (!WriteAll(file_, content)) Fail("write", path_);
}

void FileWriter::Commit() {
    if (file_ < 0) throw Error("Cannot write {}: it is already in place", path_.string());
    if (doomed_) Fail("write", path_, ENOSPC);
    // Must come before the rename; otherwise a power cut could leave the target's name on content
    // that never reached the disk.
    if (fsync(file_) != 0) Fail("write", path_);
    if (rename(temporary_.c_str(), path_.c_str()) != 0) Fail("write", path_);
    // The -1 marks the writer as finished: `Write` and `Commit` then refuse, and the destructor
    // leaves the file alone.
    close(std::exchange(file_, -1));
}

void WriteFile(const fs::path& path, ByteView content, Readers readers) {
    FileWriter writer(path, readers);
    writer.Write(content);
    writer.Commit();
}

void WriteFile(const fs::path& path, std::string_view content, Readers readers) {
    WriteFile(path, AsBytes(content), readers);
}

void FailNextWrite(std::string pathPart) {
    const std::scoped_lock guard(doomedLock);
    doomedPathPart = std::move(pathPart);
}

void RefuseLargerThan(const fs::path& path, uint64_t largest) {
    RefuseNul("read", path);
    std::error_code unseen;
    const uint64_t size = fs::file_size(path, unseen);
    if (!unseen && size > largest) FailTooLarge(path, size, largest);
}

fs::path WithFolderCreated(const fs::path& file) {
    RefuseNul("create the folder of", file);
    std::error_code failure;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), failure);
    // The library reports through `failure`, so errno is not relied on.
    if (failure) Fail("create the folder", file.parent_path(), failure.value());
    return file;
}

std::optional<fs::path> TryConfinePath(const fs::path& folder, std::string_view name) {
    const std::optional<fs::path> relative = AsRelativePath(name);
    if (!relative || !ResolvesInside(folder, *relative)) return std::nullopt;
    // Returns the path as named, not the resolved one, so links that stay inside the folder remain
    // in it.
    return folder / *relative;
}

fs::path ConfinePath(const fs::path& folder, std::string_view name) {
    if (auto path = TryConfinePath(folder, name)) return *path;
    throw Error("The name \"{}\" does not lead inside {}", name, folder.string());
}

std::optional<fs::path> FindFileIgnoringCase(const fs::path& folder, std::string_view name) {
    const std::optional<fs::path> relative = AsRelativePath(name);
    if (!relative || HoldsNul(folder.native())) return std::nullopt;
    fs::path found;
    // Each step is looked up in the folder found so far, and `found` collects the spelling on the
    // disk: "tex/body.png" may become "Tex/Body.PNG".
    for (const fs::path& step : *relative) {
        const std::optional<fs::path> child = FindChildIgnoringCase(folder / found, step);
        if (!child) return std::nullopt;
        found /= *child;
    }
    std::error_code ignored;
    if (!fs::is_regular_file(folder / found, ignored)) return std::nullopt;
    // The spelling found may run through a link that leads out, so it is confined like any other
    // name.
    return TryConfinePath(folder, found.native());
}

fs::path LocalPathOf(std::string_view address) {
    constexpr std::string_view kScheme = "file://";
    if (!address.starts_with(kScheme)) return fs::path(address);
    address.remove_prefix(kScheme.size());
    // After the scheme, "//data/a" has 2 slashes and loses one; "data/a" has none and stays
    // relative. If nothing but slashes follows, the search finds no end and `min` supplies the
    // length, leaving "/".
    const size_t slashes = std::min(address.find_first_not_of('/'), address.size());
    return fs::path(address.substr(slashes > 0 ? slashes - 1 : 0));
}

std::vector<FolderEntry> ListFolder(const fs::path& folder) {
    RefuseNul("list", folder);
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
    // A folder that cannot be opened gives an empty loop, so the fault shows only here.
    if (failure) Fail("list", folder, failure.value());
    std::ranges::sort(entries, {}, &FolderEntry::path);
    return entries;
}

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// A NUL would cut short a message that is read as a C string, so it is spelled out as a backslash
// and a zero.
std::string ShownPath(std::string_view path) { return ReplaceAll(std::string(path), std::string(1, '\0'), "\\0"); }

// The caller owns the empty, closed file that is left, and must rename or remove it. Its name
// carries this process's number, so sweeps spare it while the process runs.
fs::path CreateDraft(const fs::path& path) {
    RefuseNul("write", path);
    const auto [file, draft] = CreateTemporary(path);
    // As with `WriteFile`, a file that is replaced keeps who may read it.
    if (struct stat earlier; stat(path.c_str(), &earlier) == 0 && S_ISREG(earlier.st_mode)) {
        fchmod(file, earlier.st_mode & 0777);
    }
    close(file);
    return draft;
}

// Faults are not reported: a folder that cannot be listed counts as 0, and a file that cannot be
// removed is passed over.
int RemoveAbandonedWrites(const fs::path& folder, bool throughout) {
    int removed = 0;
    std::error_code failure;
    const auto consider = [&](const fs::directory_entry& entry) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && IsAbandoned(entry.path()) && fs::remove(entry.path(), ignored)) ++removed;
    };
    if (throughout) {
        for (fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied, failure),
             end;
             !failure && entries != end; entries.increment(failure)) {
            consider(*entries);
        }
    } else {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure)) consider(entry);
    }
    return removed;
}

}  // namespace platform
