#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/bytes.h"

// A fuzz target is one file that defines the two functions below. It is built twice: as a libFuzzer program, and as a
// program that replays inputs, which the tests run over the target's seeds and over every input that once failed.

namespace Kuvo3::fuzz {

using platform::Bytes;
using platform::ByteView;

/// Inputs to start from, made here rather than kept as files.
std::vector<Bytes> Seeds();

/// Does with one input what the program does with a file or a message from outside. A refusal that the code reports
/// as an `Error` is an answer; anything else that escapes, and every crash or sanitizer report, is a fault.
void Run(ByteView input);

/// Reads the fields of an input one after another; past its end, every field is zero or empty.
class InputReader {
public:
    explicit InputReader(ByteView input) : input_(input) {}

    bool AtEnd() const { return position_ >= input_.size(); }
    uint8_t Byte();
    uint16_t U16();
    uint32_t U32();
    /// A length of `U16` bytes, then those bytes (fewer where the input ends).
    ByteView Sized();
    std::string SizedText();
    ByteView Rest();

private:
    ByteView input_;
    size_t position_ = 0;
};

/// Appends the fields that `InputReader` reads.
class InputWriter {
public:
    InputWriter& Byte(uint8_t value);
    InputWriter& U16(uint16_t value);
    InputWriter& Sized(ByteView bytes);
    InputWriter& Sized(std::string_view text) { return Sized(platform::AsBytes(text)); }

    Bytes bytes;
};

}  // namespace Kuvo3::fuzz
