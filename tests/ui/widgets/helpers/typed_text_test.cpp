#include "ui/widgets/helpers/typed_text.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"

namespace KuvoLab {
namespace {

// A field's limit counts what a person sees: a Chinese character is one, though UTF-8 spends three bytes on it.
TEST(TypedText, CountsAndCutsCharactersNotBytes) {
    struct Case {
        std::string_view text;
        size_t characters;
        size_t last;
        std::string_view lastCharacters;
    };
    const Case cases[] = {
        {"", 0, 3, ""},
        {"walk", 4, 2, "lk"},
        {"走路", 2, 1, "路"},
        {"走路", 2, 2, "走路"},
        {"走路", 2, 5, "走路"},
        {"左手A右", 4, 3, "手A右"},
        {"é😀x", 3, 2, "😀x"},
        {"镜头", 2, 0, ""},
        // Stray continuation bytes belong to no character and are not counted, yet a cut that takes everything keeps
        // them.
        {"\x80\x80"
         "ab",
         2, 2,
         "\x80\x80"
         "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(LastCharacters(c.text, c.last), c.lastCharacters) << c.text << " " << c.last;
    }
}

// A line that holds a fixed number of bytes ends before a character that would not fit whole.
TEST(TypedText, TakesOnlyWholeCharactersThatFitInBytes) {
    struct Case {
        std::string_view text;
        size_t bytes;
        std::string_view first;
    };
    const Case cases[] = {
        {"", 4, ""},         {"walk", 2, "wa"}, {"walk", 9, "walk"}, {"走路", 3, "走"}, {"走路", 5, "走"},
        {"走路", 6, "走路"}, {"走路", 2, ""},   {"a😀", 4, "a"},      {"a😀b", 5, "a😀"},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstWholeCharacters(c.text, c.bytes), c.first) << c.text << " " << c.bytes;
}

// Whatever a value field is given, it either reads a finite number or leaves the value alone.
TEST(TypedText, ReadsOnlyWholeFiniteNumbers) {
    struct Case {
        std::string_view text;
        std::optional<float> number;
    };
    const Case cases[] = {
        {"12.5", 12.5f},
        {" -3 ", -3.0f},
        {"+0.25", 0.25f},
        {"1e2", 100.0f},
        {"0", 0.0f},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1,5", std::nullopt},
        {"12px", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"1e99", std::nullopt},
        {"一", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::TryParse<float>(c.text), c.number) << '"' << c.text << '"';
}

}  // namespace
}  // namespace KuvoLab
