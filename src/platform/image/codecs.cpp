#include "platform/image/codecs.h"

#include <algorithm>

#include "platform/image/decoders.h"
#include "platform/io/files.h"

namespace platform {
namespace {

Image ToDisplayImage(const FloatImage& linear) {
    Image image(linear.width, linear.height);
    std::ranges::transform(linear.pixels, image.pixels.begin(), [](Color c) {
        // Half a step is added because the conversion truncates, and white must not come out as 254.
        const Color encoded = c.ToSrgb();
        constexpr float kHalfStep = 0.5f / 255;
        return ToColor32({encoded.r + kHalfStep, encoded.g + kHalfStep, encoded.b + kHalfStep, 1});
    });
    return image;
}

template <class Decode>
auto NamingSource(std::string_view source, Decode decode) {
    try {
        return decode();
    } catch (const Error& failure) {
        throw Error("Cannot decode {}: {}", source, failure.what());
    }
}

}  // namespace

void detail::CheckImageSize(int64_t width, int64_t height) {
    constexpr int64_t kMaxSide = 65500, kMaxPixels = 16384 * 16384;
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

Image DecodeImage(ByteView file, std::string_view source, int longestSide) {
    return NamingSource(source, [file, longestSide] {
        switch (DetectImageFormat(file)) {
            case ImageFormat::Png: return detail::DecodePng(file, longestSide);
            case ImageFormat::Jpeg: return detail::DecodeJpeg(file, longestSide);
            case ImageFormat::Hdr: {
                Image image = ToDisplayImage(detail::DecodeRgbe(file));
                const int factor = detail::ShrinkFactor(image.width, image.height, longestSide);
                if (factor == 1) return image;
                detail::RowShrinker shrinker(image.width, image.height, factor);
                for (int y = image.height - 1; y >= 0; --y) {
                    shrinker.Take({&image.At(0, y), static_cast<size_t>(image.width)});
                }
                return shrinker.Finish();
            }
            case ImageFormat::Ktx2: throw Error("It is a KTX2 picture, which is not read here");
            // TGA has no mark of its own, so whatever is not known is offered to the general decoder.
            default: return detail::DecodeOther(file, longestSide);
        }
    });
}

FloatImage DecodeHdr(ByteView file, std::string_view source) {
    return NamingSource(source, [file] { return detail::DecodeRgbe(file); });
}

Image LoadImage(const std::filesystem::path& path, int longestSide) {
    return DecodeImage(ReadFile(path), path.string(), longestSide);
}

void SavePng(const std::filesystem::path& path, const Image& image) { WriteFile(path, EncodePng(image)); }

}  // namespace platform
