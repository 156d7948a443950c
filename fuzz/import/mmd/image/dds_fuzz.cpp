// DirectDraw surfaces, as a model's textures are read: the first level, and a later one.

#include "import/mmd/image/dds_loader.h"
#include "import/mmd/image/image_files.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

std::vector<Bytes> Seeds() {
    using Dds = DdsLoader;
    const test::Image picture = test::Corners();
    const Bytes bgra = test::TopDownBgra(picture);
    Bytes bgr;
    for (size_t i = 0; i < bgra.size(); i += 4) bgr.insert(bgr.end(), {bgra[i], bgra[i + 1], bgra[i + 2]});
    std::vector<Bytes> seeds = {test::WriteDds(3, 2, 0x41, 0, 32, Dds::A8R8G8B8Masks, bgra),
                                test::WriteDds(3, 2, 0x40, 0, 24, Dds::R8G8B8Masks, bgr),
                                test::WriteDds(3, 2, 0x41, 0, 16, Dds::A4R4G4B4Masks, Bytes(12, 0x5A)),
                                test::WriteDds(3, 2, 0x40, 0, 16, Dds::R5G6B5Masks, Bytes(12, 0xA5))};
    // Block formats: two levels of a picture of 8 by 4, each block of 4 by 4 in 8 or 16 bytes.
    const std::pair<uint32_t, size_t> blocks[] = {{Dds::Dxt1, 8}, {Dds::Dxt3, 16}, {Dds::Dxt5, 16}};
    for (const auto& [fourCc, blockBytes] : blocks) {
        Bytes pixels;
        for (size_t i = 0; i < 3 * blockBytes; ++i) pixels.push_back(static_cast<uint8_t>(i * 37));
        seeds.push_back(test::WriteDds(8, 4, 0x4, fourCc, 0, {}, pixels, 2));
    }
    return seeds;
}

void Run(ByteView input) {
    for (const int level : {0, 1}) DdsLoader::DdsRead(input, DdsLoader::DdsReaderArgb, level);
}

}  // namespace Kuvo3::fuzz
