/*
 * Checks where text is broken into lines and how UTF-8 is decoded and encoded. Layout works on
 * code points, so the tests decode the text first, cut it at the begin and end of each line, and
 * encode the pieces again. A bar after each line makes empty lines visible in the comparison.
 */
#include "platform/text/text_layout.h"

#include "platform/text/font.h"
#include "platform/text/utf8.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using Typesetting = RuntimeTest;

TEST_F(Typesetting, LinesBreakWhereReadersExpect) {
    // Empty text still has one line, and a newline at the end opens another. A full stop or
    // closing bracket does not begin a line and an opening bracket does not end one, so "一二（" is
    // not kept together although it would fit. Spaces at a break belong to neither line. A width
    // of 0 still places one character on each line, so the layout always gets on.
    const struct {
        std::string text;
        float width;
        std::string lines;
    } kCases[] = {
        {"", 3, "|"},
        {"快捷\n\n显示\n", 9, "快捷||显示||"},
        {"一二三四五", 3, "一二三|四五|"},
        {"一二三。四", 3, "一二|三。四|"},
        {"一二（三）", 3, "一二|（三）|"},
        {"pose  the figure", 3.5f, "pose|the|figure|"},
        {"人物pose", 3, "人物|pose|"},
        {"ab", 0, "a|b|"},
    };
    for (const auto& [text, width, expected] : kCases) {
        const std::u32string characters = ToCodePoints(text);
        std::string lines;
        for (const TextLayout::Line& line : LayOutText(characters, Font::Default(), width).lines) {
            lines += FromCodePoints(characters.substr(line.begin, line.end - line.begin)) + "|";
        }
        EXPECT_EQ(lines, expected);
    }
}

// A name too long for a line is carried on to the next where that is asked for, after a part of it where it can be.
TEST_F(Typesetting, ANameBreaksAfterAPartOfItWhereWordsMayBreak) {
    // Five of these letters fit into the width of 3. The flag splitsWord reports a cut inside a
    // word where breaking words was not asked for; with it asked for, even the plain cut after
    // "abcde" leaves the flag false.
    const struct {
        std::string text;
        bool breaksWords;
        std::string lines;
        bool splitsWord;
    } kCases[] = {
        {"ab_cdefg", false, "ab_cd|efg|", true},
        {"ab_cdefg", true, "ab_|cdefg|", false},
        {"abcdefgh", true, "abcde|fgh|", false},
        {"ab cdefg", true, "ab|cdefg|", false},
    };
    for (const auto& [text, breaksWords, expected, splitsWord] : kCases) {
        const std::u32string characters = ToCodePoints(text);
        const TextLayout layout = LayOutText(characters, Font::Default(), 3, breaksWords);
        std::string lines;
        for (const TextLayout::Line& line : layout.lines) {
            lines += FromCodePoints(characters.substr(line.begin, line.end - line.begin)) + "|";
        }
        EXPECT_EQ(lines, expected) << text << (breaksWords ? " breaking words" : "");
        EXPECT_EQ(layout.splitsWord, splitsWord) << text;
    }
}

// The four characters take one, two, three and four bytes in UTF-8.
TEST(Utf8, KeepsEveryLengthAndReplacesWhatIsBroken) {
    EXPECT_EQ(ToCodePoints("aé人😀"), U"aé人😀");
    EXPECT_EQ(FromCodePoints(U"aé人😀"), "aé人😀");
    // A stray continuation byte, an overlong form, an encoded surrogate and a sequence cut short
    // each become one replacement character. The hyphens show that decoding picks up again right
    // after each.
    EXPECT_EQ(ToCodePoints("\x80-\xC0\x80-\xED\xA0\x80-\xE4\xBA"), U"\uFFFD-\uFFFD-\uFFFD-\uFFFD");
}

}  // namespace
}  // namespace platform
