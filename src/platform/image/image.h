#pragma once

#include <vector>

#include "platform/math/color.h"

namespace platform {

/// Pixels in memory, row after row from the bottom left.
template <class Pixel>
struct PixelGrid {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;

    PixelGrid() = default;
    PixelGrid(int width, int height, Pixel fill = {}) : width(width), height(height) {
        if (width < 0 || height < 0) throw Error("A picture cannot be {} by {} pixels", width, height);
        pixels.assign(static_cast<size_t>(width) * height, fill);
    }

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    /// Throws outside the picture.
    Pixel& At(int x, int y) { return pixels[IndexOf(x, y)]; }
    const Pixel& At(int x, int y) const { return pixels[IndexOf(x, y)]; }

    bool operator==(const PixelGrid&) const = default;

private:
    size_t IndexOf(int x, int y) const {
        if (!Contains(x, y)) throw Error("Pixel ({}, {}) is outside a picture of {} by {}", x, y, width, height);
        return static_cast<size_t>(y) * width + x;
    }
};

/// Eight bits per channel, with straight alpha.
using Image = PixelGrid<Color32>;

/// Linear values of any range.
using FloatImage = PixelGrid<Color>;

}  // namespace platform
