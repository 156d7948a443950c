#pragma once

#include <cstdint>

#include "core/prelude.h"
#include "platform/base/bytes.h"

namespace Kuvo3 {

/// Little-endian reads from a file held in memory, at an offset that each read moves on. A read that would run past
/// the end of the data throws, so a truncated or forged file never makes a reader look outside it.
struct ByteArrayReader {
    static int32_t ReadInt(ByteView data, size_t& offset) { return static_cast<int32_t>(ReadUInt(data, offset)); }
    static uint32_t ReadUInt(ByteView data, size_t& offset);
    static int16_t ReadShort(ByteView data, size_t& offset) { return static_cast<int16_t>(ReadUShort(data, offset)); }
    static uint16_t ReadUShort(ByteView data, size_t& offset);
    static uint8_t ReadByte(ByteView data, size_t& offset) { return Take(data, offset, 1)[0]; }

    /// The next `count` bytes.
    static ByteView Take(ByteView data, size_t& offset, size_t count);
    /// The `count` bytes at `offset`, which stays where it is.
    static ByteView At(ByteView data, size_t offset, size_t count) { return Take(data, offset, count); }
};

/// The most pixels that a model's picture may have. These readers hold the whole picture before it is shrunk, so a
/// few bytes of runs could otherwise ask for gigabytes; the engine's own decoder holds no more of any picture whole.
inline constexpr int64_t kMostPicturePixels = int64_t{8192} * 8192;

/// Throws unless a picture of that size fits the textures the renderer can make: both sides from 1 to `maxSide`, and
/// no more than `kMostPicturePixels` in all.
void CheckTextureSize(int64_t width, int64_t height, int maxSide, std::string_view what);

}  // namespace Kuvo3
