#pragma once

#include <string>

#include "animation/curves/anim_chanel.h"
#include "core/prelude.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

/// The value that the timeline's clips give one channel of one transform at a frame.
struct ClipKeyData {
    ANIM_CHANEL chanel = ANIM_CHANEL::ALL;
    std::string keyName;
    float time = 0;  ///< In seconds.
    float value = 0;
};

/// What the timeline's clips give one transform at a frame, by key name.
struct ClipFrameData {
    OrderedMap<std::string, ClipKeyData> datas;
};

/// What the clips give each transform of one object, in the order the clips name them.
using ClipFrameSet = OrderedMap<Ref<Transform>, ClipFrameData>;

}  // namespace Kuvo3
