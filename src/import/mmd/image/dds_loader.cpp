/*
 * Decodes one mipmap level of a DDS surface into packed 32-bit pixels, with the channels placed by
 * the shifts in the caller's DdsOrder. DdsRead first reduces the header to a single type number,
 * which selects the decoder and also gives the level's size in bytes. It then walks past the
 * larger levels and hands over either to the block decoder or to the per-pixel one. Rows keep the
 * order they have in the file. Each path checks that the whole level is present before it
 * allocates pixels.
 */
#include "import/mmd/image/dds_loader.h"

#include "import/mmd/image/byte_array_reader.h"

namespace Kuvo3 {
namespace {

using Reader = ByteArrayReader;
// The 4 bytes of the signature and the 124 of the header come first.
constexpr size_t kLevelZeroAt = 128;

template <size_t N>
constexpr std::array<uint8_t, N> WideningTable() {
    std::array<uint8_t, N> table{};
    // Adding half the divisor rounds to the nearest value, and the ends map exactly to 0 and 255.
    // With 32 entries, 1 becomes (255 + 15) / 31 = 8.
    for (size_t i = 0; i < N; ++i) table[i] = static_cast<uint8_t>((i * 255 + (N - 1) / 2) / (N - 1));
    return table;
}

uint32_t HeaderValue(ByteView buffer, size_t offset) { return Reader::ReadUInt(buffer, offset); }

// Nothing is masked here, so each channel must already be 0 to 255 or it would spill into its
// neighbours.
uint32_t Pack(DdsLoader::DdsOrder order, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return a << order.AlphaShift | r << order.RedShift | g << order.GreenShift | b << order.BlueShift;
}

struct Rgb {
    int r, g, b;
};

// Red is the top 5 bits, green the middle 6 and blue the low 5, so 0xF800 is pure red.
Rgb Expand(uint16_t c) {
    return {DdsLoader::Bit5[c >> 11], DdsLoader::Bit6[(c >> 5) & 0x3F], DdsLoader::Bit5[c & 0x1F]};
}

// The range test works because DdsGetFourCc puts the last character in the lowest byte, which
// makes these codes neighbouring numbers.
bool IsBlockType(uint32_t type) { return type >= DdsLoader::Dxt1 && type <= DdsLoader::Dxt5; }

int BlockBytes(uint32_t type) { return type == DdsLoader::Dxt1 ? 8 : 16; }

// Blocks at the edges are stored whole, so a 5 by 5 Dxt1 level has 2 * 2 blocks and 32 bytes, and
// a 1 by 1 level still takes a full block. For uncompressed types the low 16 bits of the type are
// the bytes per pixel.
int64_t LevelBytes(uint32_t type, int64_t w, int64_t h) {
    if (IsBlockType(type)) return ((w + 3) / 4) * ((h + 3) / 4) * BlockBytes(type);
    return (type & 0xFFFF) * w * h;
}

/// One 4 by 4 block: its alpha per texel comes from `alphaOf`, its colours from the 8 bytes at `colorAt`.
template <class AlphaOf>
void DecodeBlock(ByteView block, size_t colorAt, AlphaOf alphaOf, bool isDxt1, DdsLoader::DdsOrder order,
                 uint32_t texels[16]) {
    // Two little-endian 16-bit end colours, followed by one byte of 2-bit indexes for each row.
    const auto c0 = static_cast<uint16_t>(block[colorAt] | block[colorAt + 1] << 8);
    const auto c1 = static_cast<uint16_t>(block[colorAt + 2] | block[colorAt + 3] << 8);
    for (int y = 0; y < 4; ++y) {
        const uint8_t indexes = block[colorAt + 4 + y];
        for (int x = 0; x < 4; ++x) {
            // The leftmost texel has the lowest bits: 0xE4 gives the indexes 0, 1, 2, 3.
            const int t = (indexes >> (2 * x)) & 3;
            texels[4 * y + x] = DdsLoader::DdsGetDxtColor(c0, c1, alphaOf(4 * y + x), t, order, isDxt1);
        }
    }
}

std::vector<uint32_t> DecodeBlocks(uint32_t type, int w, int h, size_t offset, ByteView buffer,
                                   DdsLoader::DdsOrder order) {
    const int blockBytes = BlockBytes(type);
    // One check covers the level, so the block views below stay inside it.
    const ByteView level = Reader::At(buffer, offset, static_cast<size_t>(LevelBytes(type, w, h)));
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    uint32_t texels[16];
    size_t at = 0;
    for (int i = 0; i < (h + 3) / 4; ++i) {
        for (int j = 0; j < (w + 3) / 4; ++j, at += blockBytes) {
            const ByteView block = level.subspan(at, blockBytes);
            if (type == DdsLoader::Dxt1) {
                DecodeBlock(
                    block, 0, [](int) { return 255; }, true, order, texels);
            } else if (type == DdsLoader::Dxt2 || type == DdsLoader::Dxt3) {
                // Each texel has 4 bits of alpha, low half of the byte first; times 17 spreads 0
                // to 15 over 0 to 255.
                const auto alpha = [&](int k) { return ((block[k / 2] >> (4 * (k % 2))) & 0xF) * 17; };
                DecodeBlock(block, 8, alpha, false, order, texels);
            } else {
                // Bytes 2 to 7 hold sixteen 3-bit indexes. They are joined into one number because
                // an index can cross a byte boundary: texel 2 uses bits 6 to 8.
                uint64_t bits = 0;
                for (int b = 0; b < 6; ++b) bits |= uint64_t{block[2 + b]} << (8 * b);
                const auto alpha = [&](int k) {
                    return DdsLoader::DdsGetDxt5Alpha(block[0], block[1], static_cast<int>((bits >> (3 * k)) & 7));
                };
                DecodeBlock(block, 8, alpha, false, order, texels);
            }
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    // Blocks on the right and bottom edges may reach outside the picture. With a
                    // width of 5, the second block covers columns 4 to 7 and only column 4 is
                    // kept.
                    const int px = 4 * j + x, py = 4 * i + y;
                    if (px < w && py < h) pixels[static_cast<size_t>(py) * w + px] = texels[4 * y + x];
                }
            }
        }
    }
    return pixels;
}

