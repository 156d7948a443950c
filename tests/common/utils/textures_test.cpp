/*
 * Draws with the texture helpers and reads the pixels back to check them. The cases on the fixture
 * work on render targets, then compare sampled pixels or count the white ones; the last two work
 * on textures in memory and need no fixture.
 */
#include "common/utils/textures.h"

#include "common/tools/texture_tools.h"
#include "platform/graphics/gpu.h"
#include "support/engine_test.h"

namespace Kuvo3::KuvoUtils {
namespace {

class Textures : public DrawingEngineTest {
protected:
    static Shared<RenderTarget> Filled(Color linear, Vec2Int size = {100, 60}) {
        const Shared<RenderTarget> target = CreatRenderTexture(size.x, size.y);
        Gpu::Blit(MakeShared<Texture2D>(FloatImage(1, 1, linear)), target);
        return target;
    }

    static void ExpectFilled(const RenderTarget& target, Vec4 expected) {
        const FloatImage image = target.ReadFloats();
        EXPECT_THAT(image.At(0, 0).RGBA(), IsNear(expected, 0.002f));
        // The last pixel of the default 100 by 60 size, so a target passed here must be at least
        // that large.
        EXPECT_EQ(image.At(99, 59), image.At(0, 0));
    }

    // Counts pure white pixels alone, so a grey one on a soft edge adds nothing.
    static double AreaOf(const RenderTarget& mask) { return std::ranges::count(mask.ReadFloats().pixels, kWhite); }
};

TEST_F(Textures, ATintReachesEveryPixelAndKeepsAlpha) {
    const Shared<RenderTarget> layer = Filled({0.5f, 0.5f, 0.5f, 0.25f});
    MergeColor(layer, {1, 0.5f, 0, 0.3f}, 0);
    // The tint's 0.5 is display encoded and decodes to about 0.214; 0.5 * 0.214 = 0.107 lies
    // within the tolerance. Its alpha of 0.3 leaves no trace.
    ExpectFilled(*layer, {0.5f, 0.106f, 0, 0.25f});
    MergeColor(layer, kBlue, 1);
    ExpectFilled(*layer, {0, 0, 1, 0.25f});
}

TEST_F(Textures, LayersOfAnySizeAreLaidOnOrPaintedIn) {
    // In the third row alpha is 0.5 + 0.5 * 0.5 = 0.75 and red 0.5 / 0.75 = 2/3. The mode 2 rows
    // fit the larger of the two alphas, with red taking the source's share of it.
    const struct {
        float belowAlpha, opacity;
        int mode;
        Vec4 expected;
    } cases[] = {
        {1, 0.5f, 0, {0.25f, 0, 0.75f, 1}},
        {1, 0.5f, 2, {0.25f, 0, 0.75f, 1}},
        {0.5f, 1, 0, {2 / 3.0f, 0, 1 / 3.0f, 0.75f}},
        {0.5f, 1, 2, {1, 0, 0, 0.5f}},
        {0, 1, 2, {1, 0, 0, 0.5f}},
    };
    for (const auto& [belowAlpha, opacity, mode, expected] : cases) {
        const Shared<RenderTarget> below = Filled(kBlue.WithAlpha(belowAlpha));
        MergeTex(Filled(kRed.WithAlpha(0.5f), {7, 9}), below, opacity, mode);
        ExpectFilled(*below, expected);
    }
}

TEST_F(Textures, MasksCoverTheAreaOfTheirShapes) {
    const Shared<RenderTarget> mask = CreatRenderTexture(100, 60);
    Quad(mask, {}, {});
    EXPECT_EQ(AreaOf(*mask), 0);
    Quad(mask, {10, 10, 10, 30}, {50, 30, 50, 10});
    EXPECT_EQ(AreaOf(*mask), 800);
    ReversMask(mask, mask);
    // 100 * 60 - 800, with the same texture as source and target.
    EXPECT_EQ(AreaOf(*mask), 5200);
    Triangle(mask, {0, 0, 100, 0}, {30, 60});
    // Half of 100 * 60, so the shape drawn before must be gone.
    EXPECT_NEAR(AreaOf(*mask), 3000, 30);
    Elliptical(mask, {50, 30, 40, 20});
    EXPECT_NEAR(AreaOf(*mask), kPi * 800, 30);
}

TEST_F(Textures, OutputIsDisplayEncodedExactlyOnce) {
    const Color32 stored{128, 64, 0, 200};
    const auto picture = MakeShared<Texture2D>(Image(4, 2, stored));
    for (const PixelFormat format : {PixelFormat::Float, PixelFormat::Srgb8, PixelFormat::Half}) {
        const Shared<RenderTarget> target = RenderTarget::Take({.size = {4, 2}, .format = format, .randomWrite = true});
        Gpu::Blit(picture, target);
        // A second encoding, or none, would shift 128 and 64.
        EXPECT_EQ(OutPngEx(target)->Pixels().At(3, 1), stored);
        EXPECT_EQ(OutPng(target)->Pixels().At(3, 1), stored);
    }
}

TEST(TexturesInMemory, RoundingPaintsOnlyTheFourCorners) {
    Texture2D page(Image(100, 100));
    CutRoundAngleForTexture(kRed, {100, 100}, 12, page);
    for (const auto& [x, y] : {Vec2Int{0, 0}, {99, 0}, {0, 99}, {99, 99}}) EXPECT_EQ(page.GetPixel(x, y), kRed);
    // (5, 5) lies about 9.9 from (12, 12), within the radius.
    for (const auto& [x, y] : {Vec2Int{12, 12}, {5, 5}, {50, 0}}) EXPECT_EQ(page.GetPixel(x, y), kClear);
}

TEST(TexturesInMemory, ScalingFillsEveryRowEvenFromASingleColumn) {
    Image column(1, 2, {0, 0, 0, 255});
    column.At(0, 1).r = 200;
    Texture2D smooth(column), blocky(column);
    TextureTools::Bilinear(smooth, 3, 100);
    TextureTools::Point(blocky, 3, 100);
    for (int y = 0; y < 100; ++y) {
        // Row 99 gives 198: the blend advances by a hundredth of the span per row.
        EXPECT_NEAR(smooth.Pixels().At(2, y).r, 2 * y, 1);
        EXPECT_EQ(blocky.Pixels().At(2, y), column.At(0, y / 50));
    }
}

}  // namespace
}  // namespace Kuvo3::KuvoUtils
