/*
 * Finds an installed font through fontconfig, opens it with FreeType and measures and draws its
 * characters. The constructor gets a file and a face index from `Locate` and opens that face, or
 * throws. `Advance` and `Rasterize` then share the one face: the first reads unscaled units and
 * caches the result, the second sets a size and a shift on the face before it draws.
 */
#include "platform/text/font.h"

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/ftadvanc.h>

#include "platform/base/engine_local.h"

namespace platform {
namespace {

template <class T, auto Release>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(Release), Release>>;

struct FontFile {
    std::string path;
    int index = 0;
};

FontFile Locate(const std::string& family) {
    const Owned<FcConfig, &FcConfigDestroy> config(FcInitLoadConfigAndFonts());
    const Owned<FcPattern, &FcPatternDestroy> wanted(FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str())));
    Owned<FcPattern, &FcPatternDestroy> match;
    if (config && wanted) {
        // Both substitutions have to come before the match, which expects a completed pattern. The
        // match is the nearest font, so a family that is not installed can still yield one.
        FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
        FcDefaultSubstitute(wanted.get());
        FcResult result;
        match.reset(FcFontMatch(config.get(), wanted.get(), &result));
    }
    FcChar8* path = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch) {
        throw Error("There is no font to draw text with: install the package fonts-noto-cjk");
    }
    // The pattern owns the string, so it is copied before `match` is released.
    FontFile file{reinterpret_cast<const char*>(path)};
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index);
    return file;
}

/// FreeType counts in sixty-fourths of a pixel.
FT_Pos ToFixed(float pixels) { return RoundToInt(pixels * 64); }

}  // namespace

struct Font::Face {
    Owned<FT_LibraryRec_, &FT_Done_FreeType> library;
    // Declared after the library so that it is released first: closing the library frees its faces
    // too.
    Owned<FT_FaceRec_, &FT_Done_Face> face;
    FT_Pos size = 0;
};

Font& Font::Default() {
    struct InterfaceFont {
        Font font{"Noto Sans CJK SC:lang=zh-cn"};
    };
    return EngineLocal<InterfaceFont>().font;
}

Font& Font::Family(const std::string& family) {
    struct Opened {
        std::unordered_map<std::string, std::unique_ptr<Font>> fonts;
    };
    std::unique_ptr<Font>& font = EngineLocal<Opened>().fonts[family];
    // A constructor that throws leaves the entry null, so the next call tries again.
    if (!font) font = std::make_unique<Font>(family);
    return *font;
}

Font::Font(const std::string& family) : face_(std::make_unique<Face>()) {
    const FontFile file = Locate(family);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) == 0) FT_New_Face(library, file.path.c_str(), file.index, &face);
    // Both handles get their owners before the check, so the throw below releases them.
    face_->library.reset(library);
    face_->face.reset(face);
    if (!face || !FT_IS_SCALABLE(face)) {
        throw Error("The font {} cannot be used: install the package fonts-noto-cjk", file.path);
    }
}

Font::~Font() = default;

float Font::Advance(char32_t character) {
    const auto [place, isNew] = advances_.try_emplace(character);
    if (isNew) {
        const FT_Face face = face_->face.get();
        FT_Fixed units = 0;
        FT_Get_Advance(face, FT_Get_Char_Index(face, character), FT_LOAD_NO_SCALE, &units);
        place->second = static_cast<float>(units) / face->units_per_EM;
    }
    return place->second;
}

GlyphBitmap Font::Rasterize(char32_t character, float pixelSize, float shift) {
    const FT_Face face = face_->face.get();
    // The face keeps its size between calls. 16 pixels become 1024, and at 72 dots per inch a
    // point is a pixel.
    if (std::exchange(face_->size, ToFixed(pixelSize)) != ToFixed(pixelSize)) {
        FT_Set_Char_Size(face, 0, face_->size, 72, 72);
    }
    FT_Vector offset{ToFixed(shift), 0};
    FT_Set_Transform(face, nullptr, &offset);
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return {};

    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
    GlyphBitmap glyph{{width, height}, {face->glyph->bitmap_left, face->glyph->bitmap_top - height}};
    for (int y = 0; y < height; ++y) {
        // The bitmap's top row comes first and the grid's bottom row does: of 10 rows, row 0 is
        // copied from row 9.
        std::copy_n(bitmap.buffer + (height - 1 - y) * bitmap.pitch, width, glyph.coverage.pixels.begin() + y * width);
    }
    return glyph;
}

}  // namespace platform
