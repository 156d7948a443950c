#pragma once

#include <cstdint>

namespace platform::Gpu {

/// The textures, buffers, targets and programs that the context holds now, those released since the last `EndFrame`
/// included. For tests of leaks.
int64_t LiveObjectCount();

}  // namespace platform::Gpu
