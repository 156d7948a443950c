/*
 * Converts between UTF-8 and code points, and counts and cuts UTF-8 text without splitting a
 * character. Decoding and encoding share the table of first characters by length, the one to
 * refuse overlong forms and the other to choose a length. The counting and cutting functions do
 * not decode: they only tell bytes that continue a sequence from those that start one.
 */
#include "platform/text/utf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// The first character that needs one, two, three and four bytes.
constexpr char32_t kFirstOfLength[] = {0, 0x80, 0x800, 0x10000};

bool IsCharacter(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::u32string ToCodePoints(std::string_view text) {
    std::u32string characters;
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<uint8_t>(text[at++]);
        // The leading ones give the length: none for ASCII, two to four for a longer sequence. A
        // single one marks a stray continuation byte.
        const int length = std::countl_one(lead);
        if (length == 0 || length == 1 || length > 4) {
            characters += length == 0 ? lead : kReplacement;
            continue;
        }
        char32_t c = lead & 0x7F >> length;
        int read = 1;
        // Stops before a byte that does not continue the sequence, so that byte is still read as a
        // character of its own. E4 B8 AD gives 4, 0x138, then 0x4E2D.
        for (; read < length && at < text.size() && (text[at] & 0xC0) == 0x80; ++read) c = c << 6 | (text[at++] & 0x3F);
        characters += read == length && c >= kFirstOfLength[length - 1] && IsCharacter(c) ? c : kReplacement;
    }
    return characters;
}

std::string FromCodePoints(std::u32string_view characters) {
    std::string text;
    for (char32_t c : characters) {
        if (!IsCharacter(c)) c = kReplacement;
        int tail = 3;
        while (c < kFirstOfLength[tail]) --tail;
        // The cast keeps the low byte: for 0x4E2D `tail` is 2, and 0xE0 | 4 is E4.
        text += static_cast<char>(tail == 0 ? c : 0xFF80 >> tail | c >> 6 * tail);
        while (tail-- > 0) text += static_cast<char>(0x80 | (c >> 6 * tail & 0x3F));
    }
    return text;
}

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

std::string_view FirstWholeCharacters(std::string_view text, size_t bytes) {
    // Of "a" and a three-byte character, 3 bytes keep only the "a": the end moves back from 3 to
    // 1, where the sequence starts.
    size_t end = std::min(text.size(), bytes);
    while (end > 0 && end < text.size() && !StartsCharacter(text[end])) --end;
    return text.substr(0, end);
}

}  // namespace platform
