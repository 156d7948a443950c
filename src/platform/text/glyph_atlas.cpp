/*
 * Packs drawn glyphs into one image and remembers where each one lies. `Find` looks a glyph up by
 * its key, and otherwise has the font draw it, gets a place from `Allocate` and copies the
 * coverage there. When no place is left, `StartAgain` empties the image and `Find` tries once
 * more. New pixels reach the texture only with `Flush`, so it has to run between finding glyphs
 * and drawing them.
 */
#include "platform/text/glyph_atlas.h"

#include <algorithm>

#include "platform/base/engine_local.h"
#include "platform/text/font.h"

namespace platform {
namespace {

constexpr int kFirstSide = 512, kLargestSide = 2048;

/// The clear rim that belongs to each glyph, so that filtering neither cuts its edge nor reaches a neighbour.
constexpr int kRim = 1;

}  // namespace

GlyphAtlas& GlyphAtlas::Get() { return EngineLocal<GlyphAtlas>(); }

GlyphAtlas::Glyph GlyphAtlas::Find(char32_t character, float pixelSize, int shift) {
    return Find(Font::Default(), character, pixelSize, shift);
}

GlyphAtlas::Glyph GlyphAtlas::Find(Font& font, char32_t character, float pixelSize, int shift) {
    pixelSize = Clamp(pixelSize, 1, kMaxPixelSize);
    auto known = std::ranges::find(fonts_, &font);
    if (known == fonts_.end()) known = fonts_.insert(known, &font);
    // Size and shift take 16 bits at most, and the font the 16 above them.
    const uint64_t fontIndex = known - fonts_.begin();
    // Size 16 with shift 3 gives 1024 * 4 + 3 = 4099; the largest, 192 with 3, gives 49155, which
    // stays clear of the font's bits.
    const uint64_t key = uint64_t{character} << 32 | fontIndex << 16 | (RoundToInt(pixelSize * 64) * kShifts + shift);
    if (const auto glyph = glyphs_.find(key); glyph != glyphs_.end()) return glyph->second;

    const auto [coverage, offset] = font.Rasterize(character, pixelSize, static_cast<float>(shift) / kShifts);
    // Blanks such as the space are remembered too, without taking a place.
    if (coverage.pixels.empty()) return glyphs_[key] = {};
    const Vec2Int size{coverage.width + 2 * kRim, coverage.height + 2 * kRim};
    std::optional<Vec2Int> place = Allocate(size);
    if (!place) {
        StartAgain();
        place = Allocate(size);
        if (!place) return {};
    }
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            // Only alpha is written: the colour stays white and the rim stays clear, as
            // `StartAgain` left them.
            pixels_.At(place->x + kRim + x, place->y + kRim + y).a = coverage.At(x, y);
        }
    }
    unsent_ = true;
    const Vec2 corner = ToVec2({offset.x - kRim, offset.y - kRim});
    const float side = pixels_.width;
    return glyphs_[key] = {Rect::Between(corner, corner + ToVec2(size)),
                           Rect::Between(ToVec2(*place) / side, (ToVec2(*place) + ToVec2(size)) / side)};
}

// Takes the first shelf of the same rounded height with room left, or opens one above the last. A
// glyph 15 high goes on a shelf of 16.
std::optional<Vec2Int> GlyphAtlas::Allocate(Vec2Int size) {
    // Few different heights keep the shelves full.
    const int height = (size.y + 7) / 8 * 8;
    for (Shelf& shelf : shelves_) {
        if (shelf.height == height && shelf.used + size.x <= pixels_.width) {
            return Vec2Int{std::exchange(shelf.used, shelf.used + size.x), shelf.y};
        }
    }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + height > pixels_.height || size.x > pixels_.width) return std::nullopt;
    shelves_.push_back({top, height, size.x});
    return Vec2Int{0, top};
}

void GlyphAtlas::StartAgain() {
    // Without shelves no glyph with an area was handed out, so nobody has to look theirs up again.
    if (!shelves_.empty()) ++generation_;
    const int side = Clamp(2 * pixels_.width, kFirstSide, kLargestSide);
    pixels_ = Image(side, side, {255, 255, 255, 0});
    glyphs_.clear();
    shelves_.clear();
}

void GlyphAtlas::Flush() {
    if (std::exchange(unsent_, false)) texture_->SetPixels(pixels_);
}

}  // namespace platform
