/*
 * Checks render targets on a real device: exact colours, reuse of storage, and errors. Targets
 * draw their storage from a pool whose idle size is read through gl::Surface::IdleBytes, and give
 * it back when the last reference goes. Many tests therefore compare that number before and after
 * a take or a release, which makes the order of the statements and the lifetime of each local part
 * of the test. Other tests write known bytes and expect the same bytes from Read.
 */
#include <thread>

#include "platform/device/screen.h"
#include "platform/graphics/gl/surface.h"
#include "support/graphics_test.h"

namespace platform {
namespace {

using RenderTargets = GraphicsTest;

/// Every byte value in every channel, and no two rows alike.
Image AllBytes() {
    // Since 7 is odd, x * 7 also passes through all 256 values once its upper bits are cut off.
    // The 80 * y in blue makes a picture that comes back upside down differ.
    Image image(256, 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < 256; ++x)
            image.At(x, y) = {uint8_t(x), uint8_t(255 - x), uint8_t(x + 80 * y), uint8_t(x * 7)};
    }
    return image;
}

TEST_F(RenderTargets, APictureSurvivesEveryFormatUnchangedAndUpright) {
    const Image picture = AllBytes();
    const std::pair<PixelFormat, PixelFormat> routes[] = {{PixelFormat::Srgb8, PixelFormat::Srgb8},
                                                          {PixelFormat::Srgb8, PixelFormat::Half},
                                                          {PixelFormat::Linear8, PixelFormat::Linear8},
                                                          {PixelFormat::Linear8, PixelFormat::Float}};
    for (const auto& [from, to] : routes) {
        // With 4 samples the target has to be resolved before it can be read, and that must not
        // change a byte either.
        for (const int samples : {1, 4}) {
            const auto target = RenderTarget::Take({.size = {256, 3}, .format = to, .samples = samples});
            Gpu::Blit(MakeShared<Texture2D>(picture, from), target);
            EXPECT_EQ(Difference(target->Read(), picture), 0) << "format " << int(to) << ", samples " << samples;
        }
    }
}

TEST_F(RenderTargets, AClearColourComesBackAsTheSameBytes) {
    for (const PixelFormat format : {PixelFormat::Srgb8, PixelFormat::Half}) {
        const auto target = RenderTarget::Take({{1, 1}, format});
        const Gpu::TargetScope scope(target);
        for (const Color32 color : AllBytes().pixels) {
            Gpu::Clear(ToColor(color));
            // A clear takes the linear path from colour to storage without a texture, so it is
            // checked apart from Blit, with all 768 colours.
            ASSERT_EQ(target->Read().At(0, 0), color);
        }
    }
}

TEST_F(RenderTargets, OneFromThePoolStartsBlankAndThePoolEmptiesWhenIdle) {
    const TargetDescription description{.size = {8, 8}, .depth = true, .samples = 4};
    auto first = RenderTarget::Take(description);
    const uint64_t version = first->Version();
    Gpu::Blit(MakeShared<Texture2D>(AllBytes()), first);
    EXPECT_NE(first->Version(), version);
    first->Read();
    // The reference moves into the thread's function, so the target is let go away from the thread
    // that took it. Its storage must still reach the pool.
    std::thread([dying = std::move(first)] {}).join();

    const size_t idle = gl::Surface::IdleBytes();
    auto second = RenderTarget::Take(description);
    // Less idle storage shows that the second target reuses some. The picture drawn earlier must
    // be gone from it, so all 8 * 8 = 64 pixels are blank.
    EXPECT_LT(gl::Surface::IdleBytes(), idle);
    EXPECT_EQ(CountPixels(second->Read(), {}), 64);

    second = nullptr;
    RunFrames(200);
    EXPECT_EQ(gl::Surface::IdleBytes(), 0u);
}

TEST_F(RenderTargets, ANewSizeFirstClearsWhatHasLainIdleForFramesButKeepsWhatTheLastFrameUsed) {
    // Empties the pool of what other tests have left, so that the byte counts below come from this
    // test alone.
    RunFrames(121);
    ASSERT_EQ(gl::Surface::IdleBytes(), 0u);
    const TargetDescription old{.size = {64, 64}, .depth = true, .samples = 4}, recent{.size = {8, 8}};
    // The result is dropped at once, which puts its storage into the pool.
    RenderTarget::Take(old);
    RenderTarget::Take(recent);
    RunFrames(2);
    RenderTarget::Take(recent);  // As a camera takes its canvas again in every frame.
    const size_t bothIdle = gl::Surface::IdleBytes();

    // Neither idle size fits 32 by 32. Making new storage first drops the 64 by 64 one, so the
    // idle bytes fall but not to zero. What remains is the recent one, as taking it again leaves
    // nothing.
    const auto fresh = RenderTarget::Take({.size = {32, 32}});
    EXPECT_GT(gl::Surface::IdleBytes(), 0u);
    EXPECT_LT(gl::Surface::IdleBytes(), bothIdle);
    const auto again = RenderTarget::Take(recent);
    EXPECT_EQ(gl::Surface::IdleBytes(), 0u);
}

TEST_F(RenderTargets, OneTakenForItsFirstUseHasNoStorageUntilThenAndStartsBlank) {
    const TargetDescription description{.size = {16, 16}};
    const size_t idle = gl::Surface::IdleBytes();
    RenderTarget::TakeOnFirstUse(description);
    EXPECT_EQ(gl::Surface::IdleBytes(), idle) << "one that was never used had no storage to give back";

    // The draw that makes its storage, with its input bound already, draws that input.
    auto used = RenderTarget::TakeOnFirstUse(description);
    Gpu::Blit(MakeShared<Texture2D>(Image(16, 16, {1, 2, 3, 4})), used);
    EXPECT_EQ(CountPixels(used->Read(), {1, 2, 3, 4}), 256);
    // The earlier target is still held, so this one cannot get its storage. Reading counts as a
    // first use and must give 16 * 16 = 256 blank pixels.
    EXPECT_EQ(CountPixels(RenderTarget::TakeOnFirstUse(description)->Read(), {}), 256);
    const size_t idleWhileUsed = gl::Surface::IdleBytes();
    used = nullptr;
    EXPECT_GT(gl::Surface::IdleBytes(), idleWhileUsed);
    // The size is checked when the target is taken, not put off until its first use.
    EXPECT_THROW(RenderTarget::TakeOnFirstUse({{Gpu::MaxTextureSize() + 1, 1}}), Error);
}

TEST_F(RenderTargets, SizesBeyondTheDeviceAreErrorsThatLeaveItWorking) {
    const int tooLong = Gpu::MaxTextureSize() + 1;
    EXPECT_THROW(RenderTarget::Take({{tooLong, 1}}), Error);
    EXPECT_THROW(RenderTarget::Take({{0, 4}}), Error);
    const auto target = RenderTarget::Take({{1, 1}});
    EXPECT_THROW(Gpu::Blit(MakeShared<Texture2D>(Image(tooLong, 1)), target), Error);

    // The same target must still draw exactly after the three errors.
    Gpu::Blit(MakeShared<Texture2D>(Image(1, 1, {1, 2, 3, 4})), target);
    EXPECT_EQ(target->Read().At(0, 0), (Color32{1, 2, 3, 4}));
}

TEST_F(RenderTargets, WithDrawingOffTheyReadAsTransparentBlack) {
    Gpu::SetEnabled(false);
    Screen::Get().size = {3, 2};
    const Gpu::TargetScope scope(Gpu::ScreenTarget());
    Gpu::Clear(kRed);
    // The red clear leaves no trace, yet the picture still has the size of the screen.
    EXPECT_EQ(Gpu::ScreenTarget()->Read(), Image(3, 2));
}

}  // namespace
}  // namespace platform
