#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a person types into a field, read the same way on every page: how long a name is, in the characters that a
// field's limit counts, and the number a value field holds.

namespace KuvoLab {

/// The characters of UTF-8 text, not its bytes: each byte that does not continue a sequence starts one.
size_t CharacterCount(std::string_view text);

/// The last `count` characters of UTF-8 text, never a piece of one; all of it when it has no more than that.
std::string LastCharacters(std::string_view text, size_t count);

/// The longest start of UTF-8 text that fits in `bytes` bytes without cutting a character: for a line of a fixed width
/// in bytes.
std::string_view FirstWholeCharacters(std::string_view text, size_t bytes);

/// The finite decimal number that the whole text is, apart from white space around it and a leading "+", whatever
/// the locale. Nothing for "", "-", "nan", "inf", "1,5", trailing text or a number beyond a float's range.
std::optional<float> ReadNumber(std::string_view text);

}  // namespace KuvoLab
