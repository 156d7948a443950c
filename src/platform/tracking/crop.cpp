/*
 * Moves points and pixels between a picture and turned crops of it. A crop is described by its
 * centre, size and rotation in a y-down frame; the builders derive one from two points, a
 * picture's size or another crop. Sampling walks the crop's pixel grid through that geometry into
 * a network's float input, and the same mapping carries the network's points back to the picture.
 * Shrinking a large picture is a separate step that works on whole pixel blocks. Nothing here
 * keeps state between calls.
 */
#include "platform/tracking/crop.h"

#include "platform/base/error.h"

namespace platform::tracking {

Vec2 Turn(Vec2 v, float angle) {
    // With y downwards, a positive angle turns clockwise: up, (0, -1), turned by a quarter becomes
    // (1, 0), the right.
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Scaling comes before turning, since the size is measured along the crop's own axes. Shares
// outside 0 to 1 are valid and give points beyond the crop's edges.
Vec2 Crop::ToPicture(Vec2 share) const { return center + Turn((share - Vec2{0.5f, 0.5f}) * size, rotation); }

Vec2 Crop::FromPicture(Vec2 point) const {
    // Undoes the steps of ToPicture in reverse order, so both sides of the crop must be non-zero
    // for the division that follows.
    const Vec2 local = Turn(point - center, -rotation);
    return Vec2{local.x / size.x, local.y / size.y} + Vec2{0.5f, 0.5f};
}

float UprightRotation(Vec2 from, Vec2 to) {
    // The crop's up, (0, -1), turned by the rotation is (sin, -cos): that must point at `to`.
    const Vec2 d = to - from;
    return std::atan2(d.x, -d.y);
}

Crop SquareCrop(Vec2 center, Vec2 towards, float scale) {
    const Vec2 d = towards - center;
    // A distance of 100 pixels and a scale of 2.5 give a side of 250.
    const float side = scale * std::sqrt(Dot(d, d));
    return {center, {side, side}, UprightRotation(center, towards)};
}

Crop Letterbox(int width, int height) {
    // For 640 by 480 the side is 640 around (320, 240), so the square runs from y = -80 to 560 and
    // leaves bars of 80 above and below.
    const float side = static_cast<float>(std::max(width, height));
    return {{width * 0.5f, height * 0.5f}, {side, side}, 0};
}

Crop Enlarged(const Crop& crop, float scale) {
    const float side = std::max(crop.size.x, crop.size.y) * scale;
    return {crop.center, {side, side}, crop.rotation};
}

void WarpIntoCrop(const Image& picture, const Crop& crop, const InputFormat& format, std::span<float> input) {
    const size_t plane = static_cast<size_t>(format.width) * format.height;
    if (input.size() != plane * 3)
        throw Error("A network's input of {} values cannot hold {} pixels", input.size(), plane);
    // The picture pixels that one input pixel spans on each axis: a crop of 512 read into 256
    // gives 2, and so four samples.
    const Vec2 pixel{crop.size.x / format.width, crop.size.y / format.height};
    // Two by two samples a crop pixel once it spans more than a picture pixel and a half: enough against aliasing
    // for pictures that a network sees whole.
    const int samples = std::max(pixel.x, pixel.y) > 1.5f ? 2 : 1;
    // Folds the division by the sample count into the value range, so the summed colours need no
    // separate averaging.
    const float scale = (format.high - format.low) / 255.f / static_cast<float>(samples * samples);
    // The turned steps are worked out once, so the inner loops only add and multiply.
    const Vec2 stepX = Turn({pixel.x, 0}, crop.rotation), stepY = Turn({0, pixel.y}, crop.rotation);
    // Pixel centres are at half coordinates.
    const Vec2 origin = crop.ToPicture({0, 0}) - Vec2{0.5f, 0.5f};
    const int width = picture.width, height = picture.height;
    static constexpr Color32 kBlack{0, 0, 0, 0};
    const auto fetch = [&](int x, int y) -> const Color32& {
        // Neighbours are tested one by one, so a sample on the border blends its inside pixels
        // with black.
        if (x < 0 || y < 0 || x >= width || y >= height) return kBlack;
        // Crop coordinates count rows from the top but the image stores them from the bottom,
        // hence the flip.
        return picture.pixels[static_cast<size_t>(height - 1 - y) * width + x];
    };
    for (int row = 0; row < format.height; ++row) {
        for (int column = 0; column < format.width; ++column) {
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const float u = column + (sx + 0.5f) / samples, v = row + (sy + 0.5f) / samples;
                    const Vec2 p = origin + stepX * u + stepY * v;
                    // Floor, not a plain cast, keeps the fractions within 0 to 1 left of or above
                    // the picture: -0.3 gives pixel -1 and fraction 0.7.
                    const float fx0 = std::floor(p.x), fy0 = std::floor(p.y);
                    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
                    const float fx = p.x - fx0, fy = p.y - fy0;
                    const Color32 &a = fetch(x0, y0), &b1 = fetch(x0 + 1, y0), &c = fetch(x0, y0 + 1),
                                  &d = fetch(x0 + 1, y0 + 1);
                    const float wa = (1 - fx) * (1 - fy), wb = fx * (1 - fy), wc = (1 - fx) * fy, wd = fx * fy;
                    r += wa * a.r + wb * b1.r + wc * c.r + wd * d.r;
                    g += wa * a.g + wb * b1.g + wc * c.g + wd * d.g;
                    b += wa * a.b + wb * b1.b + wc * c.b + wd * d.b;
                }
            }
            const size_t at = static_cast<size_t>(row) * format.width + column;
            if (format.channelsFirst) {
                input[at] = format.low + r * scale;
                input[plane + at] = format.low + g * scale;
                input[2 * plane + at] = format.low + b * scale;
            } else {
                input[at * 3] = format.low + r * scale;
                input[at * 3 + 1] = format.low + g * scale;
                input[at * 3 + 2] = format.low + b * scale;
            }
        }
    }
}

Image LimitSize(Image picture, int maxSide) {
    const int side = std::max(picture.width, picture.height);
    if (side <= maxSide) return picture;
    // Averages whole blocks of pixels: a picture of many megapixels takes a fraction of the time of a filter.
    const int block = (side + maxSide - 1) / maxSide;
    Image smaller(std::max(1, picture.width / block), std::max(1, picture.height / block));
    // A picture thinner than a block still gives one pixel, averaged over the rows or columns that
    // it has.
    const int tall = std::min(block, picture.height), wide = std::min(block, picture.width);
    std::vector<uint32_t> sums(static_cast<size_t>(smaller.width) * 4);
    for (int y = 0; y < smaller.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < tall; ++dy) {
            const Color32* row = &picture.pixels[static_cast<size_t>(y * block + dy) * picture.width];
            // Stops at the last whole block; remaining columns that do not fill one are left out.
            for (int x = 0; x < smaller.width * wide; ++x) {
                uint32_t* sum = &sums[static_cast<size_t>(x / wide) * 4];
                sum[0] += row[x].r, sum[1] += row[x].g, sum[2] += row[x].b, sum[3] += row[x].a;
            }
        }
        const uint32_t count = static_cast<uint32_t>(tall * wide);
        for (int x = 0; x < smaller.width; ++x) {
            const uint32_t* sum = &sums[static_cast<size_t>(x) * 4];
            smaller.pixels[static_cast<size_t>(y) * smaller.width + x] = {
                static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
                static_cast<uint8_t>(sum[2] / count), static_cast<uint8_t>(sum[3] / count)};
        }
    }
    return smaller;
}

}  // namespace platform::tracking
