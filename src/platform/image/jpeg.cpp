/*
 * Decodes and encodes JPEG files in memory through libjpeg. Both directions make their library
 * calls inside `FailureTrap::Run`, and `JpegErrors` sends the library's failures there, where they
 * become exceptions. The coder, the pixels and the output buffer are declared outside the trapped
 * calls, so they are still released after a jump. Rows pass top first through the library, while
 * an `Image` is walked from its last row down.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, whose settings decide how the messages are numbered.
#include <jerror.h>

#include "platform/base/scoped.h"
#include "platform/image/codecs.h"
#include "platform/image/decoders.h"

namespace platform {
namespace {

struct JpegErrors : jpeg_error_mgr {
    JpegErrors() {
        // Fills in every handler, so the replacements must come after it. The default `error_exit`
        // would end the whole process.
        jpeg_std_error(this);
        error_exit = Fail;
        // Left to itself, the library fills in missing data with grey and reports success.
        emit_message = [](j_common_ptr coder, int) {
            const int code = coder->err->msg_code;
            if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE) Fail(coder);
        };
    }

    // Must not return, since the library cannot go on after an error. `Spring` copies the text
    // into a string before it jumps, so the local buffer may vanish.
    static void Fail(j_common_ptr coder) {
        char text[JMSG_LENGTH_MAX];
        coder->err->format_message(coder, text);
        static_cast<JpegErrors*>(coder->err)->trap.Spring(text);
    }

    detail::FailureTrap trap;
};

/// Gathers the coder's output in a vector that doubles when it is full.
struct JpegOutput : jpeg_destination_mgr {
    JpegOutput() {
        next_output_byte = file.data();
        free_in_buffer = file.size();
        init_destination = term_destination = [](j_compress_ptr) {};
        empty_output_buffer = [](j_compress_ptr coder) -> boolean {
            auto& self = *static_cast<JpegOutput*>(coder->dest);
            // Doubling adds as many bytes as were already written: a full 4096 becomes 8192 with
            // 4096 free. The write pointer is set anew because resizing may move the data.
            self.free_in_buffer = self.file.size();
            self.file.resize(self.file.size() * 2);
            self.next_output_byte = self.file.data() + self.free_in_buffer;
            return TRUE;
        };
    }

    // Must not start empty, since doubling nothing would never make room.
    Bytes file = Bytes(4096);
};

}  // namespace

Image detail::DecodeJpeg(ByteView file, int longestSide) {
    JpegErrors errors;
    jpeg_decompress_struct coder{.err = &errors};
    const ScopeExit freeing([&] { jpeg_destroy_decompress(&coder); });

    Image image;
    // Outside the trap, whose jump would skip their destructors.
    std::optional<RowShrinker> shrinker;
    std::vector<Color32> row;
    errors.trap.Run([&] {
        jpeg_create_decompress(&coder);
        jpeg_mem_src(&coder, file.data(), file.size());
        jpeg_read_header(&coder, TRUE);
        CheckImageSize(coder.image_width, coder.image_height);
        // The coder itself decodes at eighths of the size, which costs less than shrinking afterwards.
        if (ShrinkFactor(coder.image_width, coder.image_height, longestSide) > 1) {
            const int64_t longest = std::max(coder.image_width, coder.image_height);
            // Rounded down, so that the scaled side does not overshoot: 10000 pixels for a limit
            // of 4096 give 3 eighths, or 3750. For a limit of 100 the result 0 is raised to 1,
            // which leaves 1250 pixels, and `RowShrinker` does the rest.
            coder.scale_num = static_cast<unsigned>(std::clamp<int64_t>(8 * longestSide / longest, 1, 8));
            coder.scale_denom = 8;
        }
        // Gives four bytes a pixel with opaque alpha, the layout of `Color32`, so rows are decoded
        // in place. Reading the header sets a default here, so this must follow it.
        coder.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&coder);

        const int width = static_cast<int>(coder.output_width), height = static_cast<int>(coder.output_height);
        if (const int factor = ShrinkFactor(width, height, longestSide); factor > 1) {
            shrinker.emplace(width, height, factor);
            row.resize(static_cast<size_t>(width));
            for (int y = 0; y < height; ++y) {
                JSAMPROW samples = &row[0].r;
                jpeg_read_scanlines(&coder, &samples, 1);
                shrinker->Take(row);
            }
            return;
        }
        image = Image(width, height);
        for (int y = image.height - 1; y >= 0; --y) {
            JSAMPROW samples = &image.At(0, y).r;
            jpeg_read_scanlines(&coder, &samples, 1);
        }
    });
    return shrinker ? shrinker->Finish() : image;
}

Bytes EncodeJpeg(const Image& image, int quality) {
    detail::CheckImageSize(image.width, image.height);
    JpegErrors errors;
    JpegOutput output;
    jpeg_compress_struct coder{.err = &errors};
    const ScopeExit freeing([&] { jpeg_destroy_compress(&coder); });

    errors.trap.Run([&] {
        jpeg_create_compress(&coder);
        coder.dest = &output;
        coder.image_width = image.width;
        coder.image_height = image.height;
        coder.input_components = 4;
        coder.in_color_space = JCS_EXT_RGBA;
        // The defaults depend on the input colour space and include a quality, so this call stands
        // between the two settings.
        jpeg_set_defaults(&coder);
        jpeg_set_quality(&coder, quality, TRUE);
        jpeg_start_compress(&coder, TRUE);
        for (int y = image.height - 1; y >= 0; --y) {
            auto row = const_cast<JSAMPROW>(&image.At(0, y).r);
            jpeg_write_scanlines(&coder, &row, 1);
        }
        jpeg_finish_compress(&coder);
    });
    // Cuts off the unused tail: 8192 bytes with 1192 free leave 7000.
    output.file.resize(output.file.size() - output.free_in_buffer);
    return std::move(output.file);
}

}  // namespace platform
