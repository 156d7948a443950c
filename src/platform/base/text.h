#pragma once

#include <string>
#include <string_view>

namespace platform {

/// Changes only the letters A to Z, whatever the locale, so UTF-8 stays intact.
inline std::string ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
}

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace platform
