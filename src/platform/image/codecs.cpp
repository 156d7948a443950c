/*
 * Chooses a decoder for a picture file by its first bytes, so that callers need not know the
 * format. `DecodeImage` and `StatedImageSize` both branch on `DetectImageFormat`, and the loading
 * and texture variants end in `DecodeImage`. Decoding runs inside `NamingSource`, which puts the
 * name of the source into the error. `StatedImageSize` walks PNG and JPEG headers itself and asks
 * the format's own reader about the others.
 */
#include "platform/image/codecs.h"

#include "platform/image/decoders.h"
#include "platform/io/files.h"

namespace platform {
namespace {

template <class Decode>
auto NamingSource(std::string_view source, Decode decode) {
    // Only `Error` is caught and reworded; other exceptions, such as a failed allocation, pass
    // through unchanged.
    try {
        return decode();
    } catch (const Error& failure) {
        throw Error("Cannot decode {}: {}", source, failure.what());
    }
}

}  // namespace

void detail::CheckImageSize(int64_t width, int64_t height) {
    constexpr int64_t kMaxSide = 65500, kMaxPixels = 16384 * 16384;
    // The sides are tested before the product, so the multiplication cannot overflow. The limit is
    // 268,435,456 pixels: a side of 65500 is accepted beside 4098 but not beside 4099.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || width * height > kMaxPixels) {
        throw Error("A picture file cannot be {} by {} pixels", width, height);
    }
}

ImageFormat DetectImageFormat(ByteView file) {
    const std::string_view text = AsText(file);
    if (text.starts_with("\x89PNG")) return ImageFormat::Png;
    if (text.starts_with("\xFF\xD8")) return ImageFormat::Jpeg;
    if (text.starts_with("#?")) return ImageFormat::Hdr;
    if (text.starts_with("BM")) return ImageFormat::Bmp;
    if (text.starts_with("GIF8")) return ImageFormat::Gif;
    if (text.starts_with("8BPS")) return ImageFormat::Psd;
    if (text.starts_with("\xABKTX 20\xBB")) return ImageFormat::Ktx2;
    return ImageFormat::Unknown;
}

std::optional<std::pair<int, int>> StatedImageSize(ByteView file) {
    // Takes at most four bytes, highest first: 01 02 gives 258. It checks no bounds, so each case
    // tests the file's size before calling it.
    const auto bigEndian = [file](size_t at, size_t bytes) {
        uint32_t value = 0;
        for (size_t i = 0; i < bytes; ++i) value = value << 8 | file[at + i];
        return value;
    };
    switch (DetectImageFormat(file)) {
        case ImageFormat::Png: {
            // The header chunk comes first, after the 8-byte mark: its length, its name, then the width and height.
            if (file.size() < 24 || AsText(file.subspan(12, 4)) != "IHDR") return std::nullopt;
            const uint32_t width = bigEndian(16, 4), height = bigEndian(20, 4);
            if (width > INT32_MAX || height > INT32_MAX) return std::nullopt;
            return std::pair(static_cast<int>(width), static_cast<int>(height));
        }
        case ImageFormat::Jpeg:
            // Segments follow one another, each with its length, up to the frame header that holds the size.
            for (size_t at = 2; at + 4 <= file.size();) {
                if (file[at] != 0xFF) return std::nullopt;
                const uint8_t marker = file[at + 1];
                // Extra 0xFF bytes may stand before a marker, so the walk moves on by one until
                // another value follows.
                if (marker == 0xFF) {
                    ++at;
                    continue;
                }
                // C4, C8 and CC lie inside the range of frame headers but mark other segments,
                // which hold no size.
                const bool isFrame =
                    marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (isFrame) {
                    if (at + 9 > file.size()) return std::nullopt;
                    return std::pair(static_cast<int>(bigEndian(at + 7, 2)), static_cast<int>(bigEndian(at + 5, 2)));
                }
                // The length counts its own two bytes but not the marker's two: a length of 16
                // moves on by 18.
                at += 2 + bigEndian(at + 2, 2);
            }
            return std::nullopt;
        case ImageFormat::Hdr: return detail::RgbeSize(file);
        case ImageFormat::Ktx2: return std::nullopt;
        default: return detail::OtherSize(file);
    }
}

Image DecodeImage(ByteView file, std::string_view source, int longestSide) {
    return NamingSource(source, [file, longestSide] {
        switch (DetectImageFormat(file)) {
            case ImageFormat::Png: return detail::DecodePng(file, longestSide);
            case ImageFormat::Jpeg: return detail::DecodeJpeg(file, longestSide);
            case ImageFormat::Hdr: return detail::DecodeRgbeForDisplay(file, longestSide);
            case ImageFormat::Ktx2: throw Error("It is a KTX2 picture, which is not read here");
            // TGA has no mark of its own, so whatever is not known is offered to the general decoder.
            default: return detail::DecodeOther(file, longestSide);
        }
    });
}

Image DecodeTexturePicture(ByteView file, std::string_view source) {
    return DecodeImage(file, source, kLargestTexturePicture);
}

Image LoadTexturePicture(const std::filesystem::path& path) { return LoadImage(path, kLargestTexturePicture); }

FloatImage DecodeHdr(ByteView file, std::string_view source) {
    return NamingSource(source, [file] { return detail::DecodeRgbe(file); });
}

Image LoadImage(const std::filesystem::path& path, int longestSide) {
    return DecodeImage(ReadFile(path), path.string(), longestSide);
}

void SavePng(const std::filesystem::path& path, const Image& image, Readers readers) {
    // The picture is encoded before `WriteFile` is called, so one that cannot be encoded leaves
    // the file untouched.
    WriteFile(path, EncodePng(image), readers);
}

}  // namespace platform