/// One row of the table of uncompressed layouts: the channels of the little-endian value of one pixel.
uint32_t DecodeUncompressed(uint32_t type, ByteView p, DdsLoader::DdsOrder order) {
    // Only 16-bit pixels go through this value; the 24-bit and 32-bit layouts pick their bytes
    // directly.
    const uint32_t v = p.size() == 2 ? p[0] | p[1] << 8 : 0;
    const auto& b5 = DdsLoader::Bit5;
    switch (type) {
        case DdsLoader::A1R5G5B5:
            return Pack(order, b5[(v >> 10) & 0x1F], b5[(v >> 5) & 0x1F], b5[v & 0x1F], v & 0x8000 ? 255 : 0);
        case DdsLoader::X1R5G5B5: return Pack(order, b5[(v >> 10) & 0x1F], b5[(v >> 5) & 0x1F], b5[v & 0x1F], 255);
        case DdsLoader::A4R4G4B4:
            return Pack(order, ((v >> 8) & 0xF) * 17, ((v >> 4) & 0xF) * 17, (v & 0xF) * 17, (v >> 12) * 17);
        case DdsLoader::X4R4G4B4: return Pack(order, ((v >> 8) & 0xF) * 17, ((v >> 4) & 0xF) * 17, (v & 0xF) * 17, 255);
        case DdsLoader::R5G6B5: return Pack(order, b5[v >> 11], DdsLoader::Bit6[(v >> 5) & 0x3F], b5[v & 0x1F], 255);
        // Layout names run from the highest bits down, so in the file the bytes come in the
        // opposite order: blue, green, red.
        case DdsLoader::R8G8B8: return Pack(order, p[2], p[1], p[0], 255);
        case DdsLoader::A8B8G8R8: return Pack(order, p[0], p[1], p[2], p[3]);
        case DdsLoader::X8B8G8R8: return Pack(order, p[0], p[1], p[2], 255);
        case DdsLoader::A8R8G8B8: return Pack(order, p[2], p[1], p[0], p[3]);
        default: return Pack(order, p[2], p[1], p[0], 255);  // X8R8G8B8
    }
}

}  // namespace

