#pragma once

#include <bit>
#include <cstring>
#include <numbers>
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
    /// A PMX text: its length in bytes, then the text in `encoding`.
    FileBuilder& Text(std::string_view text, platform::TextEncoding encoding = platform::TextEncoding::Utf8) {
        const Bytes encoded = encoding == platform::TextEncoding::Utf8 ? Bytes(text.begin(), text.end())
                                                                       : platform::EncodeText(text, encoding);
        I32(static_cast<int64_t>(encoded.size()));
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
        return *this;
    }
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

/// A small model with something of every section: four vertices of the four kinds of skinning, two materials on
/// one texture, three bones, three morphs, a display frame, a rigid body and a joint.
inline Bytes SmallPmx() {
    FileBuilder f = PmxHeader();
    f.I32(4);
    f.Floats({1, 2, 3, 0, 1, 0, 0.5f, 0.25f}).U8(0).U8(0).F32(1);
    f.Floats({0, 0, 0, 0, 1, 0, 0, 0}).U8(1).U8(0).U8(1).F32(0.0000005f).F32(0.5f);
    f.Floats({0, 0, 0, 0, 1, 0, 0, 0}).U8(2).Raw({0, 1, 0, 0}).Floats({1, 0, 0, 0}).F32(1);
    f.Floats({0, 0, 0, 0, 1, 0, 0, 0}).U8(3).U8(0).U8(1).F32(0.5f).Floats({0, 0, 0, 1, 1, 1, 2, 2, 2}).F32(1);
    f.I32(6).Raw({0, 1, 2, 3, 2, 200});
    f.I32(2).Text("tex/skin.png").Text("sphere.spa");
    // Materials.
    f.I32(2);
    f.Text("skin").Text("").Floats({1, 0.5f, 0.25f, 0.75f, 0.1f, 0.2f, 0.3f, 5, 0.4f, 0.5f, 0.6f}).U8(0b10001);
    f.Floats({0, 0, 0, 1, 1.5f}).U8(0).U8(1).U8(2).U8(1).U8(3).Text("note").I32(3);
    f.Text("cloth").Text("").Floats({1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0}).U8(0);
    f.Floats({0, 0, 0, 1, 1}).U8(0).U8(0xFF).U8(0).U8(0).U8(0xFF).Text("").I32(3);
    // Bones.
    f.I32(3);
    f.Text("root").Text("").Floats({0, 0, 0}).U8(0xFF).I32(0).U16(11).U8(1);
    f.Text("arm").Text("").Floats({1, 0, 0}).U8(0).I32(1).U16(2 | 4 | 32 | 256 | 1024 | 2048 | 8192);
    f.Floats({1, 0, 0}).U8(0).F32(0.5f).Floats({1, 0, 0}).Floats({1, 0, 0, 0, 0, 1}).I32(7);
    f.U8(2).I32(10).F32(0.5f).I32(1).U8(0).U8(1).Floats({-1, 0, 0, 1, 0, 0});
    f.Text("tip").Text("").Floats({2, 0, 0}).U8(3).I32(0).U16(0).Floats({0, 0, 0});
    // Morphs.
    f.I32(3);
    f.Text("smile").Text("").U8(3).U8(1).I32(1).U8(1).Floats({1, 0, 0});
    f.Text("group").Text("").U8(4).U8(0).I32(1).U8(0).F32(0.5f);
    f.Text("tint").Text("").U8(4).U8(8).I32(2);
    for (int target : {0xFF, 0}) {
        f.U8(target).U8(1).Floats({1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
        f.Floats({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    f.I32(1).Text("Root").Text("").U8(1).I32(2).U8(0).U8(0).U8(1).U8(0);
    f.I32(1).Text("body").Text("").U8(0xFF).U8(2).U16(0xFFFE).U8(1).Floats({1, 2, 3, 1, 2, 3});
    f.Floats({std::numbers::pi_v<float>, 0, 0, 1, 0.5f, 0.5f, 0, 0.5f}).U8(1);
    f.I32(1).Text("j").Text("").U8(0).U8(0).U8(0xFF);
    for (int i = 0; i < 8; ++i) f.Floats({0, 0, 0});
    f.Ascii("trailing bytes are ignored");
    return f.bytes;
}

/// The sections that every file has: three vertices, three materials, six bones, two IK chains on one goal and a
/// base face with one other face. `displayFaces` entries of the face display list and `groupNames` bone groups
/// follow; either count may be more than a signed byte can hold.
inline FileBuilder PmdBody(int groupNames = 1, int displayFaces = 1) {
    FileBuilder f;
    f.Ascii("Pmd").F32(1.0f).Fixed("モデル", 20).Fixed("", 256);
    f.I32(3);
    f.Floats({1, 2, 3, 0, 1, 0, 0, 0}).U16(0).U16(1).U8(100).U8(1);
    f.Floats({0, 0, 0, 0, 1, 0, 0, 0}).U16(0).U16(1).U8(50).U8(0);
    f.Floats({0, 0, 0, 0, 1, 0, 0, 0}).U16(1).U16(2).U8(0).U8(0);
    f.I32(3).U16(0).U16(1).U16(2);
    // Materials: diffuse, power, specular, ambient, toon number, edge, index count, texture names.
    f.I32(3);
    f.Floats({1, 1, 1, 0.5f, 5, 0, 0, 0, 0, 0, 0}).U8(3).U8(1).I32(3).Fixed("a.png*b.spa", 20);
    f.Floats({1, 1, 1, 1, 5, 0, 0, 0, 0, 0, 0}).U8(255).U8(0).I32(0).Fixed("s.SPH", 20);
    f.Floats({1, 1, 1, 0.99995f, 5, 0, 0, 0, 0, 0, 0}).U8(2).U8(0).I32(0).Fixed("*", 20);
    // Bones: name, parent, tail, type, extra number, position.
    struct Record {
        const char* name;
        int parent, tail, type, extra;
        float x, y, z;
    };
    const Record bones[] = {
        {"センター", 65535, 1, 1, 0, 0, 1, 0}, {"左ひざ", 0, 2, 0, 0, 0, 0.5f, 0}, {"effect", 1, 5, 5, 1, 0, 0.2f, 0},
        {"IK", 0, 0, 2, 0, 0, 0, 0.1f},        {"follow", 4, 2, 9, 50, 0, 1, 0},   {"twist", 2, 1, 8, 0, 1, 0.2f, 0},
    };
    f.U16(6);
    for (const Record& b : bones)
        f.Fixed(b.name, 20).U16(b.parent).U16(b.tail).U8(b.type).U16(b.extra).Floats({b.x, b.y, b.z});
    // IK chains on bone 3: the second in the file has the lower first link, so it comes first.
    f.U16(2);
    f.U16(3).U16(5).U8(1).U16(10).F32(0.5f).U16(2);
    f.U16(3).U16(2).U8(1).U16(20).F32(0.25f).U16(1);
    // Faces: the base names vertices 0 and 2; "smile" names position 1 of the base.
    f.U16(2);
    f.Fixed("base", 20).I32(2).U8(0).I32(0).Floats({0, 0, 0}).I32(2).Floats({0, 0, 0});
    f.Fixed("smile", 20).I32(1).U8(3).I32(1).Floats({1, 0, 0});
    f.U8(displayFaces);
    for (int i = 0; i < displayFaces; ++i) f.U16(1);
    f.U8(groupNames);
    for (int i = 0; i < groupNames; ++i) f.Fixed("group", 50);
    f.I32(1).U16(0).U8(1);
    return f;
}

}  // namespace Kuvo3::test
