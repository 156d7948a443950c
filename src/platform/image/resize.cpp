/*
 * Resizes pictures through stb_image_resize, which is told that the colours are sRGB and which
 * channel is alpha.
 */
#include "platform/image/resize.h"

#include <stb_image_resize.h>

namespace platform {

Image Resize(const Image& image, int width, int height) {
    if (width == image.width && height == image.height) return image;
    Image resized(width, height);
    constexpr int kChannels = 4, kAlphaChannel = 3;
    // Emptiness is tested first because `pixels[0]` needs a pixel. The zeros after the sizes mean
    // rows without gaps.
    if (image.pixels.empty() || resized.pixels.empty() ||
        !stbir_resize_uint8_srgb(&image.pixels[0].r, image.width, image.height, 0, &resized.pixels[0].r, width, height,
                                 0, kChannels, kAlphaChannel, 0)) {
        throw Error("Cannot resize a picture of {} by {} to {} by {}", image.width, image.height, width, height);
    }
    return resized;
}

}  // namespace platform
