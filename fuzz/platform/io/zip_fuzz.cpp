// Zip archives: listing, then reading every entry, as a package or an imported archive would.

#include "platform/io/zip.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

std::vector<Bytes> Seeds() {
    std::vector<Bytes> seeds;
    for (const platform::ZipWriteOptions& options :
         {platform::ZipWriteOptions{.level = 0}, platform::ZipWriteOptions{.level = 9},
          platform::ZipWriteOptions{.password = "secret"}}) {
        platform::ZipWriter writer(options);
        writer.AddFolder("textures");
        writer.AddFile("textures/skin.png", std::string_view("not really a picture"));
        writer.AddFile("model.pmx", std::string(300, 'x'));
        writer.AddFile("説明.txt", std::string_view("名前"));
        seeds.push_back(writer.Finish());
    }
    return seeds;
}

void Run(ByteView input) {
    // A small limit, so that an entry that claims to be huge is refused rather than tried.
    const platform::ZipReader reader(Bytes(input.begin(), input.end()), "input.zip",
                                     {.password = "secret", .maxEntrySize = 1 << 20});
    for (const platform::ZipEntry& entry : reader.Entries()) {
        if (!entry.IsFolder()) reader.Read(entry);
    }
}

}  // namespace Kuvo3::fuzz
