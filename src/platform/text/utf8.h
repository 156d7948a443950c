#pragma once

#include <string>
#include <string_view>

namespace platform {

/// The characters of UTF-8 text. Bytes that form none give U+FFFD.
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(std::u32string_view characters);

}  // namespace platform
