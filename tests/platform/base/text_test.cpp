/*
 * Pins down the edge cases of splitting, replacing, trimming and number parsing, both lenient and
 * exact.
 */
#include "platform/base/text.h"

#include <gmock/gmock.h>

namespace platform {
namespace {

using testing::ElementsAre;

TEST(Text, SplitsTrimsAndReplaces) {
    // Four separators always make five parts, empty ones included.
    EXPECT_THAT(Split("_a__b_", "_"), ElementsAre("", "a", "", "b", ""));
    EXPECT_THAT(Split("", "_"), ElementsAre(""));
    // Inserted text is not searched again, or this would never end.
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(Trim(" \t a b\r\n"), "a b");
    EXPECT_EQ(Trim("  "), "");
}

TEST(Text, ParsesOnlyWholeTextsAsNumbers) {
    EXPECT_EQ(Parse<int>(" +12 "), 12);
    EXPECT_EQ(Parse<float>("-1.5e2"), -150);
    // 2147483648 is one more than an `int` holds, and is refused rather than wrapped or clamped.
    for (const char* text : {"", "1x", "1.5", "+-1", "2147483648", "0x10"}) EXPECT_FALSE(TryParse<int>(text)) << text;
    for (const char* text : {"1,5", "nan", "inf", "1e99"}) EXPECT_THROW(Parse<float>(text), Error) << text;
}

TEST(Text, ParsesExactlyWrittenNumbersWithoutSpaceOrPlus) {
    EXPECT_EQ(TryParseExact<int>("-12"), -12);
    EXPECT_EQ(ParseExact<float>("2.5"), 2.5f);
    // The spaces and the plus that `Parse` accepts are refused here.
    for (const char* text : {"", " 1", "1 ", "+1", "1x", "2147483648"}) EXPECT_FALSE(TryParseExact<int>(text)) << text;
    EXPECT_THROW(ParseExact<int>("+1"), Error);
}

}  // namespace
}  // namespace platform
