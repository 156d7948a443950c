#pragma once

#include <sstream>
#include <string>

namespace Kuvo3 {

/// The bytes that "0A 03 FF" spells.
inline std::string Hex(const std::string& text) {
    std::istringstream in(text);
    std::string bytes;
    for (int byte; in >> std::hex >> byte;) bytes.push_back(static_cast<char>(byte));
    return bytes;
}

}  // namespace Kuvo3
