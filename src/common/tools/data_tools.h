#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/prelude.h"
#include "platform/base/bytes.h"

/// Bytes, texts and digests, as the editor's stored data and its server exchange them.
namespace KuvoLab::DataTools {

/// The stored form of data: as it is.
inline Bytes Coding(Bytes bytes) { return bytes; }
inline Bytes Decoding(Bytes bytes) { return bytes; }

/// The middle eight bytes of the MD5 digest of the text's UTF-8 bytes, as 16 upper-case hexadecimal digits.
std::string GetMD5(std::string_view text);
/// Each of the 16 digest bytes in lower-case hexadecimal without a leading zero, joined: a byte below 16 gives one
/// digit, so the result may be shorter than 32 characters. Servers compare this form, so it is kept as it is.
std::string GetMD5(ByteView bytes);

/// UTF-8 both ways.
inline Bytes StringToBytes(std::string_view text) {
    const ByteView view = AsBytes(text);
    return {view.begin(), view.end()};
}
inline std::string BytesToString(ByteView bytes) { return std::string(AsText(bytes)); }

/// The values in the map's order.
template <class Map>
std::vector<typename Map::mapped_type> ParseDictToList(const Map& dict) {
    std::vector<typename Map::mapped_type> list;
    list.reserve(dict.size());
    for (const auto& [key, value] : dict) list.push_back(value);
    return list;
}

}  // namespace KuvoLab::DataTools
