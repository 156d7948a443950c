// Models of the newer format.

#include "import/mmd/reader/model_files.h"
#include "import/mmd/reader/pmx_reader.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

std::vector<Bytes> Seeds() {
    // The same model with indexes of two and four bytes, and in UTF-16, whose texts the header's second byte marks.
    std::vector<Bytes> seeds = {test::SmallPmx()};
    test::FileBuilder wide = test::PmxHeader(2);
    wide.I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0).I32(0);
    seeds.push_back(wide.bytes);
    test::FileBuilder utf16;
    utf16.Ascii("PMX ").F32(2.0f).U8(8).U8(0).U8(0);
    for (int i = 0; i < 6; ++i) utf16.U8(4);
    for (int i = 0; i < 4; ++i) utf16.I32(4).Raw({'M', 0, 'x', 0});
    for (int i = 0; i < 9; ++i) utf16.I32(0);
    seeds.push_back(utf16.bytes);
    return seeds;
}

void Run(ByteView input) {
    BinaryReader reader(input);
    PMXReader().Read(reader, {});
}

}  // namespace Kuvo3::fuzz
