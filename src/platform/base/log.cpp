#include "platform/base/log.h"

#include <atomic>
#include <mutex>
#include <vector>

#include <execinfo.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "platform/base/error.h"
#include "platform/base/scoped.h"

namespace platform {
namespace {

std::atomic<bool> logEnabled = true;
thread_local bool insideObserver = false;

struct Outputs {
    Outputs() { console.set_pattern("%H:%M:%S.%e %^%-7l%$ %v"); }

    spdlog::logger console{"kuvo3", std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    std::mutex observersLock;
    std::vector<const std::function<void(const LogEntry&)>*> observers;
};

// Never destroyed, because host threads and static destructors may still log while the process exits.
Outputs& GetOutputs() {
    static auto* const outputs = new Outputs;
    return *outputs;
}

spdlog::level::level_enum LevelOf(LogType type) {
    switch (type) {
        case LogType::Log: return spdlog::level::info;
        case LogType::Warning: return spdlog::level::warn;
        default: return spdlog::level::err;
    }
}

std::string StackTrace() {
    void* frames[32];
    const int count = backtrace(frames, std::size(frames));
    const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames, count), &std::free);
    return names ? fmt::to_string(fmt::join(names.get(), names.get() + count, "\n")) : "";
}

}  // namespace

std::string_view ToString(LogType type) {
    constexpr std::string_view kNames[] = {"Error", "Assert", "Warning", "Log", "Exception"};
    return At(kNames, static_cast<int>(type));
}

void SetLogEnabled(bool enabled) { logEnabled = enabled; }

bool IsLogEnabled() { return logEnabled.load(std::memory_order_relaxed); }

void SetLogEcho(LogEcho echo) {
    constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::info, spdlog::level::err, spdlog::level::off};
    GetOutputs().console.set_level(At(kLevels, static_cast<int>(echo)));
}

void WriteLog(LogType type, std::string_view text) {
    if (!IsLogEnabled()) return;
    Outputs& outputs = GetOutputs();
    outputs.console.log(LevelOf(type), text);
    if (insideObserver) return;

    const ScopedValue inside(insideObserver, true);
    const std::scoped_lock lock(outputs.observersLock);
    if (outputs.observers.empty()) return;
    const std::string trace = LevelOf(type) == spdlog::level::err ? StackTrace() : "";
    for (const auto* observe : outputs.observers) Guarded([&] { (*observe)({type, text, trace}); });
}

void LogCurrentException() noexcept {
    try {
        throw;
    } catch (const std::exception& failure) {
        WriteLog(LogType::Exception, failure.what());
    } catch (...) {
        WriteLog(LogType::Exception, "An exception of unknown type");
    }
}

LogObserver::LogObserver(std::function<void(const LogEntry&)> observe) : observe_(std::move(observe)) {
    const std::scoped_lock lock(GetOutputs().observersLock);
    GetOutputs().observers.push_back(&observe_);
}

LogObserver::~LogObserver() {
    const std::scoped_lock lock(GetOutputs().observersLock);
    std::erase(GetOutputs().observers, &observe_);
}

}  // namespace platform
