/*
 * Checks how materials, shaders and textures behave through their public calls. A material starts
 * from the directives in its shader's source, and a value set on it takes precedence over the
 * shader's default. Its fingerprint depends on those values and on the pixels of its textures. The
 * texture test covers reading and writing outside the image and the order in which mip levels are
 * accepted.
 */
#include "platform/assets/resources.h"
#include "support/graphics_test.h"

namespace platform {
namespace {

using Materials = RuntimeTest;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST_F(Materials, CopiesAreIndependentAndValuesOutliveAChangeOfShader) {
    const Material first(MakeShared<Shader>("@queue 2450\n@color _Color 1 0 0 1\n@float _Gloss 0.5\n@pass"));
    Material copy = first;
    copy.SetMainColor(kBlue);
    copy.SetQueue(3001);
    EXPECT_EQ(first.MainColor(), kRed);
    EXPECT_EQ(first.Queue(), 2450);
    EXPECT_EQ(copy.GetFloat("_Gloss"), 0.5f);

    copy.SetShader(MakeShared<Shader>("@color _Color 0 1 0 1\n@pass"));
    // Blue was set on the copy, so it beats the new shader's green default. _Gloss was only a
    // default of the old shader and goes with it.
    EXPECT_EQ(copy.MainColor(), kBlue);
    EXPECT_EQ(copy.Queue(), 3001);
    EXPECT_FALSE(copy.Has("_Gloss"));
}

TEST_F(Materials, TheFingerprintFollowsValuesAndTextureContentOnly) {
    Material material("Hidden/Copy");
    const auto texture = MakeShared<Texture2D>(Image(1, 1));
    material.SetMainTexture(texture);
    material.SetFloat("x", 1);
    const uint64_t before = material.Fingerprint();
    material.SetFloat("x", 2);
    EXPECT_NE(material.Fingerprint(), before);
    material.SetFloat("x", 1);
    material.SetMainTexture(texture);
    EXPECT_EQ(material.Fingerprint(), before);
    // The material itself is not touched here, so its fingerprint has to look into the texture.
    texture->SetPixel(0, 0, kRed);
    EXPECT_NE(material.Fingerprint(), before);
}

TEST_F(Materials, ShadersAreFoundByNameAndByPath) {
    ASSERT_TRUE(Shader::Find("Hidden/Copy"));
    EXPECT_EQ(Shader::Find("Hidden/Copy"), Resources::Load<Shader>("Shaders/Copy"));
    EXPECT_EQ(Shader::Find("Hidden/Copy")->FindPass("Exact"), 1);
    EXPECT_THROW(Material("No/Such"), Error);
}

TEST_F(Materials, FaultyDirectivesAreReportedWithTheirLine) {
    for (const std::string line : {"@cull sideways", "@float _X high", "@color _C 1 1", "@blend one one one",
                                   "@nonsense", "@texture _T plaid", "#include \"missing.glsl\"", "@vertex"}) {
        EXPECT_THAT([&] { Shader("\n" + line + "\n@pass", "a.shader"); }, ThrowsMessage<Error>(HasSubstr("a.shader:2")))
            << line;
    }
}

TEST(Textures, PixelsOutsideFollowTheWrapModeAndMipLevelsMustFit) {
    Texture2D texture(Image(4, 2));
    texture.SetPixel(-1, 2, kRed);
    // In a 4 by 2 image, x = -1 wraps to 3 and y = 2 wraps to 0.
    EXPECT_EQ(texture.Pixels().At(3, 0), (Color32{255, 0, 0, 255}));
    // u = 0 is the border between column 3, which is red, and column 0, while v = 0.25 is the
    // centre of row 0. The sample is therefore half red.
    EXPECT_FLOAT_EQ(texture.GetPixelBilinear({0, 0.25f}).r, 0.5f);
    texture.wrap = Wrap::Clamp;
    EXPECT_EQ(texture.GetPixel(9, -9), kRed);

    // The levels of a 4 by 2 image are 2 by 1 and then 1 by 1. Level 2 is refused here although
    // its size fits, because level 1 is not there yet.
    EXPECT_THROW(texture.SetMipLevel(2, Image(1, 1)), Error);
    EXPECT_THROW(texture.SetMipLevel(1, Image(2, 2)), Error);
    texture.SetMipLevel(1, Image(2, 1));
    texture.SetMipLevel(2, Image(1, 1));
    EXPECT_THROW(texture.SetMipLevel(3, Image(1, 1)), Error);
}

}  // namespace
}  // namespace platform
