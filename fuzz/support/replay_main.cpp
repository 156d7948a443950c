// Runs a fuzz target over inputs without the fuzzer, so that the normal build and its tests replay what once failed.
//
//     <name>_replay [-seeds] [FILE | FOLDER]...
//
// -seeds runs the target's own seeds first. A folder stands for every file in it; one that does not exist, for none.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "platform/io/files.h"
#include "support/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int Replay(const platform::Bytes& input, const std::string& name) {
    std::printf("%s\n", name.c_str());
    std::fflush(stdout);
    return LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-seeds") {
            const std::vector<platform::Bytes> seeds = Kuvo3::fuzz::Seeds();
            for (size_t n = 0; n < seeds.size(); ++n) replayed += !Replay(seeds[n], fmt::format("seed {}", n));
            continue;
        }
        const std::filesystem::path path(argument);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            std::sort(files.begin(), files.end());
        } else if (std::filesystem::exists(path)) {
            files.push_back(path);
        }
        for (const auto& file : files) replayed += !Replay(platform::ReadFile(file), file.string());
    }
    std::printf("%d inputs replayed without a fault\n", replayed);
    return 0;
}
