/*
 * Take does the bounds check that the integer reads here depend on, and CheckTextureSize holds a
 * picture's sides and pixel count to their limits.
 */
#include "import/mmd/image/byte_array_reader.h"

namespace Kuvo3 {

ByteView ByteArrayReader::Take(ByteView data, size_t& offset, size_t count) {
    // Comparing the count with what is left, instead of adding it to the offset, keeps a huge
    // count from wrapping past the check. A failed read leaves the offset unmoved.
    if (offset > data.size() || count > data.size() - offset) {
        throw Error("The data ends at byte {}, before the {} bytes at {}", data.size(), count, offset);
    }
    const ByteView taken = data.subspan(offset, count);
    offset += count;
    return taken;
}

uint32_t ByteArrayReader::ReadUInt(ByteView data, size_t& offset) {
    const ByteView b = Take(data, offset, 4);
    // The top byte is widened first, because from 0x80 up it would shift into an int's sign bit.
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

uint16_t ByteArrayReader::ReadUShort(ByteView data, size_t& offset) {
    const ByteView b = Take(data, offset, 2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

void CheckTextureSize(int64_t width, int64_t height, int maxSide, std::string_view what) {
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        throw Error("{} cannot be {} by {} pixels: a side must be 1 to {}", what, width, height, maxSide);
    }
    // A picture of 16384 by 4096 just passes; 16384 by 16384 does not.
    if (width * height > kMostPicturePixels) {
        throw Error("{} of {} by {} pixels has more pixels than the {} that a picture may have", what, width, height,
                    kMostPicturePixels);
    }
}

}  // namespace Kuvo3
