// Bitmaps, as a model's textures are read.

#include "import/mmd/image/bitmap_loader.h"
#include "import/mmd/image/image_files.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

// The seeds cover both row orders and several pixel depths, so that mutation starts within each
// branch. The 8-bit picture comes twice, the second time with a longer info header of 108 bytes.
std::vector<Bytes> Seeds() {
    using test::BmpOptions;
    const test::Image picture = test::Corners();
    return {test::WriteBmp(picture),
            test::WriteBmp(picture, {.topDown = true}),
            test::WriteBmp(picture, {.bitCount = 8}),
            test::WriteBmp(picture, {.bitCount = 8, .infoSize = 108}),
            test::WriteBmp(picture, {.bitCount = 4}),
            test::WriteBmp(picture, {.bitCount = 32})};
}

void Run(ByteView input) { BitmapLoader::Decode(input); }

}  // namespace Kuvo3::fuzz
