#pragma once

#include <unordered_map>
#include <vector>

#include "platform/graphics/texture.h"
#include "platform/math/shapes.h"

namespace platform {

class Font;

/// One texture with the glyphs that are in use, of the default font and of any other: white, with their coverage as
/// alpha.
class GlyphAtlas {
public:
    /// Larger lettering is drawn from glyphs of this size.
    static constexpr float kMaxPixelSize = 192;
    /// Pens stand on this many positions within a pixel, which keeps the spacing of small text even.
    static constexpr int kShifts = 4;

    struct Glyph {
        Rect pixels;  ///< Around the pen; without area for a blank.
        Rect uvs;
    };

    static GlyphAtlas& Get();

    /// Draws the glyph into the atlas if it is new. `shift` is from 0 to `kShifts` - 1.
    Glyph Find(char32_t character, float pixelSize, int shift);
    Glyph Find(Font& font, char32_t character, float pixelSize, int shift);

    /// A full atlas starts again, empty and if need be larger. Glyphs that were found before this number changed are
    /// gone.
    uint64_t Generation() const { return generation_; }

    /// Always the same texture. It lacks the glyphs that are new since the last `Flush`.
    const Shared<Texture2D>& GetTexture() const { return texture_; }
    void Flush();

private:
    struct Shelf {
        int y, height, used;
    };

    std::optional<Vec2Int> Allocate(Vec2Int size);
    void StartAgain();

    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<const Font*> fonts_;  // A font's place here is part of its glyphs' keys.
    std::vector<Shelf> shelves_;
    Image pixels_;
    Shared<Texture2D> texture_ = MakeShared<Texture2D>(Image(1, 1), PixelFormat::Linear8);
    uint64_t generation_ = 0;
    bool unsent_ = false;
};

}  // namespace platform
