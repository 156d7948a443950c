#pragma once

#include <functional>
#include <string_view>

#include <fmt/format.h>

// The engine's log, written to standard error. Everything here may be called from any thread.

namespace platform {

enum class LogType { Error, Assert, Warning, Log, Exception };

/// The name of the enumerator, such as "Exception".
std::string_view ToString(LogType type);

/// One line of the log as an observer sees it. The texts last only for the call.
struct LogEntry {
    LogType type;
    std::string_view text;
    std::string_view stackTrace;  ///< Empty for plain lines and warnings.
};

/// The master switch. While it is off nothing is formatted, printed or observed, errors included.
void SetLogEnabled(bool enabled);
bool IsLogEnabled();

/// Which lines reach standard error. Observers see all of them whatever is chosen here.
enum class LogEcho { Everything, Errors, Nothing };
void SetLogEcho(LogEcho echo);

void WriteLog(LogType type, std::string_view text);

template <class... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
    if (IsLogEnabled()) WriteLog(LogType::Log, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
    if (IsLogEnabled()) WriteLog(LogType::Warning, fmt::format(format, std::forward<Args>(args)...));
}

template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
    if (IsLogEnabled()) WriteLog(LogType::Error, fmt::format(format, std::forward<Args>(args)...));
}

/// Hands every log line to a function for as long as it lives. The function runs on the thread that logged, one
/// call at a time; what it logs itself is printed but not observed.
class LogObserver {
public:
    explicit LogObserver(std::function<void(const LogEntry&)> observe);
    ~LogObserver();
    LogObserver(const LogObserver&) = delete;
    LogObserver& operator=(const LogObserver&) = delete;

private:
    std::function<void(const LogEntry&)> observe_;
};

}  // namespace platform
