/*
 * Converts text between UTF-8 and other encodings, and bytes to base64, hex and MD5. Decoding and
 * encoding text replace what cannot be converted instead of failing, whereas malformed base64
 * throws. `SequenceLength` is the one judge of UTF-8 for repairing, validating and skipping.
 */
#include "platform/io/encodings.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include <iconv.h>
#include <openssl/evp.h>

#include "platform/base/scoped.h"

namespace platform {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The names must follow the order of `TextEncoding`, whose value is the index.
const char* NameOf(TextEncoding encoding) {
    constexpr std::array kNames = {"UTF-8", "UTF-16LE", "CP932", "GB18030", "CP437"};
    return At(kNames, static_cast<int>(encoding));
}

/// The length of the well-formed UTF-8 sequence at the start of a non-empty text, or 0.
size_t SequenceLength(std::string_view text) {
    const auto lead = static_cast<uint8_t>(text[0]);
    if (lead < 0x80) return 1;
    const size_t length = lead < 0xC0 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 0;
    if (length == 0 || length > text.size()) return 0;
    // Keeps the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, and the code grows
    // from 0x2 over 0x82 to 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (const char c : text.substr(1, length - 1)) {
        if ((c & 0xC0) != 0x80) return 0;
        code = code << 6 | (c & 0x3F);
    }
    // The smallest code that needs each length: C0 80 decodes to 0, below 0x80, and is refused as
    // overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    return code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0 : length;
}

std::string RepairUtf8(std::string_view text) {
    std::string repaired;
    while (!text.empty()) {
        const size_t length = SequenceLength(text);
        repaired += length ? text.substr(0, length) : kReplacementCharacter;
        // Moves on by one byte after a bad one, so a cut-off E2 82 yields two replacement
        // characters.
        text.remove_prefix(std::max<size_t>(length, 1));
    }
    return repaired;
}

// How much input one substitute stands for. A well-formed UTF-8 character that the target lacks is
// skipped whole; `min` covers a lone last byte of UTF-16.
size_t BadUnitLength(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return std::max<size_t>(SequenceLength(text), 1);
    return std::min<size_t>(encoding == TextEncoding::Utf16Le ? 2 : 1, text.size());
}

// The substitute is appended as it is, so it must already be in the target encoding.
std::string Convert(std::string_view text, TextEncoding from, TextEncoding to, std::string_view substitute) {
    const iconv_t converter = iconv_open(NameOf(to), NameOf(from));
    if (converter == reinterpret_cast<iconv_t>(-1)) throw Error("Cannot convert {} to {}", NameOf(from), NameOf(to));
    const ScopeExit closing([converter] { iconv_close(converter); });

    std::string converted;
    while (!text.empty()) {
        std::array<char, 1024> buffer;
        char *in = const_cast<char*>(text.data()), *out = buffer.data();
        size_t inLeft = text.size(), outLeft = buffer.size();
        // A full buffer is no error: E2BIG just leads to another round with the rest of the text.
        const bool isStuck = iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1) && errno != E2BIG;
        converted.append(buffer.data(), out);
        // Drops what was converted, so that the text now starts at the unit that failed.
        text.remove_prefix(text.size() - inLeft);
        if (isStuck) {
            converted += substitute;
            text.remove_prefix(BadUnitLength(text, from));
        }
    }
    return converted;
}

}  // namespace

std::string DecodeText(ByteView bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return RepairUtf8(AsText(bytes));
    return Convert(AsText(bytes), encoding, TextEncoding::Utf8,
                   encoding == TextEncoding::CodePage932 ? "?" : kReplacementCharacter);
}

Bytes EncodeText(std::string_view text, TextEncoding encoding) {
    // In UTF-16LE a question mark takes two bytes, the second of them zero.
    const std::string_view questionMark("?\0", encoding == TextEncoding::Utf16Le ? 2 : 1);
    const std::string encoded = Convert(text, TextEncoding::Utf8, encoding, questionMark);
    return {encoded.begin(), encoded.end()};
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const size_t length = SequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string ToBase64(ByteView bytes) {
    // Twice the size leaves room for the output, which is a third longer and must also fit an int.
    if (!std::in_range<int>(bytes.size() * 2)) throw Error("{} bytes are too many for base64", bytes.size());
    // Each started group of three gives four characters: 5 bytes give 8. `EVP_EncodeBlock` also
    // writes a zero after them, which falls on the string's own terminator.
    std::string text((bytes.size() + 2) / 3 * 4, '\0');
    EVP_EncodeBlock(reinterpret_cast<uint8_t*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    return text;
}

Bytes FromBase64(std::string_view text) {
    std::string digits(text);
    std::erase_if(digits, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    // Counts from the first '=' to the end, so a stray one in the middle makes the padding too
    // long or leaves another character last.
    const size_t padding = digits.size() - std::min(digits.find('='), digits.size());
    const bool isFramed = digits.size() % 4 == 0 && padding <= 2 && (padding == 0 || digits.back() == '=');

    Bytes bytes(digits.size() / 4 * 3);
    if (!isFramed || !std::in_range<int>(digits.size()) ||
        std::cmp_not_equal(EVP_DecodeBlock(bytes.data(), AsBytes(digits).data(), static_cast<int>(digits.size())),
                           bytes.size())) {
        throw Error("The text is not valid base64");
    }
    // `EVP_DecodeBlock` counts padding as zero bytes: "TWE=" decodes to three, of which two
    // remain.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

Bytes Md5(ByteView bytes) {
    Bytes digest(16);
    if (!EVP_Digest(bytes.data(), bytes.size(), digest.data(), nullptr, EVP_md5(), nullptr)) {
        throw Error("MD5 is not available");
    }
    return digest;
}

std::string ToHex(ByteView bytes) { return fmt::format("{:02x}", fmt::join(bytes, "")); }

}  // namespace platform
