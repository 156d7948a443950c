/*
 * Turns the wall clock into time stamps and local time texts, and durations into clock-like text.
 */
#include "common/tools/time_tools.h"

#include <chrono>

#include "platform/base/text.h"
#include "platform/runtime/clock.h"

namespace KuvoLab::TimeTools {
namespace {

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
    // localtime_r fills the caller's own structure, so threads do not share a buffer. It gives
    // null when the year does not fit.
    if (!localtime_r(&seconds, &local)) throw Error("The time stamp {} is out of range", seconds);
    return local;
}

}  // namespace

int64_t GetTimeStampInt() {
    return std::chrono::round<std::chrono::seconds>(platform::Clock::WallTime().time_since_epoch()).count();
}

std::string GetTimeStamp() { return std::to_string(GetTimeStampInt()); }

std::tm GetTime(std::string_view timeStamp) { return LocalTime(Parse<int64_t>(timeStamp)); }

std::string FormatLocalTime(const char* pattern) {
    const std::tm now = LocalTime(platform::Clock::WallSeconds());
    char text[128];
    // strftime returns 0 when the text and its terminator exceed the buffer, which gives an empty
    // string.
    return std::string(text, std::strftime(text, sizeof text, pattern, &now));
}

std::string sec_to_hms(double duration) {
    const int64_t seconds = ToInt<int64_t>(std::nearbyint(duration));
    if (seconds < 0) return {};
    // 90061 seconds are 25:01:01, shown as "01:01:01".
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

}  // namespace KuvoLab::TimeTools
