/*
 * Turns an uncompressed bitmap into 32-bit colours whose first row is the picture's bottom line,
 * whichever way the file stores its rows. Decode drives the other readers in file order:
 * signature, file header, info header, palette, pixel rows. The two header readers share one
 * offset that each moves on, so they must run in that order, while the palette and the rows are
 * found from positions that the headers state. Each size is checked before memory is taken for it.
 */
#include "import/mmd/image/bitmap_loader.h"

#include "import/mmd/image/byte_array_reader.h"
#include "platform/io/files.h"

namespace Kuvo3 {
namespace {

// The file header's fields take 2 + 4 + 2 + 2 + 4 = 14 bytes.
constexpr size_t kFileHeaderSize = 14, kInfoHeaderSize = 40;

// Counts such as 2 pass here as well; ReadBmpBody turns them down once the palette has been read.
bool IsPaletted(int bitCount) { return bitCount <= 8; }

}  // namespace

std::optional<TextureImage> BitmapLoader::LoadFromFile(const std::filesystem::path& path, int maxSide) {
    // The read stays outside the try, so its own failure goes to the caller unchanged; only a
    // decoding error gains the path.
    const Bytes data = ReadFile(path);
    try {
        return Decode(data, maxSide);
    } catch (const Error& error) {
        throw Error("Bitmap {}: {}", path.string(), error.what());
    }
}

std::optional<TextureImage> BitmapLoader::Decode(ByteView data, int maxSide) {
    if (data.size() < 2) throw Error("A bitmap needs at least two bytes, and this has {}", data.size());
    if (data[0] != 'B' || data[1] != 'M') return std::nullopt;

    size_t offset = 0;
    const BmpHeader header = ReadBmpHeader(data, offset);
    // A second offset peeks at the info header's length and leaves the first at 14, where
    // ReadBmpInfo has to start.
    size_t sizeAt = kFileHeaderSize;
    if (ByteArrayReader::ReadUInt(data, sizeAt) == 12) return std::nullopt;
    const BmpInfo info = ReadBmpInfo(data, offset);
    if (info.BiCompression != 0) {
        LogWarning("not support compressed bitmap {}", info.BiCompression);
        return std::nullopt;
    }

    const int bitCount = info.BiBitCount;
    std::vector<Color32> palette;
    if (IsPaletted(bitCount)) {
        // The palette follows the info header, whose length the file states: newer headers are longer than 40.
        size_t paletteAt = kFileHeaderSize + info.BiSize;
        palette = ReadBmpPallete(data, paletteAt, GetPalletteColorCount(info.BiClrUsed, bitCount));
    }
    // Widened before abs, since the lowest 32-bit height has no positive counterpart in 32 bits.
    const int64_t height = std::abs(int64_t{info.BiHeight});
    // This also turns down a negative width, and it must come before the height is narrowed to int
    // and the body's size is worked out.
    CheckTextureSize(info.BiWidth, height, maxSide, "A bitmap");
    std::optional<std::vector<Color32>> pixels = ReadBmpBody(
        data, header.BfOffBits, info.BiWidth, static_cast<int>(height), bitCount, info.BiHeight >= 0, palette);
    if (!pixels) return std::nullopt;
    return TextureImage(info.BiWidth, static_cast<int>(height), std::move(*pixels));
}

BitmapLoader::BmpHeader BitmapLoader::ReadBmpHeader(ByteView data, size_t& offset) {
    BmpHeader header;
    header.BfType = ByteArrayReader::ReadUShort(data, offset);
    header.BfSize = ByteArrayReader::ReadUInt(data, offset);
    header.BfReserved1 = ByteArrayReader::ReadUShort(data, offset);
    header.BfReserved2 = ByteArrayReader::ReadUShort(data, offset);
    header.BfOffBits = ByteArrayReader::ReadUInt(data, offset);
    return header;
}

// Moves the offset by 40 bytes whatever BiSize says, so any extra fields of a longer header stay
// unread.
BitmapLoader::BmpInfo BitmapLoader::ReadBmpInfo(ByteView data, size_t& offset) {
    BmpInfo info;
    info.BiSize = ByteArrayReader::ReadUInt(data, offset);
    info.BiWidth = ByteArrayReader::ReadInt(data, offset);
    info.BiHeight = ByteArrayReader::ReadInt(data, offset);
    info.BiPlanes = ByteArrayReader::ReadUShort(data, offset);
    info.BiBitCount = ByteArrayReader::ReadUShort(data, offset);
    info.BiCompression = ByteArrayReader::ReadUInt(data, offset);
    info.BiSizeImage = ByteArrayReader::ReadUInt(data, offset);
    info.BiXPelsPerMeter = ByteArrayReader::ReadUInt(data, offset);
    info.BiYPelsPerMeter = ByteArrayReader::ReadUInt(data, offset);
    info.BiClrUsed = ByteArrayReader::ReadUInt(data, offset);
    info.BiClrImportant = ByteArrayReader::ReadUInt(data, offset);
    static_assert(kInfoHeaderSize == 40);
    return info;
}

std::vector<Color32> BitmapLoader::ReadBmpPallete(ByteView data, size_t& offset, int64_t count) {
    // The offset is tested first so that the subtraction cannot wrap. Dividing the remaining bytes
    // by 4 avoids a product, and a huge count from the file is refused before the vector is made.
    if (count < 0 || offset > data.size() || count > static_cast<int64_t>((data.size() - offset) / 4)) {
        throw Error("A palette of {} colours at byte {} does not fit in {} bytes", count, offset, data.size());
    }
    std::vector<Color32> palette(static_cast<size_t>(count));
    for (Color32& color : palette) {
        const ByteView entry = ByteArrayReader::Take(data, offset, 4);
        color = {entry[2], entry[1], entry[0], 255};
    }
    return palette;
}

std::optional<std::vector<Color32>> BitmapLoader::ReadBmpBody(ByteView data, size_t offset, int width, int height,
                                                              int bitCount, bool isBottomUp,
                                                              std::span<const Color32> palette) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return std::nullopt;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // * 4 = 16 bytes, of which 15 hold pixels.
    const size_t stride = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    // The whole body must be there before a single pixel is made.
    ByteArrayReader::At(data, offset, stride * height);

    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r) {
        // A file stored from the top is turned over here: with a height of 3, output row 0 takes
        // file row 2.
        const int fileRow = isBottomUp ? r : height - 1 - r;
        const ByteView row = data.subspan(offset + stride * fileRow, stride);
        Color32* out = &pixels[static_cast<size_t>(r) * width];
        for (int x = 0; x < width; ++x) {
            switch (bitCount) {
                // The leftmost pixel is the highest bit: x = 10 tests 0x20 in byte 1.
                case 1: out[x] = At(palette, (row[x / 8] & (0x80 >> (x & 7))) ? 1 : 0); break;
                // The high half of a byte comes first: 0x3A gives index 3, then 10.
                case 4: out[x] = At(palette, x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F); break;
                case 8: out[x] = At(palette, row[x]); break;
                case 24: out[x] = {row[3 * x + 2], row[3 * x + 1], row[3 * x], 255}; break;
                // The fourth byte is ignored, and the pixel is made opaque.
                default: out[x] = {row[4 * x + 2], row[4 * x + 1], row[4 * x], 255}; break;
            }
        }
    }
    return pixels;
}

}  // namespace Kuvo3
