/*
 * Decodes and encodes PNG files in memory through libpng, with callbacks that read from a view or
 * append to a byte vector. Library failures reach `OnFailure`, which jumps back into
 * `FailureTrap::Run` to be thrown as an `Error`. Decoding brings every kind of pixel to 8-bit
 * RGBA, then either shrinks rows as they arrive or fills a whole `Image`. Objects that own memory
 * stay outside the trapped calls, because the jump runs no destructors.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include <png.h>

#include "platform/base/scoped.h"
#include "platform/image/codecs.h"
#include "platform/image/decoders.h"

namespace platform {
namespace {

void OnFailure(png_structp png, const char* text) {
    static_cast<detail::FailureTrap*>(png_get_error_ptr(png))->Spring(text);
}

void IgnoreWarning(png_structp, const char*) {}

// Moves the caller's view forward, so the next call goes on where this one stopped. `png_error`
// does not return, so the copy never runs past the end.
void TakeBytes(png_structp png, png_bytep out, size_t count) {
    ByteView& rest = *static_cast<ByteView*>(png_get_io_ptr(png));
    if (count > rest.size()) png_error(png, "The file ends early");
    std::copy_n(rest.begin(), count, out);
    rest = rest.subspan(count);
}

void AppendBytes(png_structp png, png_bytep bytes, size_t count) {
    Bytes& file = *static_cast<Bytes*>(png_get_io_ptr(png));
    file.insert(file.end(), bytes, bytes + count);
}

}  // namespace

Image detail::DecodePng(ByteView file, int longestSide) {
    FailureTrap trap;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &trap, OnFailure, IgnoreWarning);
    png_infop info = png_create_info_struct(png);
    const ScopeExit freeing([&] { png_destroy_read_struct(&png, &info, nullptr); });
    // Without a `png` there is no `info` either, so this one test covers both allocations.
    if (!info) throw std::bad_alloc();

    Image image;
    // Outside the trap, whose jump would skip their destructors; the trap only fills them.
    std::optional<RowShrinker> shrinker;
    std::vector<Color32> row;
    trap.Run([&] {
        png_set_read_fn(png, &file, TakeBytes);
        png_read_info(png, info);
        const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        CheckImageSize(width, height);
        const int factor = ShrinkFactor(width, height, longestSide);
        const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
        // Interlaced rows are complete only after the last pass, so such a picture must be held
        // whole before it shrinks. One of 9000 by 9000 pixels is refused here, but is read if no
        // shrinking is asked for.
        if (factor > 1 && interlaced && int64_t{width} * height > kMaxWholePixels) {
            trap.Spring("An interlaced picture this large cannot be read scaled down");
        }

        // These four steps make each pixel four bytes, whatever the file stores: palettes, small
        // grey depths and transparency are expanded, 16 bits become 8, grey becomes RGB, and
        // opaque alpha is added where there is none. The row buffers rely on that width.
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        const int passes = png_set_interlace_handling(png);
        // Applies the steps chosen above, so it must follow them and precede the first row.
        png_read_update_info(png, info);

        if (factor > 1 && !interlaced) {
            // Row by row, so the full-size picture is never held.
            shrinker.emplace(static_cast<int>(width), static_cast<int>(height), factor);
            row.resize(width);
            for (uint32_t y = 0; y < height; ++y) {
                png_read_row(png, &row[0].r, nullptr);
                shrinker->Take(row);
            }
            return;
        }
        image = Image(static_cast<int>(width), static_cast<int>(height));
        // Seven passes for an interlaced file, otherwise one. Each pass adds its pixels to what
        // the earlier ones left in the same rows, so the rows must keep their contents.
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = image.height - 1; y >= 0; --y) png_read_row(png, &image.At(0, y).r, nullptr);
        }
    });
    if (shrinker) return shrinker->Finish();
    const int factor = ShrinkFactor(image.width, image.height, longestSide);
    if (factor == 1) return image;
    // Only an interlaced picture gets this far with a factor above 1.
    RowShrinker whole(image.width, image.height, factor);
    for (int y = image.height - 1; y >= 0; --y) whole.Take({&image.At(0, y), static_cast<size_t>(image.width)});
    return whole.Finish();
}

Bytes EncodePng(const Image& image) {
    detail::CheckImageSize(image.width, image.height);
    detail::FailureTrap trap;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &trap, OnFailure, IgnoreWarning);
    png_infop info = png_create_info_struct(png);
    const ScopeExit freeing([&] { png_destroy_write_struct(&png, &info); });
    if (!info) throw std::bad_alloc();

    Bytes file;
    trap.Run([&] {
        // The flush does nothing but must be given: for a null one the library uses its own, which
        // expects a C `FILE`.
        png_set_write_fn(png, &file, AppendBytes, [](png_structp) {});
        png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Somebody is waiting for every capture, so speed counts for more than the last tenth of the size: the
        // fastest level takes a quarter less time than the next ones for a file some 6 % larger.
        png_set_compression_level(png, 1);
        // One fixed filter spares the library from choosing one for each row. It stores
        // differences from the row above, so repeated rows become zeros.
        png_set_filter(png, 0, PNG_FILTER_UP);
        png_write_info(png, info);
        for (int y = image.height - 1; y >= 0; --y) png_write_row(png, &image.At(0, y).r);
        png_write_end(png, nullptr);
    });
    return file;
}

}  // namespace platform
