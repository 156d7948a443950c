#pragma once

#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace platform {

class Font;

/// Characters broken into lines. All lengths are fractions of the font size.
struct TextLayout {
    static constexpr float kLineHeight = 1.25f;
    /// From the top of a line down to its baseline, such that ideographs and capitals sit in the middle.
    static constexpr float kBaseline = 1.0f;

    struct Line {
        size_t begin = 0, end = 0;  ///< Places in the text; without the line feed or the spaces at which it broke.
        float width = 0;
    };

    std::vector<Line> lines;  ///< At least one.
    Vec2 size;
    bool splitsWord = false;  ///< Whether a word was too long for a line of its own.
};

/// Breaks at line feeds and, to stay within `maxWidth`, at spaces and between ideographs, but never so that closing
/// punctuation begins a line or opening punctuation ends one. With `breaksWords`, a word too long for a line is broken
/// too, after the last "_", "-" or "." that fits where it has one, and that is no `splitsWord`.
TextLayout LayOutText(std::u32string_view text, Font& font, float maxWidth = kInfinity, bool breaksWords = false);

/// `Font::Advance`, and nothing for a control character.
float AdvanceOf(char32_t character, Font& font);

}  // namespace platform
