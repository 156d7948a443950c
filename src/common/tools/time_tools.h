#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "core/prelude.h"

/// The time of day, for stamps and file names. Whatever moves goes by the engine's `Clock` instead.
namespace KuvoLab::TimeTools {

/// Seconds since 1970, rounded.
int64_t GetTimeStampInt();
std::string GetTimeStamp();

/// The local date and time of such a stamp. Throws for a text that is none.
std::tm GetTime(std::string_view timeStamp);

/// The local time now, in a pattern such as "%Y-%m-%d". Any thread may call this.
std::string FormatLocalTime(const char* pattern);

/// Seconds as "01:02:05", without whole days; empty for a negative duration.
std::string sec_to_hms(double duration);

}  // namespace KuvoLab::TimeTools
