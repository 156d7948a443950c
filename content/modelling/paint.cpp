/*
 * Paints square textures from a colour function, either by texture coordinate or by place on a
 * surface. For a surface, `Cover` first notes which place belongs to each pixel, triangle by
 * triangle, then each pixel that was reached is coloured once, and `Spread` fills in the rest.
 * Colouring waits until all triangles are in, because a later one may lie nearer to a pixel.
 */
#include "content/modelling/paint.h"

namespace content {
namespace {

constexpr float kBleed = 1.5f;  // Pixels.

/// The nearest place on the surface, and how many pixels away it is.
struct Texel {
    Vec3 position;
    // Starting at the limit makes `Cover` turn down anything further away, and a value still at
    // the limit marks a pixel that no triangle reached.
    float gap = kBleed;
};

void Cover(PixelGrid<Texel>& texels, const Shape& shape, const std::array<Corner, 3>& corners) {
    std::array<Vec2, 3> pixels;
    for (int i = 0; i < 3; ++i) pixels[i] = corners[i].uv * static_cast<float>(texels.width);
    const float area = Cross(pixels[1] - pixels[0], pixels[2] - pixels[0]);
    // A triangle with next to no area in the texture is left out, since the shares are divided by
    // the area.
    if (std::abs(area) < 1e-4f) return;
    const Vec2 low = Min(pixels[0], Min(pixels[1], pixels[2])), high = Max(pixels[0], Max(pixels[1], pixels[2]));
    for (int y = FloorToInt(low.y - kBleed); y < high.y + kBleed; ++y) {
        for (int x = FloorToInt(low.x - kBleed); x < high.x + kBleed; ++x) {
            // A gap of 0 means that the pixel's centre is in an earlier triangle, which keeps it.
            if (!texels.Contains(x, y) || texels.At(x, y).gap == 0) continue;
            const Vec2 centre{x + 0.5f, y + 0.5f};
            Vec3 shares, position;
            for (int i = 0; i < 3; ++i)
                shares[i] = Cross(pixels[(i + 1) % 3] - centre, pixels[(i + 2) % 3] - centre) / area;
            // Pulls an outside centre back onto the triangle's border: shares of -0.2, 0.5 and 0.7
            // become 0, 0.417 and 0.583.
            const Vec3 inside = Max(shares, kZero) / Dot(Max(shares, kZero), kOne);
            Vec2 nearest;
            for (int i = 0; i < 3; ++i) {
                nearest += pixels[i] * inside[i];
                position += shape.points[corners[i].point].position * inside[i];
            }
            const float gap = Min(shares, kZero) == kZero ? 0 : Distance(nearest, centre);
            if (gap < texels.At(x, y).gap) texels.At(x, y) = {position, gap};
        }
    }
}

/// Gives each of the other pixels the colour of the nearest painted one.
void Spread(Image& image, std::vector<Vec2Int> painted) {
    // Works outwards in steps to the four neighbours, with `painted` as a queue that grows while
    // it is read. If nothing was painted, the image stays as it was.
    PixelGrid<char> done(image.width, image.height);
    for (const auto [x, y] : painted) done.At(x, y) = true;
    for (size_t next = 0; next < painted.size(); ++next) {
        // A copy, as `push_back` may move the list.
        const auto [x, y] = painted[next];
        for (const Vec2Int to : {Vec2Int{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
            if (!done.Contains(to.x, to.y) || std::exchange(done.At(to.x, to.y), true)) continue;
            image.At(to.x, to.y) = image.At(x, y);
            painted.push_back(to);
        }
    }
}

}  // namespace

Image PaintSquare(int size, const std::function<Color(Vec2 uv)>& colorAt) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        // Samples at pixel centres, so a size of 4 asks for 0.125, 0.375, 0.625 and 0.875.
        for (int x = 0; x < size; ++x) image.At(x, y) = ToColor32(colorAt({(x + 0.5f) / size, (y + 0.5f) / size}));
    }
    return image;
}

Image PaintSurface(const Shape& shape, int material, int size, const std::function<Color(Vec3 position)>& colorAt) {
    PixelGrid<Texel> texels(size, size);
    for (const Face& face : shape.faces) {
        if (face.material != material) continue;
        for (size_t i = 2; i < face.corners.size(); ++i)
            Cover(texels, shape, {face.corners[0], face.corners[i - 1], face.corners[i]});
    }
    Image image(size, size);
    std::vector<Vec2Int> painted;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (texels.At(x, y).gap >= kBleed) continue;
            image.At(x, y) = ToColor32(colorAt(texels.At(x, y).position));
            painted.push_back({x, y});
        }
    }
    Spread(image, std::move(painted));
    return image;
}

}  // namespace content
