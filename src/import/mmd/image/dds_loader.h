#pragma once

#include <array>
#include <optional>
#include <vector>

#include "import/mmd/image/texture_image.h"

namespace Kuvo3 {

/// Decodes one level of a DirectDraw surface into packed 32-bit colours, rows from the top: the block formats DXT1 to
/// DXT5 and ten layouts of uncompressed colour. It holds no state.
class DdsLoader {
public:
    /// Where each 8-bit channel goes in a packed pixel.
    struct DdsOrder {
        int RedShift, GreenShift, BlueShift, AlphaShift;
    };
    static constexpr DdsOrder DdsReaderArgb{16, 8, 0, 24};
    static constexpr DdsOrder DdsReaderAbgr{0, 8, 16, 24};

    // Pixel types. For uncompressed ones the low 16 bits are the bytes of a pixel.
    static constexpr uint32_t Dxt1 = 0x44585431, Dxt2 = 0x44585432, Dxt3 = 0x44585433, Dxt4 = 0x44585434,
                              Dxt5 = 0x44585435;
    static constexpr uint32_t A1R5G5B5 = 0x10002, X1R5G5B5 = 0x20002, A4R4G4B4 = 0x30002, X4R4G4B4 = 0x40002,
                              R5G6B5 = 0x50002, R8G8B8 = 0x10003, A8B8G8R8 = 0x10004, X8B8G8R8 = 0x20004,
                              A8R8G8B8 = 0x30004, X8R8G8B8 = 0x40004;

    using Masks = std::array<uint32_t, 4>;  ///< Red, green, blue, alpha.
    static constexpr Masks A1R5G5B5Masks{0x7C00, 0x3E0, 0x1F, 0x8000}, X1R5G5B5Masks{0x7C00, 0x3E0, 0x1F, 0},
        A4R4G4B4Masks{0xF00, 0xF0, 0xF, 0xF000}, X4R4G4B4Masks{0xF00, 0xF0, 0xF, 0},
        R5G6B5Masks{0xF800, 0x7E0, 0x1F, 0}, R8G8B8Masks{0xFF0000, 0xFF00, 0xFF, 0},
        A8B8G8R8Masks{0xFF, 0xFF00, 0xFF0000, 0xFF000000}, X8B8G8R8Masks{0xFF, 0xFF00, 0xFF0000, 0},
        A8R8G8B8Masks{0xFF0000, 0xFF00, 0xFF, 0xFF000000}, X8R8G8B8Masks{0xFF0000, 0xFF00, 0xFF, 0};

    /// Five and six bits widened to eight, so that the largest value stays the largest.
    static const std::array<uint8_t, 32> Bit5;
    static const std::array<uint8_t, 64> Bit6;

    // The header, which throws when the data is shorter than it.
    static int DdsGetHeight(ByteView buffer);
    static int DdsGetWidth(ByteView buffer);
    static int DdsGetMipmap(ByteView buffer);
    static uint32_t DdsGetPixelFormatFlags(ByteView buffer);
    static uint32_t DdsGetFourCc(ByteView buffer);
    static uint32_t DdsGetBitCount(ByteView buffer);
    static uint32_t DdsGetRedMask(ByteView buffer);
    static uint32_t DdsGetGreenMask(ByteView buffer);
    static uint32_t DdsGetBlueMask(ByteView buffer);
    static uint32_t DdsGetAlphaMask(ByteView buffer);
    /// 0 when unsupported.
    static uint32_t DdsGetType(ByteView buffer);

    /// The pixels of that level, or of level 0 for a level past the last, rows from the top. Empty for an unsupported
    /// type. Throws when the data ends inside the level, or for a size that no texture can have.
    static std::optional<std::vector<uint32_t>> DdsRead(ByteView buffer, DdsOrder order, int mipmapLevel,
                                                        int maxSide = 16384);

    // The colours of block texels. `c0` and `c1` are 5-6-5 colours.
    /// With `isDxt1`, c0 <= c1 selects the table of three colours and transparent black; the other block formats
    /// always use the table of four.
    static uint32_t DdsGetDxtColor(uint16_t c0, uint16_t c1, int a, int t, DdsOrder order, bool isDxt1);
    static uint32_t DdsGetDxtColor1(uint16_t c, int a, DdsOrder order);
    static uint32_t ddsGetDXTColor1_1(uint16_t c0, uint16_t c1, int a, DdsOrder order);
    static uint32_t ddsGetDXTColor2_1(uint16_t c0, uint16_t c1, int a, DdsOrder order);
    static int DdsGetDxt5Alpha(int a0, int a1, int t);
};

}  // namespace Kuvo3
