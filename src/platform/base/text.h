#pragma once

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"

namespace platform {

/// Changes only the letters A to Z, whatever the locale, so UTF-8 stays intact.
inline std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ToLower(a) == ToLower(b);
}

/// The pieces between separators, empty ones included, so there is always at least one.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

template <class Range>
std::string Join(const Range& pieces, std::string_view separator) {
    return fmt::format("{}", fmt::join(pieces, separator));
}

inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

/// The part of `text` that is left without any of the ASCII `characters` at its end, or at both ends.
std::string_view TrimEnd(std::string_view text, std::string_view characters = kWhiteSpace);
std::string_view Trim(std::string_view text, std::string_view characters = kWhiteSpace);

/// Works from left to right and does not look again at what it put in. An empty `part` matches nothing.
std::string ReplaceAll(std::string_view text, std::string_view part, std::string_view replacement);

/// The finite decimal number that `text` is, exactly as a program writes one into a name or a key: no white space and
/// no '+', whatever the locale. Nothing when it is anything else or does not fit.
template <class Number>
std::optional<Number> TryParseExact(std::string_view text) {
    Number number{};
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

/// The same number as a person types it: white space around it and a leading '+' are allowed.
template <class Number>
std::optional<Number> TryParse(std::string_view text) {
    text = Trim(text);
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    return TryParseExact<Number>(text);
}

namespace detail {
template <class Number>
[[noreturn]] void ThrowNotANumber(std::string_view text) {
    throw Error("\"{}\" is not a {}number in range", text, std::integral<Number> ? "whole " : "");
}
}  // namespace detail

/// These throw where the two above give nothing.
template <class Number>
Number Parse(std::string_view text) {
    if (const std::optional<Number> number = TryParse<Number>(text)) return *number;
    detail::ThrowNotANumber<Number>(text);
}
template <class Number>
Number ParseExact(std::string_view text) {
    if (const std::optional<Number> number = TryParseExact<Number>(text)) return *number;
    detail::ThrowNotANumber<Number>(text);
}

}  // namespace platform
