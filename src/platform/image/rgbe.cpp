/*
 * Reads RGBE pictures, either as linear floats or converted to 8-bit sRGB for display.
 * `RgbeReader` consumes the file from front to back: `ReadSize` must come first, since it leaves
 * `rest_` at the first row, and then `ReadRow` is called once for each row. Bytes are consumed
 * through `Take`, which throws when the file runs out. Because the view only moves forward, one
 * reader serves for one reading.
 */
#include <algorithm>
#include <cmath>

#include "platform/base/text.h"
#include "platform/image/decoders.h"

namespace platform {
namespace {

/// Reads the ".hdr" format: text lines, then rows of pixels with three mantissas and a shared exponent.
class RgbeReader {
public:
    explicit RgbeReader(ByteView file) : rest_(file) {}

    FloatImage Read() {
        const Size size = ReadSize();
        FloatImage image(size.width, size.height);
        Bytes row(size.width * 4);
        for (int line = 0; line < size.height; ++line) {
            ReadRow(row);
            const int y = size.topFirst ? size.height - 1 - line : line;
            for (int x = 0; x < size.width; ++x) image.At(x, y) = ToLinear(&row[x * 4]);
        }
        return image;
    }

    // The size is also checked against the bytes that follow, so a file cut off after its header
    // throws here, and `RgbeSize` then gives nothing.
    std::pair<int, int> StatedSize() {
        const Size size = ReadSize();
        return {size.width, size.height};
    }

    /// Converts each row as it is read, so that the linear values of the whole picture are never held. Shrinking
    /// needs the top row first; a file that stores the bottom row first is gathered whole at 8 bits first.
    Image ReadForDisplay(int longestSide) {
        const Size size = ReadSize();
        const int factor = detail::ShrinkFactor(size.width, size.height, longestSide);
        if (factor > 1 && !size.topFirst && int64_t{size.width} * size.height > detail::kMaxWholePixels) {
            throw Error("A picture of {} by {} pixels stored bottom row first is too large to be read scaled down",
                        size.width, size.height);
        }
        Bytes row(size.width * 4);
        std::vector<Color32> display(size.width);
        // The returned span shows `display`, which the next call overwrites, so each row must be
        // used before another is asked for.
        const auto next = [&] {
            ReadRow(row);
            for (int x = 0; x < size.width; ++x) display[x] = ToDisplay(ToLinear(&row[x * 4]));
            return std::span<const Color32>(display);
        };
        if (factor > 1 && size.topFirst) {
            detail::RowShrinker shrinker(size.width, size.height, factor);
            for (int line = 0; line < size.height; ++line) shrinker.Take(next());
            return shrinker.Finish();
        }
        Image image(size.width, size.height);
        for (int line = 0; line < size.height; ++line) {
            const int y = size.topFirst ? size.height - 1 - line : line;
            std::ranges::copy(next(), &image.At(0, y));
        }
        if (factor == 1) return image;
        // Only a bottom-first file that must shrink gets here. The shrinker wants the top row
        // first, so the gathered image is walked downwards.
        detail::RowShrinker shrinker(size.width, size.height, factor);
        for (int y = size.height - 1; y >= 0; --y) {
            shrinker.Take({&image.At(0, y), static_cast<size_t>(size.width)});
        }
        return shrinker.Finish();
    }

private:
    struct Size {
        int width, height;
        bool topFirst;
    };

    /// The header, up to the first row, with the size checked against what a few forged bytes may claim.
    Size ReadSize() {
        SkipHeader();
        // The line reads like "-Y 480 +X 640": height first, then width. "-Y" means that the top
        // row is stored first.
        const std::vector<std::string> size = Split(TakeLine(), " ");
        if (size.size() != 4 || (size[0] != "-Y" && size[0] != "+Y") || size[2] != "+X") {
            throw Error("Its rows do not run from left to right");
        }
        const int height = Parse<int>(size[1]), width = Parse<int>(size[3]);
        // Must precede the product below, which needs both sides to be positive.
        detail::CheckImageSize(width, height);
        // At best, 8 bytes hold 127 pixels.
        if (rest_.size() * 16 < static_cast<size_t>(width) * height) throw Error("The file ends early");
        return {width, height, size[0] == "-Y"};
    }

