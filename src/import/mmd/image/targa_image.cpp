/*
 * Decodes a Truevision picture from a file or from memory into colours stored bottom row first and
 * left to right, along with its header, footer, extension area and thumbnail. Both constructors
 * end in Load, which runs the steps in a fixed order, because later ones use fields that earlier
 * ones filled: the footer locates the extension area, the header gives the pixel format, and the
 * extension area locates the thumbnail. Picture and thumbnail share PixelColor for colours and
 * Orient for row order. A failure in the footer, header or picture is thrown to the caller, while
 * one in the extension area or thumbnail costs just that part.
 */
#include "import/mmd/image/targa_image.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "import/mmd/image/byte_array_reader.h"
#include "platform/base/text.h"
#include "platform/io/files.h"
#include "platform/runtime/clock.h"

namespace Kuvo3 {
namespace {

using Reader = ByteArrayReader;
// The sum of the fields that LoadTgaExtensionArea reads in sequence, from the two-byte size to the
// single attributes byte. The area is fetched as one block of this length, so a field added there
// needs this number to grow too.
constexpr size_t kExtensionAreaSize = 495;

/// ASCII text with its trailing NULs removed.
std::string Text(ByteView bytes) {
    // Fixed-width fields are padded with NULs at the end, and those go. A NUL between other
    // characters stays, as do trailing spaces.
    std::string text(AsText(bytes));
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// Pixels of these types hold an index instead of a colour, so the header must bring a usable map
// and PixelColor looks the value up.
bool IsColorMapped(ImageType type) {
    return type == ImageType::UNCOMPRESSED_COLOR_MAPPED || type == ImageType::RUN_LENGTH_ENCODED_COLOR_MAPPED;
}

// Matters for pixels of two bytes, which are then a grey level and an alpha byte instead of five
// bits per channel.
bool IsGrey(ImageType type) {
    return type == ImageType::UNCOMPRESSED_BLACK_AND_WHITE || type == ImageType::RUN_LENGTH_ENCODED_BLACK_AND_WHITE;
}

// A type outside this list, even an unknown one, is read as raw pixels.
bool IsRunLengthEncoded(ImageType type) {
    return type == ImageType::RUN_LENGTH_ENCODED_COLOR_MAPPED || type == ImageType::RUN_LENGTH_ENCODED_TRUE_COLOR ||
           type == ImageType::RUN_LENGTH_ENCODED_BLACK_AND_WHITE;
}

// A 15-bit entry fills two bytes like a 16-bit one. 0 marks an unsupported size: LoadTgaHeaderInfo
// rejects it for a colour-mapped picture, and ImageDataOffset then counts no bytes for the map.
int ColorMapEntryBytes(int entrySize) {
    switch (entrySize) {
        case 15:
        case 16: return 2;
        case 24: return 3;
        case 32: return 4;
        default: return 0;
    }
}

/// A 16-bit value of five bits per channel, with its top bit as alpha only where the file says that it is one. Each
/// channel's top bits fill its low ones, so that a full channel is a full byte and white stays white.
Color32 Color16(uint8_t low, uint8_t high, bool hasAlpha) {
    Color32 color = Utilities::GetColorFrom2Bytes(high, low);
    // Five bits at the top of a byte reach 248 at most. Here 248 | 248 >> 5 is 248 | 7 = 255,
    // while 128 becomes 128 | 4 = 132 and 0 stays 0.
    for (uint8_t* channel : {&color.r, &color.g, &color.b}) *channel = static_cast<uint8_t>(*channel | *channel >> 5);
    if (!hasAlpha) color.a = 255;
    return color;
}

/// Puts rows stored from the top or from the right into the engine's order: bottom row first, left to right.
void Orient(std::vector<Color32>& pixels, int width, int height, bool isTopFirst, bool isRightFirst) {
    // Mirrors each row in place. The two steps are independent, so a picture that needs both is
    // turned by 180 degrees.
    if (isRightFirst) {
        for (int y = 0; y < height; ++y) {
            const auto row = pixels.begin() + static_cast<ptrdiff_t>(y) * width;
            std::reverse(row, row + width);
        }
    }
    if (isTopFirst) {
        // Stops at half the height, since going on would swap the rows back. With 5 rows, 0 trades
        // with 4 and 1 with 3, and row 2 stays.
        for (int y = 0; y < height / 2; ++y) {
            std::swap_ranges(pixels.begin() + static_cast<ptrdiff_t>(y) * width,
                             pixels.begin() + static_cast<ptrdiff_t>(y + 1) * width,
                             pixels.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width);
        }
    }
}

}  // namespace

// ---- Records

int64_t TargaHeader::ImageDataOffset() const {
    // An id of 10 bytes and a map of 256 entries of 24 bits give 18 + 10 + 768 = 796. The map is
    // counted for a true-colour picture as well, whose header reading stops before it.
    return TargaConstants::HeaderByteLength + bImageIDLength +
           int64_t{sColorMapLength} * ColorMapEntryBytes(bColorMapEntrySize);
}

// UNKNOWN comes only from a header that was never read, because the reader fills both orders from
// single bits, 0 or 1.
FirstPixelDestination TargaHeader::GetFirstPixelDestination() const {
    using enum FirstPixelDestination;
    if (eVerticalTransferOrder == VerticalTransferOrder::UNKNOWN ||
        eHorizontalTransferOrder == HorizontalTransferOrder::UNKNOWN) {
        return UNKNOWN;
    }
    const bool isLeft = eHorizontalTransferOrder == HorizontalTransferOrder::LEFT;
    if (eVerticalTransferOrder == VerticalTransferOrder::TOP) return isLeft ? TOP_LEFT : TOP_RIGHT;
    return isLeft ? BOTTOM_LEFT : BOTTOM_RIGHT;
}

TargaDateTime TargaDateTime::Now() {
    const std::time_t now = platform::Clock::WallSeconds();
    // The C library counts months from 0 and years from 1900, hence the additions below.
    // localtime_r writes into the local struct instead of a shared buffer.
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec};
}

float TargaExtensionArea::PixelAspectRatio() const {
    // A negative denominator counts as absent too.
    if (intPixelAspectRatioDenominator < 1) return 0;
    return static_cast<float>(intPixelAspectRatioNumerator) / static_cast<float>(intPixelAspectRatioDenominator);
}

float TargaExtensionArea::GammaRatio() const {
    if (intGammaDenominator < 1) return 1;
    const double ratio = static_cast<double>(intGammaNumerator) / intGammaDenominator;
    // Scaling by ten before rounding keeps one decimal: 9 / 4 is 2.25, 22.5 rounds to the even 22,
    // and the result is 2.2.
    return static_cast<float>(std::nearbyint(ratio * 10) / 10);
}

// ---- Loading

TextureImage TargaImage::LoadTargaImage(const std::filesystem::path& sFileName, int maxSide) {
    // The temporary object holds everything that was read; the picture is moved out of it and the
    // rest is dropped with it.
    TargaImage image(sFileName, maxSide);
    return std::move(image.bmpTargaImage);
}

TargaImage::TargaImage(const std::filesystem::path& path, int maxSide) : strFileName(path.string()) {
    // This check belongs to files on disk alone. The constructor that takes bytes skips it and
    // uses its name for messages.
    if (ToLower(path.extension().string()) != ".tga") {
        throw Error("Error loading file, file '{}' must have an extension of '.tga'.", strFileName);
    }
    if (!std::filesystem::is_regular_file(path)) {
        throw Error("Error loading file, could not find file '{}' on disk.", strFileName);
    }
    Bytes data;
    try {
        data = ReadFile(path);
    } catch (const Error&) {
        throw Error("Error loading file, could not read file from disk.");
    }
    Load(data, maxSide);
}

TargaImage::TargaImage(ByteView data, std::string fileName, int maxSide) : strFileName(std::move(fileName)) {
    Load(data, maxSide);
}

void TargaImage::Load(ByteView data, int maxSide) {
    if (data.empty()) throw Error("Error loading file, could not read file from disk.");
    // ClearAll empties the name as well, so a copy is kept to put back after a failure.
    const std::string fileName = strFileName;
    // Nothing that shows the picture comes from the extension area or the postage stamp (its author, its date, its
    // tables, its thumbnail), so a damaged one is left out rather than costing the picture.
    const auto leaveOut = [this](std::string_view what, const std::exception& error) {
        LogWarning("The {} of {} is left out: {}", what, strFileName, error.what());
    };
    try {
        LoadTgaFooterInfo(data);
        LoadTgaHeaderInfo(data);
        try {
            LoadTgaExtensionArea(data);
        } catch (const std::exception& error) {
            // The area may be half filled when it throws. Resetting it also sets the postage stamp
            // offset to 0, so LoadThumbnail then finds nothing to read.
            objTargaExtensionArea = {};
            leaveOut("extension area", error);
        }
        LoadImageBytes(data, maxSide);
    } catch (...) {
        ClearAll();
        strFileName = fileName;
        throw;
    }
    try {
        LoadThumbnail(data);
    } catch (const std::exception& error) {
        // The picture is complete by now, so a bad stamp leaves only the thumbnail absent.
        bmpImageThumbnail.reset();
        leaveOut("postage stamp", error);
    }
}

void TargaImage::ClearAll() {
    objTargaHeader = {};
    // A fresh extension area takes the present time as its date stamp, so it is not a constant
    // value.
    objTargaExtensionArea = {};
    objTargaFooter = {};
    bmpTargaImage = {};
    bmpImageThumbnail.reset();
    eTGAFormat = TGAFormat::UNKNOWN;
    intStride = intPadding = 0;
    strFileName.clear();
}

void TargaImage::LoadTgaFooterInfo(ByteView data) {
    const size_t end = data.size();
    // Guards the unsigned subtraction below, which would wrap for a file shorter than the
    // signature's distance from its end.
    if (end < TargaConstants::FooterSignatureOffsetFromEnd) {
        throw Error("A picture of {} bytes is too short to be one", end);
    }
    const std::string signature = Text(Reader::At(data, end - TargaConstants::FooterSignatureOffsetFromEnd,
                                                  TargaConstants::FooterSignatureByteLength));
    // Without the signature the file is of the older kind, which is no error: the footer keeps its
    // zero offsets, and the extension area and thumbnail are skipped. In a file of 1000 bytes the
    // signature starts at 982 and the footer at 974.
    if (signature != TargaConstants::TargaFooterASCIISignature || end < TargaConstants::FooterByteLength) {
        eTGAFormat = TGAFormat::ORIGINAL_TGA;
        return;
    }
    eTGAFormat = TGAFormat::NEW_TGA;
    size_t offset = end - TargaConstants::FooterByteLength;
    objTargaFooter.intExtensionAreaOffset = Reader::ReadInt(data, offset);
    objTargaFooter.intDeveloperDirectoryOffset = Reader::ReadInt(data, offset);
    objTargaFooter.strSignature = Text(Reader::Take(data, offset, TargaConstants::FooterSignatureByteLength));
    objTargaFooter.strReservedCharacter =
        Text(Reader::Take(data, offset, TargaConstants::FooterReservedCharByteLength));
}

// Reads fields strictly in stored order, as each read moves `offset` on. The id follows the 18
// fixed bytes and the colour map follows the id, so the id must be taken before the map.
void TargaImage::LoadTgaHeaderInfo(ByteView data) {
    TargaHeader& header = objTargaHeader;
    size_t offset = 0;
    header.bImageIDLength = Reader::ReadByte(data, offset);
    header.eColorMapType = static_cast<ColorMapType>(Reader::ReadByte(data, offset));
    header.eImageType = static_cast<ImageType>(Reader::ReadByte(data, offset));
    header.sColorMapFirstEntryIndex = Reader::ReadShort(data, offset);
    header.sColorMapLength = Reader::ReadShort(data, offset);
    header.bColorMapEntrySize = Reader::ReadByte(data, offset);
    header.sXOrigin = Reader::ReadShort(data, offset);
    header.sYOrigin = Reader::ReadShort(data, offset);
    header.sWidth = Reader::ReadShort(data, offset);
    header.sHeight = Reader::ReadShort(data, offset);
    header.bPixelDepth = Reader::ReadByte(data, offset);
    // Keeps BytesPerPixel between 1 and 4, on which PixelColor and the size checks rely.
    if (header.bPixelDepth != 8 && header.bPixelDepth != 16 && header.bPixelDepth != 24 && header.bPixelDepth != 32) {
        throw Error("Targa Image only supports 8, 16, 24, or 32 bit pixel depths.");
    }
    const uint8_t descriptor = Reader::ReadByte(data, offset);
    // A descriptor of 0x28 gives 8 bits of alpha, 0 for the horizontal order and 1 for the
    // vertical one, so its rows start at the top.
    header.bAttributeBits = static_cast<uint8_t>(Utilities::GetBits(descriptor, 0, 4));
    header.eHorizontalTransferOrder = static_cast<HorizontalTransferOrder>(Utilities::GetBits(descriptor, 4, 1));
    header.eVerticalTransferOrder = static_cast<VerticalTransferOrder>(Utilities::GetBits(descriptor, 5, 1));
    if (header.bImageIDLength > 0) header.strImageIDValue = Text(Reader::Take(data, offset, header.bImageIDLength));

    // A map that accompanies any other type is not read here; ImageDataOffset steps over it.
    if (!IsColorMapped(header.eImageType)) return;
    if (header.eColorMapType != ColorMapType::COLOR_MAP_INCLUDED) {
        throw Error("Image Type requires a Color Map and there was not a Color Map included in the file.");
    }
    // The field is signed, so this also stops a negative length before it is cast to an unsigned
    // size.
    if (header.sColorMapLength <= 0) throw Error("Image Type requires a Color Map and Color Map Length is zero.");
    const int entryBytes = ColorMapEntryBytes(header.bColorMapEntrySize);
    if (entryBytes == 0) throw Error("TargaImage only supports ColorMap Entry Sizes of 15, 16, 24 or 32 bits.");
    const ByteView entries = Reader::Take(data, offset, static_cast<size_t>(header.sColorMapLength) * entryBytes);
    // The top bit of a 16-bit entry is alpha only where the file says that pixels have alpha.
    const bool hasAlpha = header.bColorMapEntrySize == 16 && HasAlphaBits();
    header.cColorMap.reserve(header.sColorMapLength);
    for (size_t i = 0; i < entries.size(); i += entryBytes) {
        const ByteView e = entries.subspan(i, entryBytes);
        // Exactly one of the three cases applies, as other sizes were rejected above. Longer
        // entries are stored blue, green, red and then alpha.
        if (entryBytes == 2) header.cColorMap.push_back(Color16(e[0], e[1], hasAlpha));
        if (entryBytes == 3) header.cColorMap.push_back({e[2], e[1], e[0], 255});
        if (entryBytes == 4) header.cColorMap.push_back({e[2], e[1], e[0], e[3]});
    }
}

void TargaImage::LoadTgaExtensionArea(ByteView data) {
    // Also the way out for a file without a footer, whose offset is still 0.
    if (objTargaFooter.intExtensionAreaOffset < 1) return;
    const ByteView area =
        Reader::At(data, static_cast<size_t>(objTargaFooter.intExtensionAreaOffset), kExtensionAreaSize);
    TargaExtensionArea& ext = objTargaExtensionArea;
    size_t at = 0;
    const auto text = [&](int length) { return Text(Reader::Take(area, at, length)); };
    const auto number = [&] { return Reader::ReadShort(area, at); };

    ext.intExtensionSize = number();
    ext.strAuthorName = text(TargaConstants::ExtensionAreaAuthorNameByteLength);
    ext.strAuthorComments = text(TargaConstants::ExtensionAreaAuthorCommentsByteLength);
    TargaDateTime stamp;
    for (int* field : {&stamp.month, &stamp.day, &stamp.year, &stamp.hour, &stamp.minute, &stamp.second}) {
        *field = number();
    }
    // A stamp that fails, such as one of all zeros, leaves the default in place: the time at which
    // the extension area object was made.
    const bool isDate = stamp.month >= 1 && stamp.month <= 12 && stamp.day >= 1 && stamp.day <= 31 && stamp.year >= 1 &&
                        stamp.hour >= 0 && stamp.hour < 24 && stamp.minute >= 0 && stamp.minute < 60 &&
                        stamp.second >= 0 && stamp.second < 60;
    if (isDate) ext.dtDateTimeStamp = stamp;
    ext.strJobName = text(TargaConstants::ExtensionAreaJobNameByteLength);
    const int hours = number(), minutes = number(), seconds = number();
    ext.dtJobTime = std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
    ext.strSoftwareID = text(TargaConstants::ExtensionAreaSoftwareIDByteLength);
    const int version = number();
    const std::string letter = text(TargaConstants::ExtensionAreaSoftwareVersionLetterByteLength);
    // The number holds hundredths: 213 followed by the letter b becomes "2.13b".
    ext.strSoftwareVersion = fmt::format("{:.2f}{}", version / 100.0, letter);
    const ByteView key = Reader::Take(area, at, 4);
    ext.cKeyColor = {key[1], key[3], key[2], key[0]};
    ext.intPixelAspectRatioNumerator = number();
    ext.intPixelAspectRatioDenominator = number();
    ext.intGammaNumerator = number();
    ext.intGammaDenominator = number();
    ext.intColorCorrectionOffset = Reader::ReadInt(area, at);
    ext.intPostageStampOffset = Reader::ReadInt(area, at);
    ext.intScanLineOffset = Reader::ReadInt(area, at);
    ext.intAttributesType = Reader::ReadByte(area, at);

    if (ext.intScanLineOffset > 0) {
        size_t offset = static_cast<size_t>(ext.intScanLineOffset);
        const int rows = std::max<int>(objTargaHeader.sHeight, 0);
        // The result is unused: asking for the whole table, four bytes per row, checks its range
        // before the vector is sized. The row count comes from the header, which must therefore be
        // read first.
        Reader::At(data, offset, static_cast<size_t>(rows) * 4);
        ext.intScanLineTable.resize(rows);
        for (int32_t& line : ext.intScanLineTable) line = Reader::ReadInt(data, offset);
    }
    if (ext.intColorCorrectionOffset >= 1) {
        size_t offset = static_cast<size_t>(ext.intColorCorrectionOffset);
        // Covers 256 entries of four 16-bit values, 2048 bytes, before any is read.
        Reader::At(data, offset, TargaConstants::ExtensionAreaColorCorrectionTableValueLength * 8);
        const auto channel = [&] {
            const int value = Reader::ReadShort(data, offset);
            if (value < 0 || value > 255) throw Error("A colour correction value of {} is no byte", value);
            return static_cast<uint8_t>(value);
        };
        ext.cColorCorrectionTable.resize(TargaConstants::ExtensionAreaColorCorrectionTableValueLength);
        for (Color32& entry : ext.cColorCorrectionTable) {
            // Separate declarators fix the order of the reads, which function arguments would not.
            const uint8_t first = channel(), second = channel(), third = channel(), fourth = channel();
            entry = {second, fourth, third, first};
        }
    }
}

Color32 TargaImage::PixelColor(ByteView p) const {
    const TargaHeader& header = objTargaHeader;
    if (IsColorMapped(header.eImageType)) {
        const int value = p.size() == 1 ? p[0] : p[0] | p[1] << 8;
        // The map may start above 0: with a first entry of 16, a pixel value of 20 picks entry 4.
        // Values below the start or past the end throw instead of reading outside the vector.
        const int index = value - header.sColorMapFirstEntryIndex;
        if (index < 0 || index >= std::ssize(header.cColorMap)) {
            throw Error("Pixel value {} is outside the colour map, which starts at {} and has {} entries", value,
                        header.sColorMapFirstEntryIndex, header.cColorMap.size());
        }
        return header.cColorMap[index];
    }
    const bool isGrey = IsGrey(header.eImageType);
    switch (p.size()) {
        // One byte is a grey level for any type without a colour map.
        case 1: return {p[0], p[0], p[0], 255};
        case 2:
            return isGrey ? Color32{p[0], p[0], p[0], HasAlphaBits() ? p[1] : uint8_t{255}}
                          : Color16(p[0], p[1], HasAlphaBits());
        case 3: return {p[2], p[1], p[0], 255};
        // The fourth byte is passed on even when the header counts no alpha bits; LoadImageBytes
        // settles that case once it has seen the whole picture.
        default: return {p[2], p[1], p[0], p[3]};
    }
}

void TargaImage::LoadImageBytes(ByteView data, int maxSide) {
    const TargaHeader& header = objTargaHeader;
    const int64_t dataOffset = header.ImageDataOffset();
    if (dataOffset <= 0) throw Error("Error loading file, No image data in file.");
    const int width = header.sWidth, height = header.sHeight, depth = header.bPixelDepth;
    CheckTextureSize(width, height, maxSide, "A picture");
    // Row size rounded up to a multiple of four bytes. Five pixels of 24 bits take 15 bytes,
    // giving a stride of 16 and a padding of 1. Both are just reported to callers, as the rows in
    // the file are read without gaps.
    intStride = (width * depth + 31) / 8 / 4 * 4;
    intPadding = intStride - (width * depth + 7) / 8;

    const size_t bytesPerPixel = header.BytesPerPixel();
    const size_t count = static_cast<size_t>(width) * height;
    size_t offset = static_cast<size_t>(dataOffset);
    // An offset past the end counts as no data, where a plain subtraction would wrap to a huge
    // number.
    const size_t available = offset <= data.size() ? data.size() - offset : 0;
    // A run packet of two bytes may stand for 128 pixels, but no more: a larger picture is a forged size.
    const bool isEncoded = IsRunLengthEncoded(header.eImageType);
    // Runs before the reservation, so that a small file cannot claim a large block of memory. Raw
    // data must be there in full; for encoded data this is a lower bound, and 1000 by 1000 pixels
    // need at least 7813 bytes.
    if (isEncoded ? count > available * 128 : count * bytesPerPixel > available) {
        throw Error("{} bytes of pixel data cannot make a picture of {} by {}", available, width, height);
    }

    std::vector<Color32> pixels;
    pixels.reserve(count);
    if (!isEncoded) {
        const ByteView bytes = Reader::Take(data, offset, count * bytesPerPixel);
        for (size_t i = 0; i < count; ++i)
            pixels.push_back(PixelColor(bytes.subspan(i * bytesPerPixel, bytesPerPixel)));
    }
    // Packets may cross rows.
    while (isEncoded && pixels.size() < count) {
        const uint8_t packet = Reader::ReadByte(data, offset);
        // The low seven bits hold the length less one, so 0x83 is a run of 4 and 0x03 is 4
        // separate pixels. A packet is at least one pixel long, so the loop advances, and the last
        // one is cut to what the picture still lacks.
        const size_t length = std::min<size_t>((packet & 0x7F) + 1, count - pixels.size());
        if (packet & 0x80) {
            // The pixel is stored and decoded once, then repeated.
            pixels.insert(pixels.end(), length, PixelColor(Reader::Take(data, offset, bytesPerPixel)));
        } else {
            for (size_t i = 0; i < length; ++i) pixels.push_back(PixelColor(Reader::Take(data, offset, bytesPerPixel)));
        }
    }

    // A picture stored at 32 bits whose descriptor counts no bits of alpha may hold 0 in every fourth byte: taken as
    // alpha, that would make every texel see-through.
    if (!HasAlphaBits() && std::ranges::all_of(pixels, [](const Color32& c) { return c.a == 0; })) {
        // Reached only if no texel has any alpha; a single non-zero value keeps them all as
        // stored.
        for (Color32& c : pixels) c.a = 255;
    }
    const FirstPixelDestination first = header.GetFirstPixelDestination();
    using enum FirstPixelDestination;
    // The LEFT values stand for a set horizontal bit, which means rows stored from right to left,
    // so these are the ones mirrored. A descriptor of 0x20 gives TOP_RIGHT and flips the rows
    // only; 0 gives BOTTOM_RIGHT and moves nothing.
    Orient(pixels, width, height, first == TOP_LEFT || first == TOP_RIGHT, first == TOP_LEFT || first == BOTTOM_LEFT);
    bmpTargaImage = TextureImage(width, height, std::move(pixels));
}

void TargaImage::LoadThumbnail(ByteView data) {
    bmpImageThumbnail.reset();
    if (objTargaExtensionArea.intPostageStampOffset <= 0) return;
    size_t offset = static_cast<size_t>(objTargaExtensionArea.intPostageStampOffset);
    // The stamp starts with one byte for each side, so it is at most 255 by 255.
    const int width = Reader::ReadByte(data, offset), height = Reader::ReadByte(data, offset);
    if (width == 0 || height == 0) return;
    const size_t bytesPerPixel = objTargaHeader.BytesPerPixel();
    // Stamp pixels are read raw, even when the picture is run-length encoded, but in the picture's
    // depth and through its colour map.
    const ByteView bytes = Reader::Take(data, offset, static_cast<size_t>(width) * height * bytesPerPixel);
    std::vector<Color32> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = PixelColor(bytes.subspan(i * bytesPerPixel, bytesPerPixel));
    const FirstPixelDestination first = objTargaHeader.GetFirstPixelDestination();
    using enum FirstPixelDestination;
    Orient(pixels, width, height, first == TOP_LEFT || first == TOP_RIGHT, first == TOP_LEFT || first == BOTTOM_LEFT);
    bmpImageThumbnail = TextureImage(width, height, std::move(pixels));
}

}  // namespace Kuvo3
