/*
 * Shrinks a picture by a whole factor while its rows arrive, holding one output row of sums
 * besides the result. `Take` adds rows from the top, `Flush` turns a finished block of them into
 * pixels, and `Finish` hands over the image once the full height has come.
 */
#include <algorithm>

#include "platform/image/decoders.h"

namespace platform::detail {

// Rounds up, so that the result fits: 4000 pixels with a longest side of 1024 give 4, hence 1000
// pixels.
int ShrinkFactor(int64_t width, int64_t height, int longestSide) {
    if (longestSide <= 0) return 1;
    const int64_t longest = std::max(width, height);
    return static_cast<int>((longest + longestSide - 1) / longestSide);
}

// Sizes round up too: a width of 10 at factor 4 gives three columns, the last averaged from two.
RowShrinker::RowShrinker(int width, int height, int factor)
    : width_(width),
      height_(height),
      factor_(std::max(factor, 1)),
      image_((width + factor_ - 1) / factor_, (height + factor_ - 1) / factor_),
      sums_(static_cast<size_t>(image_.width) * kSums) {}

void RowShrinker::Take(std::span<const Color32> row) {
    if (std::ssize(row) < width_ || taken_ >= height_) throw Error("A picture's rows do not fit its size");
    for (int x = 0; x < width_; ++x) {
        const Color32 p = row[x];
        uint64_t* sum = &sums_[static_cast<size_t>(x / factor_) * kSums];
        sum[0] += p.a;
        sum[1] += uint64_t{p.r} * p.a, sum[2] += uint64_t{p.g} * p.a, sum[3] += uint64_t{p.b} * p.a;
        sum[4] += p.r, sum[5] += p.g, sum[6] += p.b, sum[7] += 1;
    }
    // The last block may have fewer rows than the factor.
    if (++taken_ % factor_ == 0 || taken_ == height_) Flush();
}

void RowShrinker::Flush() {
    // Rows come top first, and the picture keeps its bottom row first.
    const int y = image_.height - 1 - (taken_ - 1) / factor_;
    for (int x = 0; x < image_.width; ++x) {
        uint64_t* sum = &sums_[static_cast<size_t>(x) * kSums];
        const uint64_t count = sum[7], alpha = sum[0];
        // Rounds to the nearest: an opaque pixel and an invisible one give the alpha (255 + 1) / 2
        // = 128.
        const auto mean = [](uint64_t total, uint64_t parts) {
            return static_cast<uint8_t>((total + parts / 2) / parts);
        };
        // Colours are weighted by their alpha, so that what cannot be seen does not tint what can.
        image_.At(x, y) =
            alpha > 0 ? Color32{mean(sum[1], alpha), mean(sum[2], alpha), mean(sum[3], alpha), mean(alpha, count)}
                      : Color32{mean(sum[4], count), mean(sum[5], count), mean(sum[6], count), 0};
        std::fill_n(sum, kSums, 0);
    }
}

Image RowShrinker::Finish() {
    if (taken_ != height_) throw Error("The picture ends after {} of its {} rows", taken_, height_);
    return std::move(image_);
}

}  // namespace platform::detail
