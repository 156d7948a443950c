/*
 * Runs the kernels of one program on the device and compares the textures and buffer bytes that
 * come back with values worked out on the CPU. The fixture builds the program anew for each test,
 * so the kernel that cannot compile must not stop the others from running.
 */
#include "platform/graphics/compute_program.h"

#include "support/graphics_test.h"

namespace platform {
namespace {

class Compute : public GraphicsTest {
protected:
    static Image Gradient() {
        Image image(37, 11);
        // The bytes wrap past 255, and alpha varies as well, so a lost or swapped channel shows.
        for (int i = 0; i < 37 * 11; ++i) image.pixels[i] = {uint8_t(i), uint8_t(i / 2), uint8_t(i * 5), uint8_t(~i)};
        return image;
    }

    const ComputeProgram program{R"(@texture src clear
@output Result
@output Unused
uniform ivec2 shift;
uniform int count;

@kernel Shift
void Run(ivec2 pixel) { imageStore(Result, pixel, Load(src, pixel - shift)); }

@kernel Tally
struct Item { float r, g, b, a; int seen; };
layout(std430) buffer Items { Item items[]; };
void Run(ivec2 pixel) {
    for (int i = 0; i < count; ++i) {
        if (Load(src, pixel).r > items[i].r) atomicAdd(items[i].seen, 1);
    }
}

@kernel Broken
void Run(ivec2 pixel) { nonsense(); })"};
    Properties arguments;
};

TEST_F(Compute, AKernelRewritesATargetOfAnyFormatInPlaceAndOnlyWithinItsGrid) {
    const Image before = Gradient();
    Image expected = before;
    for (int y = 0; y < 9; ++y) {
        // Rows 9 and 10 lie outside the grid and keep their old pixels. Reads left of the edge
        // give clear pixels.
        for (int x = 0; x < before.width; ++x) expected.At(x, y) = x < 3 ? Color32{} : before.At(x - 3, y);
    }
    for (const PixelFormat format : {PixelFormat::Srgb8, PixelFormat::Linear8, PixelFormat::Half, PixelFormat::Float}) {
        const bool encoded = format == PixelFormat::Srgb8 || format == PixelFormat::Half;
        const auto picture = MakeShared<Texture2D>(before, encoded ? PixelFormat::Srgb8 : PixelFormat::Linear8);
        const auto target = RenderTarget::Take({.size = picture->Size(), .format = format, .randomWrite = true});
        for (const Shared<Texture>& source : {Shared<Texture>(picture), Shared<Texture>(target)}) {
            // The last dispatch shifted the target, so it is filled again. When it is also the
            // source, the kernel must see the old pixels, or a pixel could be shifted twice.
            Gpu::Blit(picture, target);
            arguments.SetTexture("src", source);
            arguments.SetTexture("Result", target);
            arguments.SetVector("shift", {3, 0, 0, 0});
            // The grid is 100 wide but the target only 37; writes past its edge must do no harm.
            program.Dispatch(program.FindKernel("Shift"), arguments, {100, 9});
            EXPECT_EQ(Difference(target->Read(), expected), 0) << "format " << int(format);
        }
    }
}

TEST_F(Compute, AStructuredBufferComesBack) {
    // Matches the kernel's Item: five values of four bytes, 20 bytes apart under std430.
    struct Item {
        Color color;
        int seen;
    };
    Item items[] = {{kBlack, 100}, {kGray, 0}};
    Image image(3, 1);
    image.pixels = {{0, 0, 0, 0}, {50, 0, 0, 0}, {200, 0, 0, 0}};
    arguments.SetTexture("src", MakeShared<Texture2D>(image, PixelFormat::Linear8));
    arguments.SetInt("count", 2);
    program.Dispatch(program.FindKernel("Tally"), arguments, {3, 1}, std::as_writable_bytes(std::span(items)));
    // Red bytes 50 and 200 exceed black, and 100 + 2 shows that the starting count was sent too.
    // Only 200 exceeds gray.
    EXPECT_EQ(items[0].seen, 102);
    EXPECT_EQ(items[1].seen, 1);
}

TEST_F(Compute, WhatIsMissingOrBrokenThrows) {
    EXPECT_THROW(program.FindKernel("Absent"), Error);
    for (const char* kernel : {"Shift", "Tally", "Broken"}) {
        // Shift has no Result to write, Tally gets no buffer, and Broken calls an undefined
        // function.
        EXPECT_THROW(program.Dispatch(program.FindKernel(kernel), arguments, {1, 1}), Error) << kernel;
    }
}

}  // namespace
}  // namespace platform
