/*
 * Passes each log line through the master switch and the hiding of secrets, then to the terminal
 * and an optional file, and last to the observers. One shared `Outputs` object holds the sinks,
 * secrets and observers, with a separate mutex for each of the three. The sinks have their own
 * levels, and the logger's level has to be brought into line whenever one of them changes.
 */
#include "platform/base/log.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include <execinfo.h>
#include <fcntl.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error.h"
#include "platform/base/log_file.h"
#include "platform/base/scoped.h"

namespace platform {
namespace {

std::atomic<bool> logEnabled = true;
// Aligned so that the linker never begins the program's read-only-after-relocation segment with this lone byte of
// thread storage off its natural boundary: a program so laid out cannot be loaded.
alignas(16) thread_local bool insideObserver = false;

// Indexed by `LogEcho`, so the order must match its enumerators: `Errors` is 1 and gives `err`.
constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::info, spdlog::level::err, spdlog::level::off};

struct Outputs {
    Outputs() {
        terminal->set_pattern("%H:%M:%S.%e %^%-7l%$ %v");
        terminal->set_level(spdlog::level::info);
        logger.set_level(spdlog::level::info);
    }

    /// The logger skips the lines that no output wants before it takes the lock of the outputs.
    void UpdateLevel() {
        // Levels rise from `info` through `err` to `off`, so the minimum is the most talkative: a
        // terminal at `off` with a file at `info` gives `info`, and each sink then drops what it
        // does not want.
        const spdlog::level::level_enum least = file ? std::min(terminal->level(), file->level()) : terminal->level();
        logger.set_level(least);
        logger.flush_on(file ? least : spdlog::level::off);
    }

    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> terminal =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> outputs =
        std::make_shared<spdlog::sinks::dist_sink_mt>(std::vector<spdlog::sink_ptr>{terminal});
    spdlog::logger logger{"kuvo3", outputs};
    std::mutex levelsLock;
    std::mutex observersLock;
    std::vector<const std::function<void(const LogEntry&)>*> observers;
    std::mutex secretsLock;
    std::vector<std::string> secrets;
    std::atomic<bool> hasSecrets = false;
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
        // `Error`, `Assert` and `Exception` end here, and `WriteLog` takes a stack trace for just
        // this level.
        default: return spdlog::level::err;
    }
}

std::string StackTrace() {
    void* frames[32];
    const int count = backtrace(frames, std::size(frames));
    // The names come in one `malloc` block, so a single `free` releases them all; null means that
    // failed, and the trace stays empty.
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
    Outputs& outputs = GetOutputs();
    const std::scoped_lock lock(outputs.levelsLock);
    outputs.terminal->set_level(At(kLevels, static_cast<int>(echo)));
    outputs.UpdateLevel();
}

void SetLogFile(std::string_view path, LogEcho kept) {
    Outputs& outputs = GetOutputs();
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    if (!path.empty()) {
        // Readable by its owner alone, whoever else may see the folder: the log tells what the user does.
        const std::string name(path);
        std::error_code ignored;
        if (const std::filesystem::path folder = std::filesystem::path(name).parent_path(); !folder.empty()) {
            std::filesystem::create_directories(folder, ignored);
        }
        if (const int made = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600); made >= 0) {
            // The mode given to `open` counts for a new file alone, so one that was already there
            // is narrowed here, before the sink empties and fills it.
            fchmod(made, 0600);
            close(made);
        }
        try {
            file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(std::string(path), true);
        } catch (const spdlog::spdlog_ex& failure) {
            throw Error("Cannot write the log to {}: {}", path, failure.what());
        }
        file->set_pattern("%Y-%m-%d %H:%M:%S.%e %-7l %v");
        file->set_level(At(kLevels, static_cast<int>(kept)));
    }
    // The new sink is complete by now, so a throw above leaves the old file in use.
    const std::scoped_lock lock(outputs.levelsLock);
    if (outputs.file) outputs.outputs->remove_sink(outputs.file);
    if (file) outputs.outputs->add_sink(file);
    outputs.file = std::move(file);
    outputs.UpdateLevel();
}

/// The line as it may be shown.
std::string_view Hidden(std::string_view text, std::string& kept) {
    Outputs& outputs = GetOutputs();
    if (!outputs.hasSecrets.load(std::memory_order_relaxed)) return text;
    const std::scoped_lock lock(outputs.secretsLock);
    for (const std::string& secret : outputs.secrets) {
        if (text.find(secret) == std::string_view::npos) continue;
        // Copied at the first match alone, so other lines need no copy. The caller owns `kept`
        // because the returned view may point into it.
        if (kept.empty()) kept = text;
        for (size_t at = kept.find(secret); at != std::string::npos; at = kept.find(secret, at)) {
            kept.replace(at, secret.size(), "(secret)");
        }
        text = kept;
    }
    return text;
}

void WriteLog(LogType type, std::string_view text) {
    if (!IsLogEnabled()) return;
    Outputs& outputs = GetOutputs();
    std::string kept;
    text = Hidden(text, kept);
    outputs.logger.log(LevelOf(type), text);
    // A line logged by an observer stops here: this thread already holds `observersLock`, and
    // locking it again would deadlock.
    if (insideObserver) return;

    const ScopedValue inside(insideObserver, true);
    const std::scoped_lock lock(outputs.observersLock);
    if (outputs.observers.empty()) return;
    const std::string trace = LevelOf(type) == spdlog::level::err ? StackTrace() : "";
    // A failing observer is logged through `WriteLog` while `insideObserver` is still set, so its
    // failure is printed without calling the observers again.
    for (const auto* observe : outputs.observers) Guarded([&] { (*observe)({type, text, trace}); });
}

void LogCurrentException() noexcept {
    try {
        // Throws the exception in flight once more so that its type can be told apart; with none
        // in flight this would end the program.
        throw;
    } catch (const std::exception& failure) {
        WriteLog(LogType::Exception, failure.what());
    } catch (...) {
        WriteLog(LogType::Exception, "An exception of unknown type");
    }
}

LogSecret::LogSecret(std::string secret) : secret_(std::move(secret)) {
    // An empty text is found at every position, so `Hidden` would go on replacing without end.
    if (secret_.empty()) return;
    Outputs& outputs = GetOutputs();
    const std::scoped_lock lock(outputs.secretsLock);
    outputs.secrets.push_back(secret_);
    outputs.hasSecrets = true;
}

LogSecret::~LogSecret() {
    if (secret_.empty()) return;
    Outputs& outputs = GetOutputs();
    const std::scoped_lock lock(outputs.secretsLock);
    // Takes out one copy, so another `LogSecret` with the same text keeps it hidden.
    if (const auto found = std::ranges::find(outputs.secrets, secret_); found != outputs.secrets.end()) {
        outputs.secrets.erase(found);
    }
    outputs.hasSecrets = !outputs.secrets.empty();
}

LogObserver::LogObserver(std::function<void(const LogEntry&)> observe) : observe_(std::move(observe)) {
    const std::scoped_lock lock(GetOutputs().observersLock);
    // The list holds the address of the member, which a copied or moved object would not share.
    GetOutputs().observers.push_back(&observe_);
}

LogObserver::~LogObserver() {
    // Waits for a call in progress on another thread, so the function is not destroyed while it
    // runs.
    const std::scoped_lock lock(GetOutputs().observersLock);
    std::erase(GetOutputs().observers, &observe_);
}

}  // namespace platform
