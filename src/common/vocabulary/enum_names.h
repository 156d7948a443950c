#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/prelude.h"
#include "platform/base/text.h"

namespace Kuvo3 {

/// An enumeration whose names appear in files, commands or the names of objects. It counts from 0 without gaps, and a
/// `NamesOf` beside it lists its names in that order.
template <class Enum>
concept NamedEnum = requires(Enum value) {
    { NamesOf(value) } -> std::same_as<std::span<const std::string_view>>;
};

/// The name of the enumerator, or the number of a value that has none.
template <NamedEnum Enum>
std::string EnumName(Enum value) {
    const auto names = NamesOf(value);
    const auto number = static_cast<int>(value);
    return number >= 0 && number < std::ssize(names) ? std::string(names[number]) : std::to_string(number);
}

/// The enumerator of that name, whatever its case.
template <NamedEnum Enum>
std::optional<Enum> TryParseEnum(std::string_view name) {
    const auto names = NamesOf(Enum{});
    for (size_t i = 0; i < names.size(); ++i) {
        if (EqualsIgnoringCase(names[i], name)) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

}  // namespace Kuvo3
