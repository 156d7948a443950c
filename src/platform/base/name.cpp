/*
 * Stores each distinct text once in a set whose nodes never move, so equal names share one
 * pointer.
 */
#include "platform/base/name.h"

#include <mutex>
#include <set>

namespace platform {

Name::Name(std::string_view text) {
    static std::mutex lock;
    static auto* const texts = new std::set<std::string, std::less<>>;
    const std::scoped_lock guard(lock);
    const auto known = texts->find(text);
    text_ = &*(known != texts->end() ? known : texts->emplace(text).first);
}

}  // namespace platform
