#pragma once

#include <csetjmp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/image/image.h"

// What the coders of this folder share. Everybody else uses codecs.h.

namespace platform::detail {

static_assert(sizeof(Color32) == 4, "The coders work on rows of pixels in place");

/// Each takes `longestSide` as `DecodeImage` does.
Image DecodePng(ByteView file, int longestSide);
Image DecodeJpeg(ByteView file, int longestSide);
/// TGA, BMP, GIF, PSD, PNM and PIC files, through the general decoder.
Image DecodeOther(ByteView file, int longestSide);
FloatImage DecodeRgbe(ByteView file);
/// Clipped and sRGB-encoded; a picture stored top row first is shrunk row by row as it is read.
Image DecodeRgbeForDisplay(ByteView file, int longestSide);

/// The sizes that the headers of these kinds of file state, as `StatedImageSize` gives them.
std::optional<std::pair<int, int>> RgbeSize(ByteView file);
std::optional<std::pair<int, int>> OtherSize(ByteView file);

/// Throws for a size that is empty, or so large that a few forged bytes could use up the memory.
void CheckImageSize(int64_t width, int64_t height);

/// The most pixels that a decoder holds at full size before it shrinks them: formats that cannot be shrunk row by
/// row are refused beyond it.
inline constexpr int64_t kMaxWholePixels = int64_t{8192} * 8192;

/// The whole factor by which a picture of that size shrinks for its longer side to fit in `longestSide`; 1 when it
/// fits or when `longestSide` is 0.
int ShrinkFactor(int64_t width, int64_t height, int longestSide);

/// Gathers a picture's rows, top row first, into a copy shrunk by a whole factor: each pixel is the mean of a square
/// of `factor` by `factor`, smaller at the right and top edges. Only one row of sums is held beside the result.
class RowShrinker {
public:
    RowShrinker(int width, int height, int factor);
    /// One row of `width` pixels.
    void Take(std::span<const Color32> row);
    /// Throws unless every row was taken.
    Image Finish();

private:
    void Flush();

    static constexpr size_t kSums = 8;
    int width_, height_, factor_, taken_ = 0;
    Image image_;
    std::vector<uint64_t> sums_;
};

/// Turns the long jump by which a C library reports failure into an exception.
struct FailureTrap {
    /// The jump runs no destructors, so `calls` must have no local that needs one.
    template <class Calls>
    void Run(Calls calls) {
        if (setjmp(landing)) throw Error("{}", fault);
        calls();
    }

    [[noreturn]] void Spring(const char* text) {
        fault = text;
        std::longjmp(landing, 1);
    }

    std::jmp_buf landing;
    std::string fault;
};

}  // namespace platform::detail
