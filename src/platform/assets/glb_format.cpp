/*
 * Cuts the JSON chunk out of a GLB file, or puts another in its place, working on the raw bytes.
 * Both functions start with `HeaderOf`, whose checks of the stated lengths keep their slicing
 * within the file.
 */
#include "platform/assets/glb_format.h"

#include <bit>
#include <cstring>

namespace platform::glb_format {
namespace {

static_assert(std::endian::native == std::endian::little, "Buffers are copied as they lie in memory");

struct ChunkHeader {
    uint32_t length, magic;
};

// Mirrors the first 20 bytes of a file: 12 of file header, then 8 of the JSON chunk's header.
struct Header {
    uint32_t magic, version, fileLength;
    ChunkHeader json;
};

Header HeaderOf(ByteView glb) {
    Header header;
    if (glb.size() < sizeof header || !AsText(glb).starts_with("glTF")) throw Error("it is no GLB file");
    std::memcpy(&header, glb.data(), sizeof header);
    // The size test above keeps this subtraction from wrapping round.
    if (header.fileLength != glb.size() || header.json.length > glb.size() - sizeof header) {
        throw Error("its length is not the stated one");
    }
    if (const ByteView rest = glb.subspan(sizeof header + header.json.length); !rest.empty()) {
        // Zeroed because fewer than 8 bytes may be left. With 4 left, the sum below is at least 8
        // and the file is refused.
        ChunkHeader buffer{};
        std::memcpy(&buffer, rest.data(), std::min(rest.size(), sizeof buffer));
        if (sizeof buffer + buffer.length != rest.size()) throw Error("its buffer's length is not the stated one");
    }
    return header;
}

}  // namespace

std::string_view JsonChunkOf(ByteView glb) {
    const Header header = HeaderOf(glb);
    return AsText(glb).substr(sizeof header, header.json.length);
}

Bytes WithJsonChunk(ByteView glb, const Json& json) {
    Header header = HeaderOf(glb);
    const ByteView rest = glb.subspan(sizeof header + header.json.length);
    std::string text = ToText(json);
    // GLB chunks are padded to multiples of four, JSON with spaces: 13 characters become 16.
    text.resize((text.size() + 3) / 4 * 4, ' ');

    Bytes result(sizeof header + text.size() + rest.size());
    header.json.length = static_cast<uint32_t>(text.size());
    header.fileLength = static_cast<uint32_t>(result.size());
    std::memcpy(result.data(), &header, sizeof header);
    // The inner copy writes the JSON and returns its end, where the buffer chunk follows
    // unchanged.
    std::ranges::copy(rest, std::ranges::copy(text, result.begin() + sizeof header).out);
    return result;
}

}  // namespace platform::glb_format
