/*
 * Turns fuzzer bytes into fields and back, and gives libFuzzer and the replay program their entry
 * points. The fuzzer calls LLVMFuzzerInitialize once, which may write the target's seeds and end
 * the process, then LLVMFuzzerTestOneInput for each input, which passes the bytes to the target's
 * Run. Targets take those bytes apart with InputReader, while Seeds can build them with
 * InputWriter.
 */
#include "support/fuzz_target.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/io/files.h"

namespace Kuvo3::fuzz {

uint8_t InputReader::Byte() { return AtEnd() ? 0 : input_[position_++]; }

uint16_t InputReader::U16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }

uint32_t InputReader::U32() { return U16() | static_cast<uint32_t>(U16()) << 16; }

// A length larger than what is left is cut, not refused: a claimed 10 with 4 bytes left gives
// those 4 and ends the input. The view points into the input and copies nothing.
ByteView InputReader::Sized() {
    const size_t size = U16();
    const size_t start = std::min(position_, input_.size());
    const size_t taken = std::min(size, input_.size() - start);
    position_ = start + taken;
    return input_.subspan(start, taken);
}

std::string InputReader::SizedText() { return std::string(platform::AsText(Sized())); }

ByteView InputReader::Rest() {
    const size_t start = std::min(position_, input_.size());
    position_ = input_.size();
    return input_.subspan(start);
}

InputWriter& InputWriter::Byte(uint8_t value) {
    bytes.push_back(value);
    return *this;
}

// Low byte first: 0x1234 is stored as 34 12.
InputWriter& InputWriter::U16(uint16_t value) { return Byte(value & 0xFF).Byte(value >> 8); }

InputWriter& InputWriter::Sized(ByteView content) {
    // Longer content is cut to 65535 bytes, so that the length written always matches the bytes
    // behind it.
    const size_t size = std::min<size_t>(content.size(), 0xFFFF);
    U16(static_cast<uint16_t>(size));
    bytes.insert(bytes.end(), content.begin(), content.begin() + static_cast<ptrdiff_t>(size));
    return *this;
}

}  // namespace Kuvo3::fuzz

namespace {

/// `-seeds=FOLDER` writes the seeds there as seed_0, seed_1, ... and ends the program.
void WriteSeedsIfAsked(int argc, char** argv) {
    constexpr std::string_view kFlag = "-seeds=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The replay program's plain -seeds lacks the equals sign and so passes by here.
        if (!argument.starts_with(kFlag)) continue;
        const std::filesystem::path folder(argument.substr(kFlag.size()));
        std::filesystem::create_directories(folder);
        const std::vector<platform::Bytes> seeds = Kuvo3::fuzz::Seeds();
        for (size_t n = 0; n < seeds.size(); ++n) platform::WriteFile(folder / fmt::format("seed_{}", n), seeds[n]);
        std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
        std::exit(0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    platform::SetLogEcho(platform::LogEcho::Nothing);
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Kuvo3::fuzz::Run({data, size});
    } catch (const platform::Error& refusal) {
        // Refused, with a reason: what bad input should get. KUVO3_FUZZ_VERBOSE shows the reason, when replaying.
        static const bool verbose = std::getenv("KUVO3_FUZZ_VERBOSE");
        if (verbose) std::fprintf(stderr, "Refused: %s\n", refusal.what());
    }
    // A refusal returns 0 too, so the replay counts it as an input without a fault.
    return 0;
}
