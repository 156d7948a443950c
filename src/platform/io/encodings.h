#pragma once

#include <string>

#include "platform/base/bytes.h"

// Text and bytes in the forms that files and servers use. Any thread may call these.

namespace platform {

enum class TextEncoding { Utf8, Utf16Le, CodePage932, Gb18030, CodePage437 };

/// The text as valid UTF-8. What does not decode becomes "?" in code page 932 (Shift-JIS) and U+FFFD in the others.
/// NUL characters are kept.
std::string DecodeText(ByteView bytes, TextEncoding encoding);

/// UTF-8 text in another encoding. A character that the encoding lacks becomes "?".
Bytes EncodeText(std::string_view text, TextEncoding encoding);

/// False for cut or overlong sequences, surrogates and values beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);

/// The standard alphabet, padded, on one line.
std::string ToBase64(ByteView bytes);

/// Skips white space, and throws for anything else that is not padded base64.
Bytes FromBase64(std::string_view text);

/// The 16 bytes of the MD5 digest. For noticing changed files, not for security.
Bytes Md5(ByteView bytes);

/// Two lower-case digits for each byte.
std::string ToHex(ByteView bytes);

}  // namespace platform
