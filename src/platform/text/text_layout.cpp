/*
 * Breaks text into lines and measures them in fractions of the font size. `LayOutText` asks
 * `EndOfLine` for each line's end, drops the spaces at a wrap and adds up the width that remains.
 * Both measure with `AdvanceOf`, so that what was found to fit also measures so.
 */
#include "platform/text/text_layout.h"

#include "platform/text/font.h"

namespace platform {
namespace {

constexpr std::u32string_view kClosing = U"!%),.:;?]}’”…、。〉》」』】〕！％），．：；？］｝～";
constexpr std::u32string_view kOpening = U"([{‘“〈《「『【〔（［｛";

/// Keeps a line that was measured to fit from breaking over a rounding error.
constexpr float kSlack = 1e-3f;

bool IsWide(char32_t c) { return c >= 0x2E80; }

bool MayBreakBetween(char32_t before, char32_t after) {
    if (after == U' ') return false;
    if (before == U' ') return true;
    return (IsWide(before) || IsWide(after)) && kClosing.find(after) == kClosing.npos &&
           kOpening.find(before) == kOpening.npos;
}

bool EndsAPartOfAName(char32_t c) { return c == U'_' || c == U'-' || c == U'.'; }

/// Where the line that begins at `begin` ends.
size_t EndOfLine(std::u32string_view text, size_t begin, Font& font, float maxWidth, bool breaksWords,
                 bool& splitsWord) {
    // A `lastBreak` or `lastPart` still equal to `begin` means that none was found. With room for
    // six equally wide letters, "file_name" has its `lastPart` at 5, so the line is "file_".
    size_t lastBreak = begin, lastPart = begin, at = begin;
    for (float width = 0; at < text.size() && text[at] != U'\n'; ++at) {
        if (at > begin && MayBreakBetween(text[at - 1], text[at])) lastBreak = at;
        if (at > begin && EndsAPartOfAName(text[at - 1])) lastPart = at;
        width += AdvanceOf(text[at], font);
        // The first character stays however wide it is, or the caller's loop would never advance.
        // Spaces may run past the edge, since a wrap drops them.
        if (width <= maxWidth + kSlack || at == begin || text[at] == U' ') continue;
        if (lastBreak > begin) return lastBreak;
        if (breaksWords) return lastPart > begin ? lastPart : at;
        splitsWord = true;
        break;
    }
    return at;
}

}  // namespace

float AdvanceOf(char32_t character, Font& font) {
    return character == U'\t' ? 4 * font.Advance(U' ') : character < U' ' ? 0 : font.Advance(character);
}

TextLayout LayOutText(std::u32string_view text, Font& font, float maxWidth, bool breaksWords) {
    TextLayout layout;
    // The `<=` gives an empty text its one line, and "a" with a line feed after it a second, empty
    // one.
    for (size_t begin = 0; begin <= text.size();) {
        const size_t end = EndOfLine(text, begin, font, maxWidth, breaksWords, layout.splitsWord);
        const bool wrapped = end < text.size() && text[end] != U'\n';
        TextLayout::Line line{begin, end};
        while (wrapped && line.end > begin && text[line.end - 1] == U' ') --line.end;
        for (size_t at = begin; at < line.end; ++at) line.width += AdvanceOf(text[at], font);
        layout.lines.push_back(line);
        layout.size = {std::max(layout.size.x, line.width), layout.size.y + TextLayout::kLineHeight};
        // A line feed is skipped, but a wrap uses up no character, so the next line begins right
        // at `end`.
        begin = wrapped ? end : end + 1;
    }
    return layout;
}

}  // namespace platform