    static Color32 ToDisplay(Color linear) {
        // Half a step is added because the conversion truncates, and white must not come out as 254.
        const Color encoded = linear.ToSrgb();
        constexpr float kHalfStep = 0.5f / 255;
        return ToColor32({encoded.r + kHalfStep, encoded.g + kHalfStep, encoded.b + kHalfStep, 1});
    }

    static Color ToLinear(const uint8_t* rgbe) {
        // The exponent is stored with 128 added, and 8 more turns the mantissa into a fraction of
        // 256. The bytes 128, 64, 32, 129 have a scale of 1/128 and give 1, 0.5 and 0.25. An
        // exponent of 0 stands for black.
        const float scale = rgbe[3] == 0 ? 0 : std::ldexp(1.0f, rgbe[3] - 136);
        return {rgbe[0] * scale, rgbe[1] * scale, rgbe[2] * scale, 1};
    }

    ByteView Take(size_t count) {
        if (count > rest_.size()) throw Error("The file ends early");
        // Returns the front of the old view while `rest_` moves past it; nothing is copied.
        return std::exchange(rest_, rest_.subspan(count)).first(count);
    }

    // Without a newline the count comes to one more than what is left, so `Take` throws. The
    // newline is taken too, and trimmed off.
    std::string_view TakeLine() { return Trim(AsText(Take(std::min(AsText(rest_).find('\n'), rest_.size()) + 1))); }

    void SkipHeader() {
        if (!AsText(rest_).starts_with("#?")) throw Error("It is not an HDR file");
        // A blank line ends the header. If there is none, the lines run out and `TakeLine` throws.
        // A header without a FORMAT line is accepted.
        for (std::string_view line = TakeLine(); !line.empty(); line = TakeLine()) {
            if (line.starts_with("FORMAT=") && !line.ends_with("rgbe")) throw Error("Its pixels are not RGBE");
        }
    }

    void ReadRow(Bytes& row) {
        const size_t width = row.size() / 4;
        // A run-length row opens with 2, 2 and its width in two bytes, the higher one below 0x80;
        // 4 and 0 there mean 1024. Any other row is taken as four plain bytes a pixel.
        const bool hasRuns = width >= 8 && rest_.size() >= 4 && rest_[0] == 2 && rest_[1] == 2 && rest_[2] < 0x80;
        if (!hasRuns) {
            std::ranges::copy(Take(row.size()), row.begin());
            return;
        }
        const ByteView mark = Take(4);
        if (mark[2] * size_t{256} + mark[3] != width) throw Error("A row has the wrong length");
        // The row holds all its reds, then the greens, the blues and the exponents, and each pass
        // fills every fourth byte of `row`.
        for (int channel = 0; channel < 4; ++channel) ReadRuns(&row[channel], width);
    }

    void ReadRuns(uint8_t* channel, size_t width) {
        for (size_t x = 0; x < width;) {
            const uint8_t code = Take(1)[0];
            const bool repeats = code > 128;
            // Codes above 128 repeat one byte: 131 and 7 give 7, 7, 7. Codes from 1 to 128
            // announce that many separate bytes.
            const size_t count = repeats ? code - 128 : code;
            // A count of 0 would make no progress, and one beyond `width - x` would write past the
            // row.
            if (count == 0 || count > width - x) throw Error("A run does not fit its row");
            const ByteView values = Take(repeats ? 1 : count);
            for (size_t i = 0; i < count; ++i, ++x) channel[x * 4] = values[repeats ? 0 : i];
        }
    }

    // The bytes not yet read. It is only a view, so the file must outlive the reader.
    ByteView rest_;
};

}  // namespace

FloatImage detail::DecodeRgbe(ByteView file) { return RgbeReader(file).Read(); }

std::optional<std::pair<int, int>> detail::RgbeSize(ByteView file) {
    try {
        return RgbeReader(file).StatedSize();
    } catch (const Error&) {
        return std::nullopt;
    }
}

Image detail::DecodeRgbeForDisplay(ByteView file, int longestSide) {
    return RgbeReader(file).ReadForDisplay(longestSide);
}

}  // namespace platform
