/*
 * Draws small scenes into an 8 by 8 target and reads pixels back to check materials, render state,
 * textures, targets and immediate shapes. Most tests build a one-pass shader with Painting and
 * look at the middle pixel through Drawn, which clears first, so each result stands alone. The
 * fixture keeps its target bound for the whole test; inner scopes redirect drawing for a while.
 */
#include <malloc.h>

#include "platform/assets/resources.h"
#include "platform/graphics/immediate_batch.h"
#include "support/graphics_test.h"

namespace platform {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr Color32 kBlank{}, kRed32{255, 0, 0, 255}, kGreen32{0, 255, 0, 255}, kBlue32{0, 0, 255, 255};

/// A shader of one pass that places its mesh and gives it the colour `expression`.
Material Painting(std::string_view header, std::string_view expression = "_Color") {
    // The header lands before @pass, so it can hold properties, render state, uniforms or
    // preprocessor lines. Doubled braces come out of fmt as the single ones that GLSL needs.
    return Material(MakeShared<Shader>(fmt::format(R"(@color _Color 1 0 0 1
{}
@pass
@vertex
void main() {{ gl_Position = uModelViewProjection * vec4(aPosition, 1.0); }}
@fragment
void main() {{ outColor = {}; }})",
                                                   header, expression)));
}

class Drawing : public GraphicsTest {
protected:
    /// The middle pixel after drawing the square alone.
    Color32 Drawn(const Material& material, const Mat4& matrix = {}, const Gpu::DrawOptions& options = {}) {
        // Without this, a draw that is culled or lands elsewhere would leave the previous colour
        // in place and seem to have worked.
        Gpu::Clear(kClear);
        Gpu::DrawMesh(*square, matrix, material, options);
        return target->Read().At(4, 4);
    }

    Shared<Mesh> square = UnitSquare();
    // Must stay above scope, which is built from it; members are initialised in the order of their
    // declaration.
    Shared<RenderTarget> target = RenderTarget::Take({.size = {8, 8}, .depth = true});
    Gpu::TargetScope scope{target};
};

TEST_F(Drawing, EveryByteOfAColourComesBack) {
    Material material = Painting("");
    for (int value = 0; value < 256; ++value) {
        // Red alone runs through every byte, and the other channels differ from it: 100 gives 100,
        // 155, 44, 100, since 300 wraps to 44. Alpha must be stored as it is, without fading the
        // colour.
        const Color32 color{uint8_t(value), uint8_t(255 - value), uint8_t(value * 3), uint8_t(value)};
        material.SetColor("_Color", ToColor(color));
        ASSERT_EQ(Drawn(material), color);
    }
}

TEST_F(Drawing, OverridesComeBeforeTheMaterialTheGlobalsAndTheDefault) {
    Material material = Painting("");
    EXPECT_EQ(Drawn(material), kRed32);
    Gpu::Globals().SetColor("_Color", kGreen);
    EXPECT_EQ(Drawn(material), kGreen32);
    material.SetColor("_Color", kBlue);
    EXPECT_EQ(Drawn(material), kBlue32);
    Properties overrides;
    overrides.SetColor("_Color", kRed);
    // Red is the default as well, but the material's blue and the global green both outrank that,
    // so it has to come from the overrides. The draw after it shows that they last for one draw.
    EXPECT_EQ(Drawn(material, {}, {.overrides = &overrides}), kRed32);
    EXPECT_EQ(Drawn(material), kBlue32);
}

TEST_F(Drawing, OneMaterialsArraysDoNotLeakIntoTheNext) {
    const Material unset = Painting("uniform vec4 list[3]; uniform mat4 matrices[2];", "list[2] + matrices[1][3]");
    Material set = unset;
    set.SetVectors("list", std::array<Vec4, 3>{Vec4{}, Vec4{}, Vec4{0, 1, 0, 0}});
    set.SetMatrices("matrices", std::array<Mat4, 2>{});
    // The identity's last column adds (0, 0, 0, 1) to the vector (0, 1, 0, 0), which makes opaque
    // green. The unset material draws next with the same shader source and must read zeros, not
    // the values left by this draw.
    EXPECT_EQ(Drawn(set), kGreen32);
    EXPECT_EQ(Drawn(unset), kBlank);
}

