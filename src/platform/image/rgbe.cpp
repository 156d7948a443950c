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
        SkipHeader();
        const std::vector<std::string> size = Split(TakeLine(), " ");
        if (size.size() != 4 || (size[0] != "-Y" && size[0] != "+Y") || size[2] != "+X") {
            throw Error("Its rows do not run from left to right");
        }
        const int height = Parse<int>(size[1]), width = Parse<int>(size[3]);
        detail::CheckImageSize(width, height);
        // At best, 8 bytes hold 127 pixels.
        if (rest_.size() * 16 < static_cast<size_t>(width) * height) throw Error("The file ends early");

        FloatImage image(width, height);
        Bytes row(width * 4);
        for (int line = 0; line < height; ++line) {
            ReadRow(row);
            const int y = size[0] == "-Y" ? height - 1 - line : line;
            for (int x = 0; x < width; ++x) image.At(x, y) = ToLinear(&row[x * 4]);
        }
        return image;
    }

private:
    static Color ToLinear(const uint8_t* rgbe) {
        const float scale = rgbe[3] == 0 ? 0 : std::ldexp(1.0f, rgbe[3] - 136);
        return {rgbe[0] * scale, rgbe[1] * scale, rgbe[2] * scale, 1};
    }

    ByteView Take(size_t count) {
        if (count > rest_.size()) throw Error("The file ends early");
        return std::exchange(rest_, rest_.subspan(count)).first(count);
    }

    std::string_view TakeLine() { return Trim(AsText(Take(std::min(AsText(rest_).find('\n'), rest_.size()) + 1))); }

    void SkipHeader() {
        if (!AsText(rest_).starts_with("#?")) throw Error("It is not an HDR file");
        for (std::string_view line = TakeLine(); !line.empty(); line = TakeLine()) {
            if (line.starts_with("FORMAT=") && !line.ends_with("rgbe")) throw Error("Its pixels are not RGBE");
        }
    }

    void ReadRow(Bytes& row) {
        const size_t width = row.size() / 4;
        const bool hasRuns = width >= 8 && rest_.size() >= 4 && rest_[0] == 2 && rest_[1] == 2 && rest_[2] < 0x80;
        if (!hasRuns) {
            std::ranges::copy(Take(row.size()), row.begin());
            return;
        }
        const ByteView mark = Take(4);
        if (mark[2] * size_t{256} + mark[3] != width) throw Error("A row has the wrong length");
        for (int channel = 0; channel < 4; ++channel) ReadRuns(&row[channel], width);
    }

    void ReadRuns(uint8_t* channel, size_t width) {
        for (size_t x = 0; x < width;) {
            const uint8_t code = Take(1)[0];
            const bool repeats = code > 128;
            const size_t count = repeats ? code - 128 : code;
            if (count == 0 || count > width - x) throw Error("A run does not fit its row");
            const ByteView values = Take(repeats ? 1 : count);
            for (size_t i = 0; i < count; ++i, ++x) channel[x * 4] = values[repeats ? 0 : i];
        }
    }

    ByteView rest_;
};

}  // namespace

FloatImage detail::DecodeRgbe(ByteView file) { return RgbeReader(file).Read(); }

}  // namespace platform
