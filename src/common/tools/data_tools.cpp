/*
 * Writes MD5 digests as hexadecimal text, in two forms that are not interchangeable.
 */
#include "common/tools/data_tools.h"

#include "platform/io/encodings.h"

namespace KuvoLab::DataTools {

std::string GetMD5(std::string_view text) {
    const Bytes digest = Md5(AsBytes(text));
    std::string hex;
    for (size_t i = 4; i < 12; ++i) hex += fmt::format("{:02X}", digest[i]);
    return hex;
}

std::string GetMD5(ByteView bytes) {
    std::string hex;
    // Byte 0x0A becomes "a" here, but "0A" in the overload above.
    for (const uint8_t byte : Md5(bytes)) hex += fmt::format("{:x}", byte);
    return hex;
}

}  // namespace KuvoLab::DataTools