const std::array<uint8_t, 32> DdsLoader::Bit5 = WideningTable<32>();
const std::array<uint8_t, 64> DdsLoader::Bit6 = WideningTable<64>();

// Offsets count from the start of the file, signature included. A height or width too large for an
// int turns negative here, and CheckTextureSize then refuses it.
int DdsLoader::DdsGetHeight(ByteView buffer) { return static_cast<int>(HeaderValue(buffer, 12)); }
int DdsLoader::DdsGetWidth(ByteView buffer) { return static_cast<int>(HeaderValue(buffer, 16)); }
int DdsLoader::DdsGetMipmap(ByteView buffer) { return static_cast<int>(HeaderValue(buffer, 28)); }
uint32_t DdsLoader::DdsGetPixelFormatFlags(ByteView buffer) { return HeaderValue(buffer, 80); }
uint32_t DdsLoader::DdsGetFourCc(ByteView buffer) {
    // Unlike the other fields, this is read with the first byte highest, so "DXT1" becomes
    // 0x44585431.
    const ByteView b = Reader::At(buffer, 84, 4);
    return static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}
uint32_t DdsLoader::DdsGetBitCount(ByteView buffer) { return HeaderValue(buffer, 88); }
uint32_t DdsLoader::DdsGetRedMask(ByteView buffer) { return HeaderValue(buffer, 92); }
uint32_t DdsLoader::DdsGetGreenMask(ByteView buffer) { return HeaderValue(buffer, 96); }
uint32_t DdsLoader::DdsGetBlueMask(ByteView buffer) { return HeaderValue(buffer, 100); }
uint32_t DdsLoader::DdsGetAlphaMask(ByteView buffer) { return HeaderValue(buffer, 104); }

// Flag 0x4 marks a four-character code, which is returned as it stands, known or not; flag 0x40
// marks plain colour masks. A result of 0 means no layout matched.
uint32_t DdsLoader::DdsGetType(ByteView buffer) {
    const uint32_t flags = DdsGetPixelFormatFlags(buffer);
    if (flags & 0x4) return DdsGetFourCc(buffer);
    if (!(flags & 0x40)) return 0;
    // Without flag 0x1 the alpha mask counts as 0, so whatever that field holds cannot affect the
    // match.
    const Masks masks{DdsGetRedMask(buffer), DdsGetGreenMask(buffer), DdsGetBlueMask(buffer),
                      flags & 0x1 ? DdsGetAlphaMask(buffer) : 0};
    struct Layout {
        uint32_t bits;
        const Masks& masks;
        uint32_t type;
    };
    static constexpr Layout kLayouts[] = {
        {32, A8B8G8R8Masks, A8B8G8R8}, {32, X8B8G8R8Masks, X8B8G8R8}, {32, A8R8G8B8Masks, A8R8G8B8},
        {32, X8R8G8B8Masks, X8R8G8B8}, {24, R8G8B8Masks, R8G8B8},     {16, A1R5G5B5Masks, A1R5G5B5},
        {16, X1R5G5B5Masks, X1R5G5B5}, {16, A4R4G4B4Masks, A4R4G4B4}, {16, X4R4G4B4Masks, X4R4G4B4},
        {16, R5G6B5Masks, R5G6B5},
    };
    const uint32_t bits = DdsGetBitCount(buffer);
    for (const Layout& layout : kLayouts) {
        if (layout.bits == bits && layout.masks == masks) return layout.type;
    }
    return 0;
}

