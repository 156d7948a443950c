#include "platform/canvas/text.h"

#include "platform/scene/fields.h"
#include "platform/text/font.h"
#include "platform/text/glyph_atlas.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8.h"

namespace platform {
namespace {

Font& FontOf(const Text& text) { return text.fontFamily.empty() ? Font::Default() : Font::Family(text.fontFamily); }

TextLayout LayOut(const Text& text, std::u32string_view characters, int size) {
    return LayOutText(characters, FontOf(text), text.wrap ? text.GetRect().Size().x / size : kInfinity, text.shortened);
}

bool Fits(const Text& text, std::u32string_view characters, int size) {
    const Vec2 room = text.GetRect().Size() + Vec2{0.01f, 0.01f};
    const TextLayout layout = LayOut(text, characters, size);
    return !layout.splitsWord && layout.size.x * size <= room.x && layout.size.y * size <= room.y;
}

/// The characters that are drawn at `size`: the whole text, or for a shortened text that does not fit, the longest
/// beginning that fits with an ellipsis after it.
std::u32string Drawn(const Text& text, int size) {
    std::u32string characters = ToCodePoints(text.GetText());
    const Vec2 room = text.GetRect().Size();
    if (!text.shortened || characters.empty() || room.x <= 0 || room.y <= 0 || Fits(text, characters, size)) {
        return characters;
    }
    constexpr char32_t kEllipsis = U'\u2026';
    const auto beginning = [&](size_t length) { return characters.substr(0, length) + kEllipsis; };
    size_t fitting = 0;
    for (size_t longest = characters.size() - 1; fitting < longest;) {
        const size_t length = longest - (longest - fitting) / 2;
        if (Fits(text, beginning(length), size)) {
            fitting = length;
        } else {
            longest = length - 1;
        }
    }
    return beginning(fitting);
}

/// Calls `visit(line, pen)` with the point on the baseline at which each line starts.
template <class Visit>
void ForEachLine(const Text& text, std::u32string_view characters, int size, Visit visit) {
    const TextLayout layout = LayOut(text, characters, size);
    const Rect rect = text.GetRect().LocalRect();
    float top = rect.Max().y - (rect.height - layout.size.y * size) * (1 - text.alignment.y);
    for (const TextLayout::Line& line : layout.lines) {
        visit(line,
              Vec2{rect.x + (rect.width - line.width * size) * text.alignment.x, top - TextLayout::kBaseline * size});
        top -= TextLayout::kLineHeight * size;
    }
}

/// The largest size of the range for which `holds` is true, or else the smallest; `holds` stays true below a size at
/// which it is.
template <class Holds>
int LargestOfRange(Text::SizeRange range, Holds holds) {
    int fitting = std::max(range.smallest, 1);
    for (int largest = range.largest; fitting < largest;) {
        const int size = largest - (largest - fitting) / 2;
        if (holds(size)) {
            fitting = size;
        } else {
            largest = size - 1;
        }
    }
    return fitting;
}

}  // namespace

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    InvalidateLayout();
    InvalidateMesh();
    InvalidateMaterial();
}

int Text::ShownFontSize() const {
    if (!bestFit) return std::max(fontSize, 1);
    const std::u32string characters = ToCodePoints(text_);
    // A name that is shortened rather than sticking out reads best whole on one line: "mokou_A" broken into "mokou"
    // and "_A" at a larger size reads as two names. It takes lines only where no size of the range gives it one.
    if (shortened) {
        const auto onOneLine = [&](int size) {
            return Fits(*this, characters, size) && LayOut(*this, characters, size).lines.size() == 1;
        };
        const int size = LargestOfRange(*bestFit, onOneLine);
        if (onOneLine(size)) return size;
    }
    return LargestOfRange(*bestFit, [&](int size) { return Fits(*this, characters, size); });
}

bool Text::ShowsWhole() const { return Fits(*this, ToCodePoints(text_), ShownFontSize()); }

std::vector<Rect> Text::CaretPlaces() const {
    const std::u32string characters = ToCodePoints(text_);
    const int size = ShownFontSize();
    std::vector<Rect> places;
    ForEachLine(*this, characters, size, [&](const TextLayout::Line& line, Vec2 pen) {
        Rect place{pen.x, pen.y - (TextLayout::kLineHeight - TextLayout::kBaseline) * size, 0,
                   TextLayout::kLineHeight * size};
        places.resize(line.begin, places.empty() ? place : places.back());
        for (size_t at = line.begin; at < line.end; ++at) {
            places.push_back(place);
            place.x += AdvanceOf(characters[at], FontOf(*this)) * size;
        }
        places.push_back(place);
    });
    return places;
}

std::optional<float> Text::PreferredSize(int axis) const {
    const std::u32string characters = ToCodePoints(text_);
    const int size = std::max(bestFit ? bestFit->largest : fontSize, 1);
    return (axis == 0 ? LayOutText(characters, FontOf(*this)) : LayOut(*this, characters, size)).size[axis] * size;
}

Shared<Texture> Text::MainTexture() const { return GlyphAtlas::Get().GetTexture(); }

void Text::BuildMesh(GraphicMesh& mesh) {
    if (text_.empty()) return;
    const int size = ShownFontSize();
    const std::u32string characters = Drawn(*this, size);
    // Sizes go in half pixels, so that a scale that is being animated does not flood the atlas.
    const float wanted = size * PixelsPerUnit();
    const float pixelSize = Clamp(Round(wanted * 2) / 2, 1, GlyphAtlas::kMaxPixelSize);
    const float pixelsPerUnit = wanted > GlyphAtlas::kMaxPixelSize ? pixelSize / size : PixelsPerUnit();
    Font& font = FontOf(*this);

    ForEachLine(*this, characters, size, [&](const TextLayout::Line& line, Vec2 start) {
        Vec2 pen{Round(start.x * pixelsPerUnit), Round(start.y * pixelsPerUnit)};
        for (size_t at = line.begin; at < line.end; ++at) {
            const char32_t character = characters[at];
            // Ideographs stand on whole pixels: their many upright strokes gain more from that than their spacing
            // loses.
            const float advance = AdvanceOf(character, font);
            const int steps = advance >= 1 ? 1 : GlyphAtlas::kShifts;
            const float x = Round(pen.x * steps) / steps;
            pen.x += advance * size * pixelsPerUnit;
            if (character <= U' ') continue;
            const int shift = RoundToInt((x - std::floor(x)) * GlyphAtlas::kShifts);
            const auto [pixels, uvs] = GlyphAtlas::Get().Find(font, character, pixelSize, shift);
            const Vec2 corner = Vec2{std::floor(x), pen.y} + pixels.Min();
            mesh.AddRect(Rect::Between(corner / pixelsPerUnit, (corner + pixels.Size()) / pixelsPerUnit), uvs);
        }
    });
}

void Text::AddShape(Hasher& shape) const {
    shape.Add(bestFit.value_or(SizeRange{fontSize, fontSize}), alignment, wrap, shortened,
              GlyphAtlas::Get().Generation());
    shape.AddBytes(fontFamily.data(), fontFamily.size());
}

void Text::SizeRange::Describe(Fields& fields) {
    fields("smallest", smallest);
    fields("largest", largest);
}

void Text::Describe(Fields& fields) {
    Graphic::Describe(fields);
    fields("text", text_);
    fields("fontSize", fontSize);
    fields("bestFit", bestFit);
    fields("alignment", alignment);
    fields("wrap", wrap);
    fields("shortened", shortened);
    fields("fontFamily", fontFamily);
    if (fields.IsLoading()) InvalidateMesh();
}

}  // namespace platform
