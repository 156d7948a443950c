#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/image/image.h"

namespace platform {

/// How much of each pixel a glyph covers.
struct GlyphBitmap {
    PixelGrid<uint8_t> coverage;
    Vec2Int offset;  ///< From the pen, on the baseline, to the bottom-left corner.
};

/// A scalable typeface. A character that it lacks appears as its box for missing glyphs.
class Font {
public:
    /// The interface's typeface, for Chinese, Japanese and Latin text. It is looked for and opened on first use; a
    /// failure throws and names the package to install.
    static Font& Default();

    /// The installed font that comes closest to a family name, opened once per engine and kept.
    static Font& Family(const std::string& family);

    /// The installed font that comes closest to a family name.
    explicit Font(const std::string& family);
    ~Font();

    /// How far the pen moves, as a fraction of the font size. It is not fitted to pixels, so text measures the same at
    /// every scale.
    float Advance(char32_t character);

    /// `shift` moves the glyph right by a fraction of a pixel. Heights are fitted to whole pixels and widths are not.
    GlyphBitmap Rasterize(char32_t character, float pixelSize, float shift);

private:
    struct Face;

    std::unique_ptr<Face> face_;
    std::unordered_map<char32_t, float> advances_;
};

}  // namespace platform