TEST_F(Drawing, KeywordsOfTheMaterialAndTheGlobalsChooseTheVariant) {
    Material material = Painting(R"(#if defined(A) && defined(B)
#define SHADE vec4(0, 0, 1, 1)
#elif defined(A)
#define SHADE vec4(0, 1, 0, 1)
#else
#define SHADE _Color
#endif)",
                                 "SHADE");
    material.SetKeyword("A", true);
    EXPECT_EQ(Drawn(material), kGreen32);
    // A comes from the material and B from the globals, so blue needs the two sets joined. With A
    // off, B alone falls through to _Color.
    Gpu::Globals().SetKeyword("B", true);
    EXPECT_EQ(Drawn(material), kBlue32);
    material.SetKeyword("A", false);
    EXPECT_EQ(Drawn(material), kRed32);
}

TEST_F(Drawing, BacksAreCulledAndAMirrorDoesNotTurnAMeshInsideOut) {
    Material material = Painting("@float _Cull 2\n@cull [_Cull]");
    const Mat4 turned = Mat4::Rotate(Quat::Euler(0, 180, 0)), mirror = Mat4::Scale({-1, 1, 1});
    EXPECT_EQ(Drawn(material, turned), kBlank);
    // A scale of -1 reverses the winding on screen, so culling has to allow for it. The scope
    // below puts the same mirror into the view instead of the mesh.
    EXPECT_EQ(Drawn(material, mirror), kRed32);
    {
        const Gpu::TargetScope mirroredView(target, mirror);
        EXPECT_EQ(Drawn(material), kRed32);
    }
    material.SetInt("_Cull", static_cast<int>(Cull::Front));
    EXPECT_EQ(Drawn(material, turned), kRed32);
    EXPECT_EQ(Drawn(material), kBlank);
}

TEST_F(Drawing, RenderStateDecidesHowHalfClearRedMeetsGreenInFrontOfIt) {
    // Red is (1, 0, 0, 0.5) and lies 0.001 behind opaque green. Alpha blending mixes in linear
    // light, where one half reads back as 188, and alpha adds up to 0.5 + 1 * 0.5 = 1. Add sums
    // the full colours and clamps. The four blend factors keep green's colour but take red's
    // alpha, 128. The negative depth offset pulls red in front, so it passes the usual test.
    const std::pair<const char*, Color32> cases[] = {
        {"", kGreen32},
        {"@depthTest greater", {255, 0, 0, 128}},
        {"@depthTest always\n@blend alpha", {188, 188, 0, 255}},
        {"@depthTest always\n@blend add", {255, 255, 0, 255}},
        {"@depthTest always\n@blend zero one one zero", {0, 255, 0, 128}},
        {"@depthTest always\n@colorMask r", {255, 255, 0, 255}},
        {"@depthOffset 0 -100000", {255, 0, 0, 128}},
    };
    for (const auto& [state, expected] : cases) {
        Drawn(Painting("", "vec4(0, 1, 0, 1)"));
        Gpu::DrawMesh(*square, Mat4::Translate({0, 0, 0.001f}), Painting(state, "vec4(1, 0, 0, 0.5)"));
        EXPECT_THAT(target->Read().At(4, 4), IsColor(expected)) << state;
    }
}

TEST_F(Drawing, ViewportsAndScissorsConfineIt) {
    {
        const Gpu::TargetScope corner(target, {}, {}, Rect{4, 0, 4, 2});
        Gpu::Clear(kBlue);
        // The viewport covers 4 by 2 pixels, and the clear stays inside it. The scissor counts in
        // pixels of the target, not of the viewport: x below 6 and y from 1 leave pixels (4, 1)
        // and (5, 1) red, and 8 - 2 = 6 blue.
        Gpu::DrawMesh(*square, {}, Painting(""), {.scissor = Rect{-10, 1, 16, 50}});
    }
    const Image image = target->Read();
    EXPECT_EQ(CountPixels(image, kBlue32), 6);
    EXPECT_EQ(CountPixels(image, kRed32), 2);
    EXPECT_EQ(image.At(5, 1), kRed32);
}

