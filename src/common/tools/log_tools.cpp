/*
 * Filters lines by a level kept per engine: ALL passes everything, ERROR drops plain lines, and
 * NONE drops errors too.
 */
#include "common/tools/log_tools.h"

#include "platform/base/engine_local.h"

namespace KuvoLab::LogTools {

LOG_TYPE& Level() { return EngineLocal<LOG_TYPE>(); }

void Log(std::string_view text) {
    if (Level() == LOG_TYPE::ALL) platform::Log("{}", text);
}

void LogError(std::string_view text) {
    if (Level() != LOG_TYPE::NONE) platform::LogError("{}", text);
}

void LogError(const std::exception& exception, std::string_view message) {
    LogError(fmt::format("{}\n{}", message, exception.what()));
}

void ShowError(const std::function<void()>& action) {
    try {
        if (action) action();
    } catch (const std::exception& failure) {
        // Goes past Log, which would drop the failure at level ERROR.
        if (Level() != LOG_TYPE::NONE) platform::Log("{}", failure.what());
    }
}

}  // namespace KuvoLab::LogTools
