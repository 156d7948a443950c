/*
 * Empties the error folder when the component starts, then has a log observer append errors to
 * files named by local time.
 */
#include "common/tools/log_mgr.h"

#include <fstream>

#include "common/tools/time_tools.h"
#include "platform/base/engine_local.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"

namespace Kuvo3 {
namespace {

struct ErrorRecording {
    std::optional<LogObserver> observer;
};

void Record(const std::filesystem::path& folder, const LogEntry& entry) {
    // Every type other than plain lines and warnings is recorded.
    if (entry.type == LogType::Log || entry.type == LogType::Warning) return;
    // Appending keeps several errors of the same second together in one file.
    std::ofstream(folder / TimeTools::FormatLocalTime("%y-%m-%d-%H-%M-%S.txt"), std::ios::app)
        << fmt::format("condition: {}\nstackTrace: {}\ntype: {}\n", entry.text, entry.stackTrace, ToString(entry.type));
}

}  // namespace

void LogMgr::OnStart() {
    errorLogPath = DataFolder() / "errorLogs/";
    std::filesystem::create_directories(errorLogPath);
    for (const FolderEntry& entry : ListFolder(errorLogPath)) {
        if (!entry.isFolder) std::filesystem::remove(entry.path);
    }
    // Installed after the deletion, which would otherwise remove files of this run. The path is
    // bound as a copy, because the component may be gone when an error comes.
    EngineLocal<ErrorRecording>().observer.emplace(std::bind_front(Record, errorLogPath));
}

}  // namespace Kuvo3
