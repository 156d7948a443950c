/*
 * Counts and cuts UTF-8 text at character boundaries by the top two bits of its bytes, without
 * checking that the sequences are valid.
 */
#include "ui/widgets/helpers/typed_text.h"

#include <algorithm>

#include "platform/base/text.h"

namespace KuvoLab {

namespace {

// Continuation bytes look like 10xxxxxx, so 0xB8 gives 0x80 and is refused.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

size_t CharacterCount(std::string_view text) {
    return static_cast<size_t>(std::ranges::count_if(text, StartsCharacter));
}

std::string LastCharacters(std::string_view text, size_t count) {
    size_t start = text.size();
    for (size_t taken = 0; start > 0 && taken < count;) {
        --start;
        if (StartsCharacter(text[start])) ++taken;
    }
    // A text that begins inside a sequence keeps its stray bytes rather than lose them.
    if (count >= CharacterCount(text)) start = 0;
    return std::string(text.substr(start));
}

// Cuts back, never forward: with "a中b" and 3 bytes, end moves from 3 to 1 and only "a" is left.
std::string_view FirstWholeCharacters(std::string_view text, size_t bytes) {
    size_t end = std::min(text.size(), bytes);
    while (end > 0 && end < text.size() && !StartsCharacter(text[end])) --end;
    return text.substr(0, end);
}

std::optional<float> ReadNumber(std::string_view text) { return platform::TryParse<float>(text); }

}  // namespace KuvoLab
