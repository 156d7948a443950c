#include "platform/text/text_layout.h"

#include "platform/text/font.h"
#include "platform/text/utf8.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

using Typesetting = RuntimeTest;

TEST_F(Typesetting, LinesBreakWhereReadersExpect) {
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

TEST(Utf8, KeepsEveryLengthAndReplacesWhatIsBroken) {
    EXPECT_EQ(ToCodePoints("aé人😀"), U"aé人😀");
    EXPECT_EQ(FromCodePoints(U"aé人😀"), "aé人😀");
    EXPECT_EQ(ToCodePoints("\x80-\xC0\x80-\xED\xA0\x80-\xE4\xBA"), U"\uFFFD-\uFFFD-\uFFFD-\uFFFD");
}

}  // namespace
}  // namespace platform
