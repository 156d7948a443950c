/*
 * Cuts, trims and replaces text, where replacing is a split followed by a join.
 */
#include "platform/base/text.h"

#include <algorithm>

namespace platform {

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at once without shortening the text, so it skips the loop
    // and the whole text is the one piece.
    while (!separator.empty()) {
        const size_t end = text.find(separator);
        if (end == std::string_view::npos) break;
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(end + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string_view TrimEnd(std::string_view text, std::string_view characters) {
    const size_t last = text.find_last_not_of(characters);
    return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view Trim(std::string_view text, std::string_view characters) {
    // A text made only of `characters` gives npos, which the minimum turns into the full length.
    text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
    return TrimEnd(text, characters);
}

std::string ReplaceAll(std::string_view text, std::string_view part, std::string_view replacement) {
    return Join(Split(text, part), replacement);
}

}  // namespace platform
