#pragma once

#include <filesystem>
#include <optional>

#include "platform/net/http.h"

namespace platform {

/// Replies kept in a folder, one file for each address, with what the server needs to say whether they still hold.
/// Nothing depends on it: a damaged entry counts as absent, and a failed write is only a warning.
class ResponseCache {
public:
    struct Entry {
        std::string entityTag, lastModified;
        Bytes body;
    };

    explicit ResponseCache(std::filesystem::path folder, uint64_t capacity = 256 << 20)
        : folder_(std::move(folder)), capacity_(capacity) {}

    std::optional<Entry> Find(std::string_view url) const;

    /// Replaces the entry of the response's address, then drops the oldest entries that exceed the capacity. A reply
    /// that forbids storing, or that could not be checked later, only removes the entry.
    void Store(const HttpResponse& response) const;

private:
    std::filesystem::path FileOf(std::string_view url) const;
    void Shrink() const;

    std::filesystem::path folder_;
    uint64_t capacity_;
};

}  // namespace platform
