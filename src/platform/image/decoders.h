#pragma once

#include <csetjmp>
#include <string>

#include "platform/base/bytes.h"
#include "platform/image/image.h"

// What the coders of this folder share. Everybody else uses codecs.h.

namespace platform::detail {

static_assert(sizeof(Color32) == 4, "The coders work on rows of pixels in place");

Image DecodePng(ByteView file);
Image DecodeJpeg(ByteView file);
FloatImage DecodeRgbe(ByteView file);

/// Throws for a size that is empty, or so large that a few forged bytes could use up the memory.
void CheckImageSize(int64_t width, int64_t height);

/// Turns the long jump by which a C library reports failure into an exception.
struct FailureTrap {
    /// The jump runs no destructors, so `calls` must have no local that needs one.
    template <class Calls>
    void Run(Calls calls) {
        if (setjmp(landing)) throw Error("{}", fault);
        calls();
    }

    [[noreturn]] void Spring(const char* text) {
        fault = text;
        std::longjmp(landing, 1);
    }

    std::jmp_buf landing;
    std::string fault;
};

}  // namespace platform::detail
