/*
 * Scales textures by computing each new pixel from the source, with the rows shared out among
 * threads. Both public functions check the source, let Resample build a float image and have
 * InFormatOf turn that into a texture of the source's kind. ThreadedScale then replaces its
 * argument, while ScaleTexture returns a new texture and lets errors through to the caller.
 */
#include "common/tools/texture_tools.h"

#include <thread>

namespace KuvoLab::TextureTools {
namespace {

/// The picture of `sample(x, y)`, computed in one slice of rows for each processor.
template <class Sample>
FloatImage Resample(int width, int height, Sample sample) {
    // This must precede the division into slices, which needs at least one row.
    if (width <= 0 || height <= 0) throw Error("A texture cannot be scaled to {} by {} pixels", width, height);
    FloatImage image(width, height);
    const auto fillRows = [&](int start, int end) {
        for (int y = start; y < end; ++y) {
            for (int x = 0; x < width; ++x) image.At(x, y) = sample(x, y);
        }
    };
    // The processor count may be reported as 0, hence the lower bound; the upper one leaves no
    // slice empty. 10 rows on 4 processors give slices of 2.
    const int cores = Clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, height), slice = height / cores;
    std::vector<std::jthread> workers;
    for (int i = 0; i < cores - 1; ++i) workers.emplace_back(fillRows, slice * i, slice * (i + 1));
    // The calling thread takes the last slice with the remainder: rows 6 to 9 in that example.
    // `sample` runs on several threads at once, so it must only read.
    fillRows(slice * (cores - 1), height);
    // Destroying a jthread joins it, so every row is filled before the image is returned.
    workers.clear();
    return image;
}

/// Blends the pixel at `point` with those to its right and above, where there are any.
Color SampleBetweenPixels(const Texture2D& tex, Vec2 point) {
    // In the last column or row the neighbour is the pixel itself, which keeps a texture one pixel
    // wide in range.
    const int left = FloorToInt(point.x), right = std::min(left + 1, tex.Width() - 1);
    const int bottom = FloorToInt(point.y), top = std::min(bottom + 1, tex.Height() - 1);
    const auto row = [&](int y) { return Lerp(tex.GetPixel(left, y), tex.GetPixel(right, y), point.x - left); };
    return Lerp(row(bottom), row(top), point.y - bottom);
}

Shared<Texture2D> InFormatOf(const Texture2D& source, FloatImage colors, MipMaps mipMaps) {
    if (source.IsHighRange()) return MakeShared<Texture2D>(std::move(colors), mipMaps);
    Image bytes(colors.width, colors.height);
    std::ranges::transform(colors.pixels, bytes.pixels.begin(), ToColor32);
    return MakeShared<Texture2D>(std::move(bytes), source.Format(), mipMaps);
}

void RequirePixels(const Texture2D& tex) {
    if (tex.Width() == 0 || tex.Height() == 0) throw Error("A texture without pixels cannot be scaled");
}

}  // namespace

void ThreadedScale(Texture2D& tex, int newWidth, int newHeight, bool useBilinear) {
    Guarded([&] {
        RequirePixels(tex);
        // Bilinear steps span the gaps between pixels, one fewer than the pixels, so the right
        // neighbour exists. From 4 to 2 pixels the step is 1.5, reading at 0 and 1.5; point
        // sampling steps by 2, reading at 0 and 2.
        const Vec2 ratio = (ToVec2(tex.Size()) - (useBilinear ? Vec2{1, 1} : Vec2{})) / ToVec2({newWidth, newHeight});
        FloatImage colors = Resample(newWidth, newHeight, [&](int x, int y) {
            const Vec2 point = ToVec2({x, y}) * ratio;
            return useBilinear ? SampleBetweenPixels(tex, point) : tex.GetPixel(ToInt(point.x), ToInt(point.y));
        });
        const Shared<Texture2D> scaled = InFormatOf(tex, std::move(colors), tex.GetMipMaps());
        scaled->name = tex.name;
        scaled->filter = tex.filter;
        scaled->wrap = tex.wrap;
        // Replacing the texture comes last, so a failure in any earlier step leaves it untouched.
        tex = std::move(*scaled);
    });
}

Shared<Texture2D> ScaleTexture(const Texture2D& source, float targetWidth, float targetHeight) {
    RequirePixels(source);
    const Vec2Int size{ToInt(targetWidth), ToInt(targetHeight)};
    // Coordinates are fractions of the picture: a width of 4 samples at 0, 0.25, 0.5 and 0.75.
    const auto sample = [&](int x, int y) { return source.GetPixelBilinear(ToVec2({x, y}) / ToVec2(size)); };
    return InFormatOf(source, Resample(size.x, size.y, sample), MipMaps::None);
}

}  // namespace KuvoLab::TextureTools
