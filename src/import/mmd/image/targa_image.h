#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "import/mmd/image/texture_image.h"

namespace Kuvo3 {

struct TargaConstants {
    static constexpr int HeaderByteLength = 18;
    static constexpr int FooterByteLength = 26;
    static constexpr int FooterSignatureOffsetFromEnd = 18;
    static constexpr int FooterSignatureByteLength = 16;
    static constexpr int FooterReservedCharByteLength = 1;
    static constexpr int ExtensionAreaAuthorNameByteLength = 41;
    static constexpr int ExtensionAreaAuthorCommentsByteLength = 324;
    static constexpr int ExtensionAreaJobNameByteLength = 41;
    static constexpr int ExtensionAreaSoftwareIDByteLength = 41;
    static constexpr int ExtensionAreaSoftwareVersionLetterByteLength = 1;
    static constexpr int ExtensionAreaColorCorrectionTableValueLength = 256;
    static constexpr std::string_view TargaFooterASCIISignature = "TRUEVISION-XFILE";
};

enum class TGAFormat : int32_t { UNKNOWN = 0, ORIGINAL_TGA = 100, NEW_TGA = 200 };
enum class ColorMapType : uint8_t { NO_COLOR_MAP = 0, COLOR_MAP_INCLUDED = 1 };
enum class ImageType : uint8_t {
    NO_IMAGE_DATA = 0,
    UNCOMPRESSED_COLOR_MAPPED = 1,
    UNCOMPRESSED_TRUE_COLOR = 2,
    UNCOMPRESSED_BLACK_AND_WHITE = 3,
    RUN_LENGTH_ENCODED_COLOR_MAPPED = 9,
    RUN_LENGTH_ENCODED_TRUE_COLOR = 10,
    RUN_LENGTH_ENCODED_BLACK_AND_WHITE = 11,
};
enum class VerticalTransferOrder : int32_t { UNKNOWN = -1, BOTTOM = 0, TOP = 1 };
enum class HorizontalTransferOrder : int32_t { UNKNOWN = -1, RIGHT = 0, LEFT = 1 };
enum class FirstPixelDestination : int32_t {
    UNKNOWN = 0,
    TOP_LEFT = 1,
    TOP_RIGHT = 2,
    BOTTOM_LEFT = 3,
    BOTTOM_RIGHT = 4
};
enum class RLEPacketType : int32_t { RAW = 0, RUN_LENGTH = 1 };

struct TargaHeader {
    uint8_t bImageIDLength = 0;
    ColorMapType eColorMapType = ColorMapType::NO_COLOR_MAP;
    ImageType eImageType = ImageType::NO_IMAGE_DATA;  ///< As stored: any value is accepted.
    int16_t sColorMapFirstEntryIndex = 0;             ///< The pixel value of the map's first entry.
    int16_t sColorMapLength = 0;
    uint8_t bColorMapEntrySize = 0;  ///< In bits.
    int16_t sXOrigin = 0, sYOrigin = 0;
    int16_t sWidth = 0, sHeight = 0;
    uint8_t bPixelDepth = 0;       ///< In bits.
    uint8_t bImageDescriptor = 0;  ///< Left 0: the reader splits the byte into the next three fields.
    VerticalTransferOrder eVerticalTransferOrder = VerticalTransferOrder::UNKNOWN;
    HorizontalTransferOrder eHorizontalTransferOrder = HorizontalTransferOrder::UNKNOWN;
    uint8_t bAttributeBits = 0;  ///< The bits of alpha in a pixel.
    std::string strImageIDValue;
    std::vector<Color32> cColorMap;

    /// Where the pixels start: after the header, the image id and the colour map.
    int64_t ImageDataOffset() const;
    int BytesPerPixel() const { return bPixelDepth / 8; }
    FirstPixelDestination GetFirstPixelDestination() const;
};

struct TargaFooter {
    int32_t intExtensionAreaOffset = 0, intDeveloperDirectoryOffset = 0;
    std::string strSignature, strReservedCharacter;
};

/// A date and time as the file states it, month first.
struct TargaDateTime {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    /// The present local time.
    static TargaDateTime Now();
    bool operator==(const TargaDateTime&) const = default;
};

struct TargaExtensionArea {
    int32_t intExtensionSize = 0;
    std::string strAuthorName, strAuthorComments;
    TargaDateTime dtDateTimeStamp = TargaDateTime::Now();
    std::string strJobName;
    std::chrono::seconds dtJobTime{0};
    std::string strSoftwareID, strSoftwareVersion;
    Color32 cKeyColor;
    int32_t intPixelAspectRatioNumerator = 0, intPixelAspectRatioDenominator = 0;
    int32_t intGammaNumerator = 0, intGammaDenominator = 0;
    int32_t intColorCorrectionOffset = 0, intPostageStampOffset = 0, intScanLineOffset = 0;
    int32_t intAttributesType = 0;
    std::vector<int32_t> intScanLineTable;
    std::vector<Color32> cColorCorrectionTable;

    /// 0 without a denominator.
    float PixelAspectRatio() const;
    /// To one decimal place, halves to even; 1 without a denominator.
    float GammaRatio() const;
};

/// Reads a Truevision picture, which model files often name as a texture: with or without the footer of version 2,
/// raw or run-length encoded, colour-mapped, grey or true colour of 8, 16, 24 or 32 bits, from any corner.
class TargaImage {
public:
    /// The picture of the file. Throws when the file cannot be read or is no picture this reader knows.
    static TextureImage LoadTargaImage(const std::filesystem::path& sFileName, int maxSide = 16384);

    TargaImage() = default;
    /// Loads the whole file: footer, header with id and colour map, extension area, picture and postage stamp.
    explicit TargaImage(const std::filesystem::path& strFileName, int maxSide = 16384);
    /// The same for a file in memory, which needs no ".tga" name.
    TargaImage(ByteView data, std::string strFileName, int maxSide = 16384);

    void ClearAll();

    const TargaHeader& Header() const { return objTargaHeader; }
    const TargaExtensionArea& ExtensionArea() const { return objTargaExtensionArea; }
    const TargaFooter& Footer() const { return objTargaFooter; }
    TGAFormat Format() const { return eTGAFormat; }
    const TextureImage& Image() const { return bmpTargaImage; }
    /// Absent unless the file has a postage stamp that reads whole. A damaged stamp or extension area is left out
    /// with a warning, and the picture still loads.
    const std::optional<TextureImage>& Thumbnail() const { return bmpImageThumbnail; }
    const std::string& FileName() const { return strFileName; }
    int Stride() const { return intStride; }
    int Padding() const { return intPadding; }

private:
    void Load(ByteView data, int maxSide);
    void LoadTgaFooterInfo(ByteView data);
    void LoadTgaHeaderInfo(ByteView data);
    void LoadTgaExtensionArea(ByteView data);
    void LoadImageBytes(ByteView data, int maxSide);
    void LoadThumbnail(ByteView data);
    /// The colour of one stored pixel value.
    Color32 PixelColor(ByteView pixel) const;
    bool HasAlphaBits() const { return objTargaHeader.bAttributeBits > 0; }

    TargaHeader objTargaHeader;
    TargaExtensionArea objTargaExtensionArea;
    TargaFooter objTargaFooter;
    TextureImage bmpTargaImage;
    std::optional<TextureImage> bmpImageThumbnail;
    TGAFormat eTGAFormat = TGAFormat::UNKNOWN;
    std::string strFileName;
    int intStride = 0, intPadding = 0;
};

}  // namespace Kuvo3