TEST_F(Drawing, AChangedMeshIsSentAgainAndABrokenOneIsRefused) {
    const Material material = Painting("");
    EXPECT_EQ(Drawn(material), kRed32);
    for (Vec3& position : square->positions) position.x += 5;
    // Tells the device that its copy is out of date. The moved square then lies wholly outside the
    // view.
    square->MarkChanged();
    EXPECT_EQ(Drawn(material), kBlank);

    EXPECT_THROW(Drawn(material, {}, {.subMesh = 1}), Error);
    EXPECT_THROW(Drawn(material, {}, {.pass = 1}), Error);
    // Index 99 is past the square's corners. Marking the change makes the next draw look at the
    // indices again and throw.
    square->subMeshes[0].indices[0] = 99;
    square->MarkChanged();
    EXPECT_THROW(Drawn(material), Error);
}

TEST_F(Drawing, MultisamplingSmoothsEdgesAndResolvesDepth) {
    const auto smooth = RenderTarget::Take({.size = {8, 8}, .depth = true, .samples = 4});
    const Gpu::TargetScope inner(smooth);
    // Moves the left edge to x = 0.125, which is pixel 4.5 of 8. Half of pixel 4 is covered, so
    // its alpha resolves to about 128. The depth of -0.5 becomes (-0.5 + 1) / 2 = 0.25, and
    // untouched pixels keep 1.
    Gpu::DrawMesh(*square, Mat4::Translate({1.125f, 0, -0.5f}), Painting(""));
    Gpu::Blit(smooth, target);
    EXPECT_NEAR(target->Read().At(4, 4).a, 128, 1);
    EXPECT_EQ(smooth->Read(), target->Read());

    const auto depths = RenderTarget::Take({{8, 8}, PixelFormat::Float});
    Gpu::Blit(smooth->DepthTexture(), depths);
    EXPECT_NEAR(depths->ReadFloats().At(6, 4).r, 0.25f, 1e-5f);
    EXPECT_EQ(depths->ReadFloats().At(1, 4).r, 1);
}

TEST_F(Drawing, AShadowSamplerComparesWithADepthOnlyTargetAndPassesWithoutOne) {
    Material material = Painting("uniform sampler2DShadow map;",
                                 "vec4(texture(map, vec3(0.5, 0.5, 0.4)), texture(map, vec3(0.5, 0.5, 0.6)), 0, 1)");
    // With no map set, both comparisons pass, so red and green are full.
    EXPECT_EQ(Drawn(material), (Color32{255, 255, 0, 255}));
    const auto map = RenderTarget::Take({{4, 4}, PixelFormat::Depth});
    {
        const Gpu::TargetScope inner(map);
        // The square at z = 0 stores a depth of 0.5: 0.4 is in front and passes, 0.6 is behind and
        // fails, which leaves red only.
        Gpu::DrawMesh(*square, {}, Painting(""));
    }
    material.SetTexture("map", map);
    EXPECT_EQ(Drawn(material), kRed32);
}

TEST_F(Drawing, ACubeMapIsSampledInTheDirectionsThatItStates) {
    Cubemap::Faces faces;
    for (int face = 0; face < 6; ++face) {
        faces[face] = FloatImage(8, 8);
        for (int i = 0; i < 64; ++i) {
            const Vec3 direction = Cubemap::Direction(face, {(i % 8 + 0.5f) / 8, (i / 8 + 0.5f) / 8});
            // Each pixel stores its own direction, so whatever is sampled tells where it was read.
            // Filtering between pixels keeps this true, since the values change evenly across a
            // face.
            faces[face].pixels[i] = {direction.x, direction.y, direction.z};
        }
    }
    Material material = Painting("@cube sky black\n@vector towards 0 0 0 0", "texture(sky, towards.xyz)");
    material.SetTexture("sky", MakeShared<Cubemap>(faces));
    const auto floats = RenderTarget::Take({{1, 1}, PixelFormat::Float});
    // Each direction has another longest axis, and with both signs they reach all six faces. The
    // unequal 0.3 and 0.6 expose swapped or flipped axes.
    for (const Vec3 direction : {Vec3{1, 0.3f, 0.6f}, Vec3{0.3f, 1, 0.6f}, Vec3{0.3f, 0.6f, 1}}) {
        for (const float sign : {1.0f, -1.0f}) {
            material.SetVector("towards", ToVec4(direction * sign, 0));
            Gpu::Blit(nullptr, floats, material);
            EXPECT_THAT(floats->ReadFloats().At(0, 0).RGB(), IsNear(direction * sign, 0.01f));
        }
    }
}

