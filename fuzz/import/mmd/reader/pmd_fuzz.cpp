// Models of the older format, with and without their own toons and physics.

#include "import/mmd/reader/model_files.h"
#include "import/mmd/reader/pmd_reader.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

std::vector<Bytes> Seeds() {
    test::FileBuilder full = test::PmdBody(3);
    full.U8(0);
    for (int i = 0; i < 10; ++i) full.Fixed("toon" + std::to_string(i) + ".bmp", 100);
    full.I32(1).Fixed("body", 20).U16(0).U8(2).U16(0xFFFF).U8(1).Floats({1, 2, 3, 0, 0, 0});
    full.Floats({1.5f, 0, 0, 1, 0, 0, 0, 0}).U8(1);
    full.I32(1).Fixed("joint", 20).I32(0).I32(0);
    for (int i = 0; i < 8; ++i) full.Floats({0, 0, 0});
    return {test::PmdBody().bytes, full.bytes};
}

void Run(ByteView input) {
    BinaryReader reader(input);
    PMDReader().Read(reader, {});
}

}  // namespace Kuvo3::fuzz
