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
    return ImageFormat::Unknown;
}

Image DecodeImage(ByteView file, std::string_view source) {
    return NamingSource(source, [file] {
        switch (DetectImageFormat(file)) {
            case ImageFormat::Png: return detail::DecodePng(file);
            case ImageFormat::Jpeg: return detail::DecodeJpeg(file);
            case ImageFormat::Hdr: return ToDisplayImage(detail::DecodeRgbe(file));
            default: throw Error("It is not a PNG, JPEG or HDR file");
        }
    });
}

FloatImage DecodeHdr(ByteView file, std::string_view source) {
    return NamingSource(source, [file] { return detail::DecodeRgbe(file); });
}

Image LoadImage(const std::filesystem::path& path) { return DecodeImage(ReadFile(path), path.string()); }

void SavePng(const std::filesystem::path& path, const Image& image) { WriteFile(path, EncodePng(image)); }

}  // namespace platform
