#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "apps/kuvo3/progress_report.h"
#include "kuvo3/kuvo3.h"
#include "platform/math/vec.h"

namespace platform {
class Window;
}

namespace kuvo3 {
class Command;
}

namespace Kuvo3 {

struct HostOptions {
    platform::Vec2Int screen{540, 960};
    int dpi = 200;
    std::string dataFolder;  ///< Empty for a temporary one, see `TemporaryDataFolder`.
    bool window = false;
    bool quiet = false;
    bool editor = false;  ///< Starts the editor, and prints each command that the engine queues for itself.
    /// Where the log goes, emptied first. Standard error then gets only the errors, and the path of this file.
    std::string logFile;
    /// With a log file: every line of the log reaches standard error all the same.
    bool verbose = false;
    /// Each command goes into the log rather than onto the output.
    bool logsCommands = false;
};

/// The data folder of a run that names none. It goes when the run ends, unless the script named it as $DATA: then it
/// holds what the script asked for, such as a video, so it stays and standard error says where.
///
/// It lies alone in a folder of its own, since the editor also writes beside the data folder.
class TemporaryDataFolder {
public:
    /// Makes a new folder inside a new folder of the system's temporary folder.
    TemporaryDataFolder();
    ~TemporaryDataFolder();
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    void Keep();

private:
    std::filesystem::path root_, path_;
    bool kept_ = false;
};

/// Has SIGTERM end the program at once, whatever it is doing and even when whoever started it had that signal blocked
/// or ignored, and take the temporary data folder with it. Call it first, before any thread starts.
void EndOnTermination();

/// Plays the host application for a script: owns the engine, runs its frames, and prints each command that it sends as
/// a line of JSON, and the progress of long work on standard error. Without a window every frame is 1/60 s and nothing
/// sleeps, so that runs repeat.
class ScriptHost {
public:
    /// Returns once the engine has sent `InitComplete`.
    ScriptHost(const HostOptions& options, std::ostream& out);
    ~ScriptHost();

    kuvo3_engine* Engine() const { return engine_.get(); }

    /// False when the engine refuses the bytes.
    bool Send(std::string_view bytes);

    void RunFrame();

    /// Runs frames until the engine has sent that method since the latest `Send`. Throws after 30 seconds of the
    /// engine's clock: 1800 frames on a stepped one.
    void Await(int method);

    void SaveScreenshot(const std::filesystem::path& path);

    /// The data folder, for a step that names it. A temporary one is then kept when the run ends.
    std::filesystem::path NameDataFolder();

    bool HasWindow() const { return window_ != nullptr; }
    /// True once the window has closed: the user closed it, with nothing unsaved or after the editor's question about
    /// the unsaved work was answered with 保存 or 不保存; or another program destroyed it.
    bool IsClosed() const { return isClosed_; }
    void RunUntilWindowCloses();

private:
    void Print(std::string_view bytes);
    void PrintQueued(const pb::Command& command);
    /// Sleeps until the next frame is due, and returns the time since the last.
    double WaitForNextFrame();
    /// Goes on with the user's request to close the window: asks the engine whether anything would be lost, and
    /// closes once it agrees.
    void WeighClose();

    void Write(const std::string& line);

    std::ostream& out_;
    bool logsCommands_;
    bool errorsOnlyOnTerminal_;
    ProgressReport progress_;
    std::optional<TemporaryDataFolder> temporaryData_;  // Outlives the engine, which may still be writing there.
    std::unique_ptr<kuvo3_engine, decltype(&kuvo3_destroy)> engine_{nullptr, &kuvo3_destroy};
    std::unique_ptr<platform::Window> window_;
    std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
    std::set<int> heard_;
    int64_t frame_ = 0;
    double elapsed_ = 0;  ///< The seconds of every frame so far.
    bool isClosed_ = false;
    bool isClosing_ = false;  ///< The user asked to close the window, and the engine has not answered yet.
};

}  // namespace Kuvo3
