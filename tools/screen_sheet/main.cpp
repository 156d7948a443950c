// Tiles pictures into sheets, each with its name written under it, so that a person can look over many screens at once.
//
//   screen_sheet LIST OUT_PREFIX [COLUMNS [ROWS [TILE_WIDTH]]]
//
// LIST has one picture a line: its path, a tab, and the name to write under it. The sheets are written as
// OUT_PREFIX-1.png, OUT_PREFIX-2.png, and so on, COLUMNS by ROWS tiles each; a picture that cannot be read is shown as
// a red tile, so that a missing screen is as plain as a wrong one.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/image/codecs.h"
#include "platform/image/resize.h"
#include "platform/text/font.h"
#include "platform/text/utf8.h"

namespace {

using platform::Color32;
using platform::Image;

constexpr Color32 kSheet{32, 33, 38, 255};
constexpr Color32 kCaption{235, 236, 240, 255};
constexpr Color32 kBroken{150, 30, 30, 255};
constexpr int kGap = 16;
constexpr float kTextSize = 22;

struct Entry {
    std::string path, name;
};

std::vector<Entry> ReadList(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file);
    std::vector<Entry> entries;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const size_t tab = line.find('\t');
        // A line without a tab is its own caption. Only the first tab splits, so later ones stay
        // in the name.
        entries.push_back(tab == std::string::npos ? Entry{line, line}
                                                   : Entry{line.substr(0, tab), line.substr(tab + 1)});
    }
    return entries;
}

void Fill(Image& image, int x, int y, int width, int height, Color32 colour) {
    // Clips to the image: x = -5 with width 20 paints columns 0 to 14.
    for (int row = std::max(0, y); row < std::min(image.height, y + height); ++row) {
        for (int column = std::max(0, x); column < std::min(image.width, x + width); ++column) {
            image.At(column, row) = colour;
        }
    }
}

void Paste(Image& sheet, const Image& picture, int x, int y) {
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            if (!sheet.Contains(x + column, y + row)) continue;
            Color32 pixel = picture.At(column, row);
            // Copies the colour as it is, without blending by alpha, so that the sheet stays
            // opaque.
            pixel.a = 255;
            sheet.At(x + column, y + row) = pixel;
        }
    }
}

uint8_t Blend(uint8_t under, uint8_t over, int coverage) {
    // Coverage 0 keeps `under` and 255 gives `over`. For 32 under 235 at coverage 128 the sum is
    // 34144, and 34144 / 255 gives 133.
    return static_cast<uint8_t>((under * (255 - coverage) + over * coverage) / 255);
}

