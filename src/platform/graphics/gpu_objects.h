#pragma once

#include <cstdint>

namespace platform::Gpu {

/// The textures, buffers, targets and programs that the context holds now, those released since the last `EndFrame`
/// included. For tests of leaks.
int64_t LiveObjectCount();

/// The same, by kind. Renderbuffers, samplers and vertex arrays are counted as `others`.
struct LiveObjects {
    int64_t textures = 0, buffers = 0, programs = 0, framebuffers = 0, others = 0;

    int64_t Total() const { return textures + buffers + programs + framebuffers + others; }
    bool operator==(const LiveObjects&) const = default;
};
LiveObjects LiveObjectCounts();

}  // namespace platform::Gpu
