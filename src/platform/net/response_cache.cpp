/*
 * Keeps replies as files, so that a later GET can ask the server whether its copy still holds.
 * Store writes the validators and the body to a file named by the hash of the address, Find reads
 * them back through the same FileOf, and each write is followed by Shrink.
 */
#include "platform/net/response_cache.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/io/encodings.h"
#include "platform/io/files.h"

// An entry is three lines (the entity tag, the time of the last change, the size of the body) and then the body.

namespace platform {

std::optional<ResponseCache::Entry> ResponseCache::Find(std::string_view url) const {
    Bytes file;
    try {
        file = ReadFile(FileOf(url));
    } catch (const Error&) {
        return std::nullopt;
    }
    std::string_view rest = AsText(file), lines[3];
    for (std::string_view& line : lines) {
        line = rest.substr(0, rest.find('\n'));
        // The minimum covers a last line without a break: "abc" has 3 characters, and skipping 4
        // would pass the end.
        rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    }
    // A file cut short fails here: a size line of 100 with 60 bytes after it gives no entry.
    if (TryParse<size_t>(lines[2]) != rest.size()) return std::nullopt;
    return Entry{std::string(lines[0]), std::string(lines[1]), Bytes(rest.begin(), rest.end())};
}

void ResponseCache::Store(const HttpResponse& response) const try {
    const std::string entityTag = response.Header("ETag"), lastModified = response.Header("Last-Modified");
    if ((entityTag.empty() && lastModified.empty()) || response.body.size() > capacity_ / 2 ||
        Contains(ToLower(response.Header("Cache-Control")), "no-store")) {
        // Removing a file that does not exist is no error, so this also serves addresses never
        // stored.
        std::filesystem::remove(FileOf(response.url));
        return;
    }
    WriteFile(WithFolderCreated(FileOf(response.url)),
              fmt::format("{}\n{}\n{}\n{}", entityTag, lastModified, response.body.size(), response.Text()));
    Shrink();
} catch (const std::exception& failure) {
    LogWarning("A reply was not cached: {}", failure.what());
}

std::filesystem::path ResponseCache::FileOf(std::string_view url) const { return folder_ / ToHex(Md5(AsBytes(url))); }

void ResponseCache::Shrink() const {
    std::vector<FolderEntry> entries = ListFolder(folder_);
    std::ranges::sort(entries, std::greater(), &FolderEntry::modified);
    uint64_t used = 0;
    for (const FolderEntry& entry : entries) {
        // Newest come first, and removed files still count. With room for 256, sizes 100, 100, 100
        // and 10 keep the first two only.
        used += std::filesystem::file_size(entry.path);
        if (used > capacity_) std::filesystem::remove(entry.path);
    }
}

}  // namespace platform
