// Targa pictures, as a model's textures are read: footer, header, colour map, extension area, picture and stamp.

#include "import/mmd/image/image_files.h"
#include "import/mmd/image/targa_image.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

std::vector<Bytes> Seeds() {
    using test::Corner;
    const test::Image picture = test::Corners();
    return {test::WriteTga(picture), test::WriteTga(picture, {.depth = 32}),
            test::WriteTga(picture, {.type = 1, .firstEntryIndex = 3}),
            test::WriteTga(picture, {.first = Corner::TopRight}),
            test::WriteTga(picture, {.type = 10, .first = Corner::TopLeft})};
}

void Run(ByteView input) { TargaImage(input, "input.tga"); }

}  // namespace Kuvo3::fuzz
