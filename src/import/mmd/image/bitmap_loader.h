#pragma once

#include <filesystem>
#include <optional>

#include "import/mmd/image/texture_image.h"

namespace Kuvo3 {

/// Reads Windows bitmaps, which model files often name as textures and toon ramps: uncompressed, with 1, 4 or 8 bits
/// of palette index, or 24 or 32 bits of colour per pixel.
class BitmapLoader {
public:
    struct BmpHeader {
        uint16_t BfType = 0;
        uint32_t BfSize = 0;
        uint16_t BfReserved1 = 0, BfReserved2 = 0;
        uint32_t BfOffBits = 0;  ///< Where the pixel rows start.
    };
    struct BmpInfo {
        uint32_t BiSize = 0;  ///< 12 for the old core header, which is not read.
        int32_t BiWidth = 0;
        int32_t BiHeight = 0;  ///< Negative when the rows are stored from the top.
        uint16_t BiPlanes = 0, BiBitCount = 0;
        uint32_t BiCompression = 0, BiSizeImage = 0, BiXPelsPerMeter = 0, BiYPelsPerMeter = 0;
        uint32_t BiClrUsed = 0;  ///< The palette's length; 0 means all that the bit count can address.
        uint32_t BiClrImportant = 0;
    };
    /// A palette entry as stored.
    struct BmpPallete {
        uint8_t B = 0, G = 0, R = 0, A = 0;
    };

    /// Empty when the file is no bitmap that this reader supports; throws when it cannot be read, or is damaged:
    /// a header, palette or row past the end of the file, a palette index past the palette, or a size that no
    /// texture can have (up to `maxSide` on a side).
    static std::optional<TextureImage> LoadFromFile(const std::filesystem::path& path, int maxSide = 16384);
    /// The same for a file in memory.
    static std::optional<TextureImage> Decode(ByteView data, int maxSide = 16384);

    static BmpHeader ReadBmpHeader(ByteView data, size_t& offset);
    static BmpInfo ReadBmpInfo(ByteView data, size_t& offset);
    static int64_t GetPalletteColorCount(uint32_t usedColors, int bitCount) {
        return usedColors != 0 ? usedColors : int64_t{1} << bitCount;
    }
    /// Palette colours are opaque: writers leave the fourth byte 0.
    static std::vector<Color32> ReadBmpPallete(ByteView data, size_t& offset, int64_t count);
    /// Empty for a bit count other than 1, 4, 8, 24 and 32.
    static std::optional<std::vector<Color32>> ReadBmpBody(ByteView data, size_t offset, int width, int height,
                                                           int bitCount, bool isBottomUp,
                                                           std::span<const Color32> palette);
};

}  // namespace Kuvo3