TEST_F(Drawing, TexturesFollowTheirEditsTheirMipLevelsAndTheirTiling) {
    Material material =
        Painting("@texture map black\n@float level 0", "textureLod(map, Tile(vec2(0.25), mapTiling), level)");
    EXPECT_EQ(Drawn(material), (Color32{0, 0, 0, 255}));
    const auto texture = MakeShared<Texture2D>(Image(2, 2, kRed32));
    material.SetTexture("map", texture);
    EXPECT_EQ(Drawn(material), kRed32);

    texture->SetPixel(1, 0, kGreen);
    // The sample moves from u = 0.25 to 1.75, which repeats to 0.75, the middle of the pixel just
    // painted green.
    material.SetTextureOffset("map", {1.5f, 0});
    EXPECT_EQ(Drawn(material), kGreen32);

    texture->SetMipLevel(1, Image(1, 1, kBlue32));
    material.SetFloat("level", 1);
    EXPECT_EQ(Drawn(material), kBlue32);

    // The shader still reads level 1, so green shows that the blue level did not outlive the old
    // picture, even though the size changed too.
    texture->SetPixels(Image(5, 3, kGreen32));
    EXPECT_EQ(Drawn(material), kGreen32);
}

TEST_F(Drawing, APictureWrapsEachWayAsItsModesSayOnTheDeviceAsInMemory) {
    // Red, green along the bottom row; blue, white along the top. Read at (1.75, -0.25), each pair of modes lands on
    // a pixel of its own.
    Image image(2, 2);
    image.At(0, 0) = kRed32, image.At(1, 0) = kGreen32, image.At(0, 1) = kBlue32, image.At(1, 1) = {255, 255, 255, 255};
    const auto texture = MakeShared<Texture2D>(image);
    texture->filter = Filter::Point;
    Material material = Painting("@texture map black", "texture(map, vec2(1.75, -0.25))");
    material.SetTexture("map", texture);
    // Across, 1.75 repeats to 0.75 (right), mirrors to 0.25 (left) and clamps to 1 (right). Up,
    // -0.25 repeats to 0.75 (top), mirrors to 0.25 (bottom) and clamps to 0 (bottom).
    const struct {
        Wrap across, up;
        Color32 read;
    } kCases[] = {
        {Wrap::Repeat, Wrap::Repeat, {255, 255, 255, 255}},
        {Wrap::Mirror, Wrap::Clamp, kRed32},
        {Wrap::Clamp, Wrap::Mirror, kGreen32},
        {Wrap::Mirror, Wrap::Repeat, kBlue32},
    };
    for (const auto& [across, up, read] : kCases) {
        texture->wrap = across;
        texture->wrapUp = up;
        EXPECT_EQ(Drawn(material), read) << static_cast<int>(across) << " " << static_cast<int>(up);
        EXPECT_EQ(ToColor32(texture->GetPixelBilinear({1.75f, -0.25f})), read)
            << static_cast<int>(across) << " " << static_cast<int>(up);
    }
}

TEST_F(Drawing, PicturesDrawnAndLetGoFrameAfterFrameGiveTheirMemoryBack) {
    // Nothing reads the target back, as nothing does on a screen: the end of each frame must send the drawing on, or
    // the device holds every picture that the drawing reads, let go or not.
    const auto liveBytes = [] {
        const struct mallinfo2 info = mallinfo2();
        // Large blocks may be mapped on their own outside the heap, and uordblks leaves those out,
        // so both counts are needed.
        return static_cast<int64_t>(info.uordblks + info.hblkhd);
    };
    Material material = Painting("@texture map black", "texture(map, vec2(0.5))");
    const auto small = MakeShared<Texture2D>(Image(1, 1, kBlue32));
    const auto frame = [&] {
        material.SetTexture("map", MakeShared<Texture2D>(Image(512, 512, kRed32)));  // A MiB.
        Gpu::Clear(kClear);
        Gpu::DrawMesh(*square, {}, material);
        // Drops the material's hold on the large picture while the draw that reads it may still be
        // waiting.
        material.SetTexture("map", small);
        Gpu::EndFrame();
    };
    for (int played = 0; played < 4; ++played) frame();  // The device makes what it keeps for the shader.
    const int64_t before = liveBytes();
    // A busy machine leaves some frames still being drawn when the count is taken, a MiB each; a device that holds
    // them all keeps every one.
    constexpr int kFrames = 120;
    for (int played = 0; played < kFrames; ++played) frame();
    // Holding every picture would add 120 MiB; the limit is 30. The target is read only after this
    // count, because reading it would itself push the waiting draws through.
    EXPECT_LT(liveBytes() - before, (kFrames << 20) / 4);
    EXPECT_EQ(target->Read().At(4, 4), kRed32);
}

