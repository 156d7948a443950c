#include "platform/tracking/crop.h"

#include "platform/base/error.h"

namespace platform::tracking {

namespace {

Vec2 Turn(Vec2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

Vec2 Crop::ToPicture(Vec2 share) const { return center + Turn((share - Vec2{0.5f, 0.5f}) * size, rotation); }

Vec2 Crop::FromPicture(Vec2 point) const {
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
    const float side = scale * std::sqrt(Dot(d, d));
    return {center, {side, side}, UprightRotation(center, towards)};
}

Crop Letterbox(int width, int height) {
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
    const float range = (format.high - format.low) / 255.f;
    const Vec2 pixel{crop.size.x / format.width, crop.size.y / format.height};
    // Enough samples a crop pixel that each lands at most about one picture pixel from the next.
    const int samples = std::clamp(static_cast<int>(std::ceil(std::max(pixel.x, pixel.y))), 1, 4);
    const Vec2 stepX = Turn({pixel.x, 0}, crop.rotation), stepY = Turn({0, pixel.y}, crop.rotation);
    const Vec2 origin = crop.ToPicture({0, 0});
    const int width = picture.width, height = picture.height;
    const auto fetch = [&](int x, int y, int channel) -> float {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        const Color32& c = picture.pixels[static_cast<size_t>(height - 1 - y) * width + x];
        return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
    };
    for (int row = 0; row < format.height; ++row) {
        for (int column = 0; column < format.width; ++column) {
            float sum[3] = {0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const float u = column + (sx + 0.5f) / samples, v = row + (sy + 0.5f) / samples;
                    // Pixel centres are at half coordinates.
                    const Vec2 p = origin + stepX * u + stepY * v - Vec2{0.5f, 0.5f};
                    const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
                    const float fx = p.x - x0, fy = p.y - y0;
                    for (int channel = 0; channel < 3; ++channel) {
                        const float top = fetch(x0, y0, channel) * (1 - fx) + fetch(x0 + 1, y0, channel) * fx;
                        const float bottom =
                            fetch(x0, y0 + 1, channel) * (1 - fx) + fetch(x0 + 1, y0 + 1, channel) * fx;
                        sum[channel] += top * (1 - fy) + bottom * fy;
                    }
                }
            }
            const size_t at = static_cast<size_t>(row) * format.width + column;
            for (int channel = 0; channel < 3; ++channel) {
                const float value = format.low + sum[channel] / (samples * samples) * range;
                input[format.channelsFirst ? channel * plane + at : at * 3 + channel] = value;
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
    const int tall = std::min(block, picture.height), wide = std::min(block, picture.width);
    std::vector<uint32_t> sums(static_cast<size_t>(smaller.width) * 4);
    for (int y = 0; y < smaller.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < tall; ++dy) {
            const Color32* row = &picture.pixels[static_cast<size_t>(y * block + dy) * picture.width];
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
