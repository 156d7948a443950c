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

void EndsEarlyUnder(ByteView file, uint64_t needed) {
    if (file.size() < needed) throw Error("The file ends early: it holds {} of {} bytes", file.size(), needed);
}

bool IsBmp(ByteView file) { return file.size() >= 2 && file[0] == 'B' && file[1] == 'M'; }

/// Whether the general decoder takes the file for a TGA one. It tries TGA last, since TGA files have no mark of their
/// own, and no file of its other formats passes this test.
bool IsTga(ByteView file) {
    stbi__context context;
    stbi__start_mem(&context, reinterpret_cast<const stbi_uc*>(file.data()),
                    static_cast<int>(std::min<size_t>(file.size(), INT32_MAX)));
    return stbi__tga_test(&context) != 0;
}

/// A BMP file's header, which the general decoder would read past the end of a cut file as zeros, and the kinds of
/// BMP that it does not read, whose reason would otherwise be lost.
void CheckBmpHeader(ByteView file) {
    EndsEarlyUnder(file, 18);
    const uint32_t headerSize = Little(file, 14, 4);
    if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
        throw Error("It is a BMP file with a header of {} bytes, which is not read", headerSize);
    }
    EndsEarlyUnder(file, 14 + uint64_t{headerSize});
    if (headerSize == 12) return;
    const uint32_t compression = Little(file, 30, 4);
    if (compression == 1 || compression == 2) {
        throw Error("It is a run-length BMP file ({} bits a pixel), which is not read", Little(file, 28, 2));
    }
    if (compression != 0 && compression != 3)
        throw Error("It is a BMP file of compression {}, which is not read", compression);
}

/// The general decoder fills what is missing from a TGA or BMP file with black and calls it read, so such a file must
/// hold all that its header promises: every byte of an uncompressed one, every packet of a run-length TGA.
void RefuseCut(ByteView file, int width, int height) {
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (IsBmp(file)) {
        // The oldest header holds 16-bit sizes and no compression. Rows are padded to four bytes.
        const uint32_t offset = Little(file, 10, 4), bits = Little(file, Little(file, 14, 4) == 12 ? 24 : 28, 2);
        return EndsEarlyUnder(file, offset + (uint64_t(width) * bits + 31) / 32 * 4 * uint64_t(height));
    }
    if (!IsTga(file)) return;
    EndsEarlyUnder(file, 18);
    const int type = file[2];
    const uint64_t palette = file[1] ? uint64_t(Little(file, 5, 2)) * ((file[7] + 7) / 8) : 0;
    const uint64_t start = 18 + file[0] + palette, pixelBytes = (file[16] + 7) / 8;
    if (type == 1 || type == 2 || type == 3) return EndsEarlyUnder(file, start + pixels * pixelBytes);
    if (type != 9 && type != 10 && type != 11) return;
    // Each packet is a byte that counts its pixels, then one pixel repeated or that many pixels; runs may cross rows.
    uint64_t done = 0;
    for (uint64_t at = start; done < pixels;) {
        const uint64_t count = at < file.size() ? (file[at] & 0x7F) + 1 : 0;
        const uint64_t bytes = at < file.size() && (file[at] & 0x80) ? pixelBytes : count * pixelBytes;
        if (count == 0 || at + 1 + bytes > file.size()) {
            throw Error("The file ends early: its run-length pixels stop after {} of {}", done, pixels);
        }
        at += 1 + bytes;
        done += count;
    }
}

}  // namespace

std::optional<std::pair<int, int>> OtherSize(ByteView file) {
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                               static_cast<int>(std::min<size_t>(file.size(), INT32_MAX)), &width, &height,
                               &channels)) {
        return std::nullopt;
    }
    return std::pair(width, height);
}

Image DecodeOther(ByteView file, int longestSide) {
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(std::min<size_t>(file.size(), INT32_MAX));
    int width = 0, height = 0, channels = 0;
    if (IsBmp(file)) CheckBmpHeader(file);
    if (!stbi_info_from_memory(bytes, length, &width, &height, &channels)) {
        throw Error("It is not a PNG, JPEG, TGA, BMP, GIF, PSD or HDR file");
    }
    CheckImageSize(width, height);
    RefuseCut(file, width, height);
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