TEST_F(Drawing, AFilterMayReadTheTargetThatItWrites) {
    const Material mirror(MakeShared<Shader>(R"(@texture _MainTex white
@pass
@fragment
void main() { outColor = texture(_MainTex, vec2(vUv.x, 1.0 - vUv.y)); })"));
    // Moved down by one, the square fills the lower four rows. The flip must bring red to the top
    // and leave the bottom blank, which needs the picture as it was before the first write.
    Gpu::DrawMesh(*square, Mat4::Translate(kDown), Painting(""));
    Gpu::Blit(target, target, mirror);
    EXPECT_EQ(target->Read().At(0, 7), kRed32);
    EXPECT_EQ(target->Read().At(0, 0), kBlank);
}

TEST_F(Drawing, AShaderThatDoesNotCompileLogsItsLineOnceAndDrawsInMagenta) {
    const Material broken(
        MakeShared<Shader>("@pass\n@fragment\nvoid main() {\n outColor = nonsense;\n}", "bad.shader"));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Drawn(broken), (Color32{255, 0, 255, 255}));
    EXPECT_THAT(log.TakeErrors(), ElementsAre(AllOf(HasSubstr("bad.shader:4"), HasSubstr("nonsense"))));
}

TEST_F(Drawing, EveryPassOfEveryShippedShaderCompiles) {
    int passes = 0;
    for (const std::string& path : Resources::List("")) {
        // Resources of other kinds give no shader here, and the loop below skips them.
        const Shared<Shader> shader = Resources::Load<Shader>(path);
        for (int pass = 0; shader && pass < shader->PassCount(); ++pass, ++passes) {
            // A scale of zero collapses the square, so every pass goes through a draw without
            // painting anything. The count of passes keeps an empty listing from counting as
            // success.
            Gpu::DrawMesh(*square, Mat4::Scale(kZero), Material(shader), {.pass = pass});
        }
    }
    EXPECT_GT(passes, 0);
    EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

TEST_F(Drawing, ImmediateShapesShowThroughTheSceneInTheOrderGiven) {
    // This red square lies nearer than the batch at z = 0, so a depth test would hide the shapes.
    Drawn(Painting(""), Mat4::Translate({0, 0, -0.9f}));
    ImmediateBatch batch;
    batch.PushMatrix(Mat4::Translate({-1, -1, 0}));
    // The scale applies before the translation pushed first: x becomes -1 + x / 4, so one unit is
    // one pixel and 8 reaches the right edge.
    batch.PushMatrix(Mat4::Scale({0.25f, 0.25f, 1}));
    batch.SetColor(kGreen);
    batch.Quad({0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0});
    batch.SetColor(kBlue);
    batch.Line({0, 1.5f, 0}, {8, 1.5f, 0});
    batch.SetColor(kGreen);
    batch.Begin(ImmediateBatch::Primitive::Triangles);
    // The fourth corner begins a triangle that never gets its other two, and is dropped. The
    // finished triangle covers the line at pixel (6, 1), as it was given later.
    for (const Vec3 corner : {Vec3{6, 0, 0}, Vec3{6, 9, 0}, Vec3{9, 0, 0}, kZero}) batch.Vertex(corner);
    batch.Draw();

    const Image image = target->Read();
    EXPECT_EQ(image.At(3, 3), kGreen32);
    EXPECT_EQ(image.At(2, 1), kBlue32);
    EXPECT_EQ(image.At(6, 1), kGreen32);
    EXPECT_EQ(image.At(4, 5), kRed32);

    Gpu::Clear(kClear);
    // Drawing empties the batch, so a second Draw leaves all 64 pixels blank.
    batch.Draw();
    EXPECT_EQ(CountPixels(target->Read(), kBlank), 64);
}

}  // namespace
}  // namespace platform
