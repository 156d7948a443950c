#pragma once

#include <cstdlib>
#include <string_view>

#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "support/runtime_test.h"

namespace platform {

/// The largest difference between two colours in any channel.
inline int Difference(Color32 a, Color32 b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

/// The same for the pixels of two pictures; 256 when their sizes differ.
inline int Difference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) largest = std::max(largest, Difference(a.pixels[i], b.pixels[i]));
    return largest;
}

/// `EXPECT_THAT(image.At(x, y), IsColor({255, 0, 0, 255}))`, within `tolerance` in each channel.
inline testing::Matcher<Color32> IsColor(Color32 expected, int tolerance = 1) {
    return testing::ResultOf(
        fmt::format("difference from ({}, {}, {}, {})", expected.r, expected.g, expected.b, expected.a),
        [=](Color32 c) { return Difference(c, expected); }, testing::Le(tolerance));
}

/// The mean of red, green and blue, 0 to 255.
inline float Brightness(Color32 c) { return (c.r + c.g + c.b) / 3.0f; }

inline int CountPixels(const Image& image, Color32 color, int tolerance = 0) {
    return std::ranges::count_if(image.pixels, [=](Color32 c) { return Difference(c, color) <= tolerance; });
}

/// Writes `name`.png for a person to look at, when the environment variable KUVO3_PICTURES names a folder.
inline void SavePicture(std::string_view name, const Image& image) {
    const char* folder = std::getenv("KUVO3_PICTURES");
    if (!folder) return;
    std::filesystem::create_directories(folder);
    SavePng(std::filesystem::path(folder) / fmt::format("{}.png", name), image);
}

/// A runtime that draws.
class GraphicsTest : public RuntimeTest {
protected:
    /// A square from -1 to 1 in the plane z = 0, whose front is seen when looking along +z.
    static Shared<Mesh> UnitSquare() {
        const auto mesh = MakeShared<Mesh>();
        mesh->positions = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
        mesh->normals.assign(4, kBack);
        mesh->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh->subMeshes = {{{0, 1, 2, 0, 2, 3}}};
        return mesh;
    }
};

}  // namespace platform