/// Writes `text` with its baseline at `baseline`, centred on `centre`, clipped to `width`.
void Write(Image& sheet, platform::Font& font, const std::string& text, int centre, int baseline, int width) {
    const std::u32string characters = platform::ToCodePoints(text);
    float length = 0;
    for (const char32_t character : characters) length += font.Advance(character) * kTextSize;
    // Text wider than `width` starts at the left edge and not outside it: centre 256 and width 480
    // give a pen of 16 and a right limit of 496.
    float pen = static_cast<float>(centre) - std::min(length, static_cast<float>(width)) / 2;
    const float right = static_cast<float>(centre + width / 2);
    for (const char32_t character : characters) {
        const float advance = font.Advance(character) * kTextSize;
        // Stops before a character that would cross the limit, so a long name loses its end
        // instead of running into the next tile.
        if (pen + advance > right) break;
        const float whole = std::floor(pen);
        // The glyph is drawn at the pen's fraction and placed at its whole pixel, so rounding does
        // not add up along the text: pen 20.75 gives pixel 20 and a shift of 0.75.
        const platform::GlyphBitmap glyph = font.Rasterize(character, kTextSize, pen - whole);
        for (int row = 0; row < glyph.coverage.height; ++row) {
            for (int column = 0; column < glyph.coverage.width; ++column) {
                const int x = static_cast<int>(whole) + glyph.offset.x + column, y = baseline + glyph.offset.y + row;
                const int coverage = glyph.coverage.At(column, row);
                if (!sheet.Contains(x, y) || coverage == 0) continue;
                Color32& pixel = sheet.At(x, y);
                pixel = {Blend(pixel.r, kCaption.r, coverage), Blend(pixel.g, kCaption.g, coverage),
                         Blend(pixel.b, kCaption.b, coverage), 255};
            }
        }
        pen += advance;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: screen_sheet LIST OUT_PREFIX [COLUMNS [ROWS [TILE_WIDTH]]]\n";
        return 2;
    }
    try {
        const std::vector<Entry> entries = ReadList(argv[1]);
        const std::string prefix = argv[2];
        // At least one column and one row: with 0, the divisions by `columns` would fail and
        // `first += perSheet` would never move on. Text that is not a number makes stoi throw,
        // which ends the run with 1.
        const int columns = argc > 3 ? std::max(1, std::stoi(argv[3])) : 4;
        const int rows = argc > 4 ? std::max(1, std::stoi(argv[4])) : 3;
        const int tileWidth = argc > 5 ? std::max(64, std::stoi(argv[5])) : 480;

        // Every tile of a sheet has the shape of its first readable picture, so that screens of one size line up.
        std::vector<Image> pictures;
        // Stays 0 until a picture sets it. It is settled once for the whole list, so the sheets
        // share one tile shape; 1920 x 1080 at width 480 gives 270.
        int tileHeight = 0;
        for (const Entry& entry : entries) {
            try {
                pictures.push_back(platform::LoadImage(entry.path));
                if (tileHeight == 0) tileHeight = tileWidth * pictures.back().height / pictures.back().width;
            } catch (const std::exception& fault) {
                std::cerr << "screen_sheet: " << fault.what() << '\n';
                // An empty picture keeps the place, as pictures[i] must belong to entries[i]; its
                // zero size brings up the red tile below.
                pictures.emplace_back();
            }
        }
        if (tileHeight == 0) tileHeight = tileWidth;

        platform::Font font("Noto Sans CJK SC:lang=zh-cn");
        const int captionHeight = static_cast<int>(kTextSize * 1.8f);
        // A cell is a tile, its caption strip and one gap: a 480 x 270 tile takes 496 by 270 + 39
        // + 16 = 325.
        const int cellWidth = tileWidth + kGap, cellHeight = tileHeight + captionHeight + kGap;
        const size_t perSheet = static_cast<size_t>(columns) * rows;
        int sheetNumber = 0;
        for (size_t first = 0; first < entries.size(); first += perSheet) {
            const size_t count = std::min(perSheet, entries.size() - first);
            // Rounds up, so the last sheet is only as tall as it needs: 5 pictures in 4 columns
            // give 2 rows.
            const int usedRows = static_cast<int>((count + columns - 1) / columns);
            Image sheet(columns * cellWidth + kGap, usedRows * cellHeight + kGap, kSheet);
            for (size_t index = 0; index < count; ++index) {
                const int column = static_cast<int>(index) % columns, row = static_cast<int>(index) / columns;
                // Rows run down the sheet; the picture's rows run from its bottom.
                const int left = kGap + column * cellWidth;
                // The tile's upper edge, with y growing upwards. Two rows of 325 make a sheet 666
                // high, with tops at 650 and 325.
                const int top = sheet.height - kGap - row * cellHeight;
                const Image& picture = pictures[first + index];
                if (picture.width > 0 && picture.height > 0) {
                    // The smaller ratio keeps the whole picture inside the tile in its own
                    // proportions: 540 x 540 in 480 x 270 scales by 0.5 and is centred with 105
                    // pixels on either side.
                    const float scale = std::min(static_cast<float>(tileWidth) / picture.width,
                                                 static_cast<float>(tileHeight) / picture.height);
                    const int width = std::max(1, static_cast<int>(picture.width * scale));
                    const int height = std::max(1, static_cast<int>(picture.height * scale));
                    Paste(sheet, platform::Resize(picture, width, height), left + (tileWidth - width) / 2,
                          top - tileHeight + (tileHeight - height) / 2);
                } else {
                    Fill(sheet, left, top - tileHeight, tileWidth, tileHeight, kBroken);
                }
                // The baseline lies 26 pixels under the tile, within the 39 of the caption strip,
                // which leaves 13 for descenders.
                Write(sheet, font, entries[first + index].name, left + tileWidth / 2,
                      top - tileHeight - static_cast<int>(kTextSize * 1.2f), tileWidth);
            }
            const std::string out = prefix + "-" + std::to_string(++sheetNumber) + ".png";
            platform::SavePng(out, sheet, platform::Readers::AsUmask);
            std::cout << out << '\n';
        }
    } catch (const std::exception& fault) {
        std::cerr << "screen_sheet: " << fault.what() << '\n';
        return 1;
    }
    return 0;
}
