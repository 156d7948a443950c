#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// The characters of UTF-8 text. Bytes that form none give U+FFFD.
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(std::u32string_view characters);

/// The characters of UTF-8 text, not its bytes: each byte that does not continue a sequence starts one.
size_t CharacterCount(std::string_view text);

/// The last `count` characters of UTF-8 text, never a piece of one; all of it when it has no more than that.
std::string LastCharacters(std::string_view text, size_t count);

/// The longest start of UTF-8 text that fits in `bytes` bytes without cutting a character: for a line of a fixed width
/// in bytes.
std::string_view FirstWholeCharacters(std::string_view text, size_t bytes);

}  // namespace platform
