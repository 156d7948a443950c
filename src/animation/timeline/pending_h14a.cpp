/*
 * Both methods pass their name to NotBuilt; frame data then comes back empty and a mixed value is
 * the caller's `value`.
 */
#include "animation/timeline/time_line_com.h"
#include "core/not_built.h"

namespace Kuvo3 {

std::optional<ClipFrameSet> TimeLineCom::GetCurrentFrameData(int) {
    NotBuilt("TimeLineCom::GetCurrentFrameData");
    return std::nullopt;
}

float TimeLineCom::GetMixFrameValue(int, int, Ref<Transform>, const std::string&, float value) {
    NotBuilt("TimeLineCom::GetMixFrameValue");
    return value;
}

}  // namespace Kuvo3
