#include "ui/coordinator/new_work.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/base/log.h"

namespace KuvoLab {

namespace {

/// The digits of a whole number without its leading zeros ("" for zero); nothing for a text that is no whole number.
std::optional<std::string_view> Digits(std::string_view name) {
    if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const size_t first = name.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : name.substr(first);
}

/// Whether the number written `a` is below the one written `b`, both without leading zeros.
bool Below(std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

}  // namespace

std::optional<std::string> NextArtworkName(std::span<const std::string> names) {
    // Numbered by text, so that no number is too long to follow.
    std::string_view largest;
    for (const std::string& name : names) {
        // A negative number lies below every key that is made.
        const std::string_view magnitude = std::string_view(name).substr(name.starts_with('-') ? 1 : 0);
        const std::optional<std::string_view> digits = Digits(magnitude);
        if (!digits) {
            platform::LogError("\"{}\" is no number, so no key follows it", name);
            return std::nullopt;
        }
        if (!name.starts_with('-') && Below(largest, *digits)) largest = *digits;
    }
    std::string next(largest);
    size_t place = next.size();
    while (place > 0 && next[place - 1] == '9') next[--place] = '0';
    if (place == 0) {
        next.insert(next.begin(), '1');
    } else {
        ++next[place - 1];
    }
    return next;
}

}  // namespace KuvoLab