std::optional<std::vector<uint32_t>> DdsLoader::DdsRead(ByteView buffer, DdsOrder order, int mipmapLevel, int maxSide) {
    const uint32_t type = DdsGetType(buffer);
    // Of the four-character codes only the block formats are known; every other type comes from the table.
    const bool hasFourCc = DdsGetPixelFormatFlags(buffer) & 0x4;
    // An unknown code must stop here, or its low 16 bits would be taken for a pixel size: "DX10"
    // would mean 0x3130 bytes per pixel.
    if (type == 0 || (hasFourCc && !IsBlockType(type))) return std::nullopt;
    int64_t w = DdsGetWidth(buffer), h = DdsGetHeight(buffer);
    CheckTextureSize(w, h, maxSide, "A surface");

    size_t offset = kLevelZeroAt;
    // A level outside 1 to the header's count less one is no error: level zero is decoded instead.
    if (mipmapLevel > 0 && mipmapLevel < DdsGetMipmap(buffer)) {
        for (int level = 0; level < mipmapLevel; ++level) {
            // For a 256 by 256 Dxt1 surface, level 0 takes 64 * 64 * 8 = 32768 bytes, so level 1
            // starts at 128 + 32768 = 32896.
            offset += static_cast<size_t>(LevelBytes(type, w, h));
            if (offset > buffer.size())
                throw Error("Level {} of the surface lies past its {} bytes", level + 1, buffer.size());
            // Halving rounds down but stops at 1, so a long, thin surface goes on shrinking along
            // its other side.
            w = std::max<int64_t>(w / 2, 1);
            h = std::max<int64_t>(h / 2, 1);
        }
    }
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    if (IsBlockType(type)) return DecodeBlocks(type, width, height, offset, buffer, order);

    const size_t bytesPerPixel = type & 0xFFFF;
    const ByteView level = Reader::At(buffer, offset, static_cast<size_t>(LevelBytes(type, w, h)));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = DecodeUncompressed(type, level.subspan(i * bytesPerPixel, bytesPerPixel), order);
    }
    return pixels;
}

uint32_t DdsLoader::DdsGetDxtColor(uint16_t c0, uint16_t c1, int a, int t, DdsOrder order, bool isDxt1) {
    // In Dxt1 the order of the end colours selects the mode: c0 above c1 gives two blends at
    // thirds, otherwise index 2 is the midpoint and index 3 is 0, transparent black. The other
    // block types use the thirds whatever the order.
    const bool isFourColors = !isDxt1 || c0 > c1;
    switch (t) {
        case 0: return DdsGetDxtColor1(c0, a, order);
        case 1: return DdsGetDxtColor1(c1, a, order);
        case 2: return isFourColors ? ddsGetDXTColor2_1(c0, c1, a, order) : ddsGetDXTColor1_1(c0, c1, a, order);
        default: return isFourColors ? ddsGetDXTColor2_1(c1, c0, a, order) : 0;
    }
}

uint32_t DdsLoader::DdsGetDxtColor1(uint16_t c, int a, DdsOrder order) {
    const Rgb rgb = Expand(c);
    return Pack(order, rgb.r, rgb.g, rgb.b, a);
}

uint32_t DdsLoader::ddsGetDXTColor1_1(uint16_t c0, uint16_t c1, int a, DdsOrder order) {
    const Rgb p = Expand(c0), q = Expand(c1);
    return Pack(order, (p.r + q.r) / 2, (p.g + q.g) / 2, (p.b + q.b) / 2, a);
}

uint32_t DdsLoader::ddsGetDXTColor2_1(uint16_t c0, uint16_t c1, int a, DdsOrder order) {
    const Rgb p = Expand(c0), q = Expand(c1);
    // The blend works on widened channels and leans towards the first colour, so index 3 swaps the
    // arguments. Reds of 255 and 0 give 170 for index 2 and 85 for index 3.
    return Pack(order, (2 * p.r + q.r) / 3, (2 * p.g + q.g) / 3, (2 * p.b + q.b) / 3, a);
}

int DdsLoader::DdsGetDxt5Alpha(int a0, int a1, int t) {
    if (t == 0) return a0;
    if (t == 1) return a1;
    // Six steps lie between the ends: with 210 and 70, index 2 gives (6 * 210 + 70) / 7 = 190 and
    // index 7 gives 90.
    if (a0 > a1) return ((8 - t) * a0 + (t - 1) * a1) / 7;
    if (t == 6) return 0;
    if (t == 7) return 255;
    // When a0 is not above a1, only four steps lie between, since 6 and 7 stand for 0 and 255:
    // with 50 and 100, index 2 gives (4 * 50 + 100) / 5 = 60.
    return ((6 - t) * a0 + (t - 1) * a1) / 5;
}

}  // namespace Kuvo3
