/*
 * Checks text decoding, UTF-8 validation, Base64 and MD5 against fixed tables of bytes and
 * results, with broken input among them.
 */
#include "platform/io/encodings.h"

#include "support/fails_with.h"

namespace platform {
namespace {

using namespace std::literals;
using enum TextEncoding;

TEST(Encodings, DecodesAndMarksWhatIsBroken) {
    // Literals with a NUL inside carry sv, as a plain one would end there. Broken bytes become ?
    // in CodePage932 and the replacement character in the Unicode encodings, and decoding goes on:
    // a lone surrogate does not swallow the A after it.
    const std::tuple<TextEncoding, std::string_view, std::string_view> cases[] = {
        {CodePage932, "\x83\x5A\x83\x93\x83\x5E\x81\x5B\\\0x"sv, "センター\\\0x"sv},
        {CodePage932, "\x8D\xB6\x98", "左?"},  // A name cut in the middle of a character.
        {CodePage932, "\x81 x", "? x"},
        {Gb18030, "\xC4\xA3\xD0\xCD", "模型"},
        {Utf16Le, "A\0\x3D\xD8\x00\xDE"sv, "A😀"},
        {Utf16Le,
         "\x3D\xD8"
         "A\0B"sv,
         "�A�"},
        {Utf8, "é\xFFz", "é�z"},
    };
    for (const auto& [encoding, bytes, text] : cases) EXPECT_EQ(DecodeText(AsBytes(bytes), encoding), text);

    std::string longText;
    for (int i = 0; i < 2000; ++i) longText += "左x";
    // CodePage932 has no code for the last character, so it comes back as ? while the 6000 bytes
    // before it survive the round trip.
    EXPECT_EQ(DecodeText(EncodeText(longText + "😀", CodePage932), CodePage932), longText + "?");
}

TEST(Encodings, RefusesMalformedUtf8) {
    EXPECT_TRUE(IsValidUtf8("aé模😀"));
    // In order: a stray continuation byte, an overlong slash, a cut character, a surrogate and a
    // value above U+10FFFF.
    for (const char* text : {"\x80", "\xC0\xAF", "\xE6\xA8", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_FALSE(IsValidUtf8(text));
    }
}

TEST(Encodings, Base64AndMd5GiveTheStandardValues) {
    // The bytes FB FF FE split into the values 62, 63, 63, 62, which covers both symbols beyond
    // the letters and digits.
    for (const auto& [plain, coded] :
         {std::pair{""sv, ""sv}, {"f", "Zg=="}, {"fo", "Zm8="}, {"\xFB\xFF\xFE", "+//+"}}) {
        EXPECT_EQ(ToBase64(AsBytes(plain)), coded);
        EXPECT_EQ(AsText(FromBase64(coded)), plain);
    }
    EXPECT_EQ(AsText(FromBase64("Zm9v\r\nYg==")), "foob");
    for (const char* text : {"Zg", "Z===", "Zg=a", "Zg==Zg==", "Z!g="}) EXPECT_THROW(FromBase64(text), Error) << text;
    EXPECT_EQ(ToHex(Md5(AsBytes("abc"))), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
}  // namespace platform
