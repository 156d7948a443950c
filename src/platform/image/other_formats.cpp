#include <memory>

#include "platform/image/decoders.h"

// The general decoder's own PNG and JPEG readers are left out: those formats have better ones here.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_PSD
#define STBI_ONLY_PNM
#define STBI_ONLY_PIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace platform::detail {
namespace {

uint32_t Little(ByteView file, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | file[at + i];
    return value;
}

/// The general decoder fills what is missing from an uncompressed TGA or BMP file with black and calls it read, so
/// such a file must hold all that its header promises.
void RefuseCutUncompressed(ByteView file, int width, int height) {
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    uint64_t needed = 0;
    if (file.size() >= 54 && file[0] == 'B' && file[1] == 'M') {
        const uint32_t offset = Little(file, 10, 4), bits = Little(file, 28, 2), compression = Little(file, 30, 4);
        if (compression != 0 && compression != 3) return;
        needed = offset + (uint64_t(width) * bits + 31) / 32 * 4 * uint64_t(height);
    } else if (file.size() >= 18 && (file[2] == 1 || file[2] == 2 || file[2] == 3)) {
        const uint64_t palette = file[1] ? uint64_t(Little(file, 5, 2)) * ((file[7] + 7) / 8) : 0;
        needed = 18 + file[0] + palette + pixels * ((file[16] + 7) / 8);
    }
    if (file.size() < needed) throw Error("The file ends early: it holds {} of {} bytes", file.size(), needed);
}

}  // namespace

Image DecodeOther(ByteView file, int longestSide) {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(std::min<size_t>(file.size(), INT32_MAX));
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        throw Error("It is not a PNG, JPEG, TGA, BMP, GIF, PSD or HDR file");
    }
    CheckImageSize(width, height);
    RefuseCutUncompressed(file, width, height);
    const int factor = ShrinkFactor(width, height, longestSide);
    // These formats are decoded whole, so a large one scaled down would still cost its full size first.
    if (factor > 1 && int64_t{width} * height > kMaxWholePixels) {
        throw Error("A picture of {} by {} pixels in this format is too large to be read scaled down", width, height);
    }
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes, length, &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) throw Error("{}", stbi_failure_reason());
    const auto rowAt = [&](int fromTop) {
        return std::span(reinterpret_cast<const Color32*>(pixels.get()) + static_cast<size_t>(fromTop) * width,
                         static_cast<size_t>(width));
    };
    if (factor > 1) {
        RowShrinker shrinker(width, height, factor);
        for (int y = 0; y < height; ++y) shrinker.Take(rowAt(y));
        return shrinker.Finish();
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y) std::ranges::copy(rowAt(y), &image.At(0, height - 1 - y));
    return image;
}

}  // namespace platform::detail
