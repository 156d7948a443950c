#pragma once

#include <cstring>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/image/image.h"

// Writers of the small texture files that the reader tests decode. They are written from the file formats' own
// layouts, independently of the readers.

namespace Kuvo3::test {

using platform::Bytes;
using platform::Color32;
using platform::Image;

inline void Put16(Bytes& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

/// Three by two, every pixel different: bottom row red, green, blue; top row white, black, yellow.
inline Image Corners() {
    Image image(3, 2);
    image.pixels = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},
                    {255, 255, 255, 255}, {0, 0, 0, 255},   {255, 255, 0, 255}};
    return image;
}

/// The colours of a picture, in the order of first use.
inline std::vector<Color32> PaletteOf(const Image& image) {
    std::vector<Color32> palette;
    for (const Color32& c : image.pixels) {
        if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    return palette;
}

inline int IndexIn(const std::vector<Color32>& palette, Color32 c) {
    return static_cast<int>(std::find(palette.begin(), palette.end(), c) - palette.begin());
}

struct BmpOptions {
    int bitCount = 24;       ///< 4 or 8 for a palette, 24 or 32 for colour.
    bool topDown = false;    ///< A negative height.
    uint32_t infoSize = 40;  ///< Later headers are longer; the palette follows them.
};

/// A palette of 8 bits states how many colours it has; one of 4 bits states none, and holds all 16.
inline Bytes WriteBmp(const Image& image, BmpOptions options = {}) {
    std::vector<Color32> palette = options.bitCount <= 8 ? PaletteOf(image) : std::vector<Color32>{};
    const uint32_t colorsUsed = options.bitCount == 8 ? static_cast<uint32_t>(palette.size()) : 0;
    if (options.bitCount == 4) palette.resize(16, Color32{7, 7, 7, 255});
    const int stride = (image.width * options.bitCount + 31) / 32 * 4;
    const uint32_t pixelsAt = 14 + options.infoSize + 4 * static_cast<uint32_t>(palette.size());
    Bytes out = {'B', 'M'};
    Put32(out, pixelsAt + stride * image.height);
    Put32(out, 0);
    Put32(out, pixelsAt);
    Put32(out, options.infoSize);
    Put32(out, image.width);
    Put32(out, options.topDown ? -image.height : image.height);
    Put16(out, 1);
    Put16(out, options.bitCount);
    Put32(out, 0);
    Put32(out, stride * image.height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, colorsUsed);
    Put32(out, 0);
    out.resize(14 + options.infoSize, 0xEE);  // What a longer header adds is no palette.
    for (const Color32& c : palette) out.insert(out.end(), {c.b, c.g, c.r, 0});
    for (int r = 0; r < image.height; ++r) {
        const int y = options.topDown ? image.height - 1 - r : r;
        Bytes row;
        for (int x = 0; x < image.width; ++x) {
            const Color32 c = image.At(x, y);
            if (options.bitCount == 8) row.push_back(static_cast<uint8_t>(IndexIn(palette, c)));
            // The first pixel of each pair in the high half of its byte.
            if (options.bitCount == 4 && x % 2 == 0) row.push_back(static_cast<uint8_t>(IndexIn(palette, c) << 4));
            if (options.bitCount == 4 && x % 2 == 1) row.back() |= static_cast<uint8_t>(IndexIn(palette, c));
            if (options.bitCount >= 24) row.insert(row.end(), {c.b, c.g, c.r});
            if (options.bitCount == 32) row.push_back(0x11);
        }
        row.resize(stride, 0);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

enum class Corner { BottomLeft, BottomRight, TopLeft, TopRight };

struct TgaOptions {
    int type = 2;  ///< 1 colour-mapped, 2 true colour, 10 run-length true colour.
    int depth = 24;
    Corner first = Corner::BottomLeft;
    int firstEntryIndex = 0;  ///< The pixel value of the colour map's first entry.
};

inline Bytes WriteTga(const Image& image, TgaOptions options = {}) {
    const std::vector<Color32> palette = options.type == 1 ? PaletteOf(image) : std::vector<Color32>{};
    const bool fromTop = options.first == Corner::TopLeft || options.first == Corner::TopRight;
    const bool fromRight = options.first == Corner::BottomRight || options.first == Corner::TopRight;
    Bytes out = {0, static_cast<uint8_t>(palette.empty() ? 0 : 1), static_cast<uint8_t>(options.type)};
    Put16(out, options.firstEntryIndex);
    Put16(out, static_cast<uint32_t>(palette.size()));
    out.push_back(palette.empty() ? 0 : 24);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, image.width);
    Put16(out, image.height);
    out.push_back(static_cast<uint8_t>(options.type == 1 ? 8 : options.depth));
    out.push_back(static_cast<uint8_t>((fromTop ? 0x20 : 0) | (fromRight ? 0x10 : 0) | (options.depth == 32 ? 8 : 0)));
    for (const Color32& c : palette) out.insert(out.end(), {c.b, c.g, c.r});

    std::vector<Bytes> pixels;  // In the order of the file.
    for (int r = 0; r < image.height; ++r) {
        for (int i = 0; i < image.width; ++i) {
            const Color32 c = image.At(fromRight ? image.width - 1 - i : i, fromTop ? image.height - 1 - r : r);
            if (options.type == 1)
                pixels.push_back({static_cast<uint8_t>(IndexIn(palette, c) + options.firstEntryIndex)});
            else if (options.depth == 24)
                pixels.push_back({c.b, c.g, c.r});
            else
                pixels.push_back({c.b, c.g, c.r, c.a});
        }
    }
    if (options.type == 10) {
        // Raw packets of two pixels, so that the second packet crosses from the first row into the second.
        for (size_t i = 0; i < pixels.size(); i += 2) {
            const size_t count = std::min<size_t>(2, pixels.size() - i);
            out.push_back(static_cast<uint8_t>(count - 1));
            for (size_t k = 0; k < count; ++k) out.insert(out.end(), pixels[i + k].begin(), pixels[i + k].end());
        }
    } else {
        for (const Bytes& p : pixels) out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

/// An uncompressed surface, with a header of 128 bytes.
inline Bytes WriteDds(int width, int height, uint32_t flags, uint32_t fourCc, uint32_t bits,
                      std::array<uint32_t, 4> masks, const Bytes& pixels, int mipCount = 1) {
    Bytes out(128, 0);
    const auto set = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(out.data(), "DDS ", 4);
    set(4, 124);
    set(12, height);
    set(16, width);
    set(28, mipCount);
    set(80, flags);
    for (int i = 0; i < 4; ++i) out[84 + i] = static_cast<uint8_t>(fourCc >> (24 - 8 * i));
    set(88, bits);
    for (int i = 0; i < 4; ++i) set(92 + 4 * i, masks[i]);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

/// The pixels of a picture from its top row, four bytes blue, green, red, alpha each.
inline Bytes TopDownBgra(const Image& image) {
    Bytes out;
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Color32 c = image.At(x, y);
            out.insert(out.end(), {c.b, c.g, c.r, c.a});
        }
    }
    return out;
}

}  // namespace Kuvo3::test
