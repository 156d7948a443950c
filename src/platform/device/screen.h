#pragma once

#include "platform/base/engine_local.h"
#include "platform/math/vec.h"

namespace platform {

/// The display as the host describes it.
struct Screen {
    static Screen& Get() { return EngineLocal<Screen>(); }

    Vec2Int size{540, 960};
    float dpi = 200;
    int refreshRate = 60;
};

}  // namespace platform
