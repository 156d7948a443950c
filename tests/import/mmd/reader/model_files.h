#pragma once

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/io/encodings.h"

// Builders of the small model files that the reader tests read, written from the file formats' layouts.

namespace Kuvo3::test {

using platform::Bytes;

struct FileBuilder {
    Bytes bytes;

    FileBuilder& U8(int v) { return Raw({static_cast<uint8_t>(v)}); }
    FileBuilder& U16(int v) { return Raw({static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); }
    FileBuilder& I32(int64_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    FileBuilder& F32(float v) { return I32(std::bit_cast<uint32_t>(v)); }
    FileBuilder& Floats(std::initializer_list<float> values) {
        for (float v : values) F32(v);
        return *this;
    }
    FileBuilder& Raw(std::initializer_list<uint8_t> values) {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    FileBuilder& Ascii(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    /// A PMX text: its length in bytes, then UTF-8.
    FileBuilder& Text(std::string_view text) { return I32(static_cast<int64_t>(text.size())).Ascii(text); }
    /// A fixed field of Shift-JIS, padded with NULs.
    FileBuilder& Fixed(std::string_view text, size_t size) {
        Bytes encoded = platform::EncodeText(text, platform::TextEncoding::CodePage932);
        encoded.resize(size, 0);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        return *this;
    }
};

/// The header and global settings of a PMX file whose texts are UTF-8 and whose indexes are all `indexSize` wide.
inline FileBuilder PmxHeader(int indexSize = 1, float version = 2.0f, int settings = 8) {
    FileBuilder file;
    file.Ascii("PMX ").F32(version).U8(settings).U8(1).U8(0);
    for (int i = 0; i < 6; ++i) file.U8(indexSize);
    file.Text("Box").Text("Box en").Text("A comment").Text("");
    return file;
}

}  // namespace Kuvo3::test
