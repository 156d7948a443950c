/*
 * Reads the wall clock in whole milliseconds and builds identifier strings from it.
 */
#include "common/utils/value_mapping.h"

#include <chrono>

#include "platform/runtime/clock.h"

namespace Kuvo3::KuvoUtils {

int64_t GetCurTimerStr() {
    return std::chrono::floor<std::chrono::milliseconds>(platform::Clock::WallTime().time_since_epoch()).count();
}

// Within one millisecond, only the head and the index tell two results apart.
std::string GenerateUniqueString(std::string_view head, int index) {
    return fmt::format("{}:{}:{}", head, GetCurTimerStr(), index);
}

}  // namespace Kuvo3::KuvoUtils
