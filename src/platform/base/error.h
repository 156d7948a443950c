#pragma once

#include <iterator>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace platform {

/// The failure of an operation. Its text is for a person: it names the thing at fault and what is wrong with it.
class Error : public std::runtime_error {
public:
    template <class... Args>
    explicit Error(fmt::format_string<Args...> format, Args&&... args)
        : std::runtime_error(fmt::format(format, std::forward<Args>(args)...)) {}
};

/// Logs the exception that is being handled. Only for use inside a `catch` block.
void LogCurrentException() noexcept;

/// Runs `action` and logs its failure instead of passing it on. True when it did not fail.
template <class Action>
bool Guarded(Action&& action) noexcept {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (...) {
        LogCurrentException();
        return false;
    }
}

/// `items[index]` for any random-access range and any integer type; throws when the index is out of range.
template <class Range, class Index>
decltype(auto) At(Range&& items, Index index) {
    if (std::cmp_less(index, 0) || std::cmp_greater_equal(index, std::size(items))) {
        throw Error("Index {} is outside a list of {}", index, std::size(items));
    }
    return items[index];
}

}  // namespace platform
