#pragma once

#include "core/prelude.h"
#include "platform/image/image.h"

namespace Kuvo3 {

/// Bilinear resizing on as many threads as the processor has cores, for textures that a model names too large.
struct TextureScale {
    /// The rows that one thread makes, from `Start` to before `End`.
    struct ThreadData {
        int Start = 0, End = 0;
    };

    /// Resizes in place. Samples are clamped to the picture, so even one pixel's width scales.
    static void Bilinear(Image& image, int newWidth, int newHeight);
    /// How the rows are shared: one slice for each of `cores` threads, the last taking the rest.
    static std::vector<ThreadData> Slices(int newHeight, int cores);
};

}  // namespace Kuvo3
