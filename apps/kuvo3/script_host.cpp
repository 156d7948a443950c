#include "apps/kuvo3/script_host.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "core/bus/command_handler.h"
#include "core/bus/native_bridge.h"
#include "devtools/host/desktop_host.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/json.h"
#include "messages/unpack.h"
#include "platform/base/log_file.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/rendering/drafts.h"
#include "platform/window/window.h"

namespace Kuvo3 {
namespace {

using Steady = std::chrono::steady_clock;

// What a desktop display has when it does not say.
constexpr float kDesktopDpi = 96;
// Any fixed value: what matters is that every run without a window draws the same ids.
constexpr uint32_t kRepeatableSeed = 1;
constexpr double kLongestAwait = 30;

void Require(bool succeeded) {
    if (!succeeded) throw Error("{}", kuvo3_last_error());
}

/// The temporary data folder that goes when the program is ended, unless it is kept.
std::mutex doomedLock;
std::filesystem::path doomedFolder;

void Doom(const std::filesystem::path& folder) {
    const std::scoped_lock guard(doomedLock);
    doomedFolder = folder;
}

/// Sends the log into its file and says where. True when standard error keeps only the errors.
bool KeepLogInFile(const HostOptions& options) {
    if (options.logFile.empty()) return false;
    SetLogFile(options.logFile, options.quiet ? LogEcho::Errors : LogEcho::Everything);
    std::cerr << "kuvo3: the log is in " << options.logFile << '\n';
    return !options.verbose;
}

}  // namespace

void EndOnTermination() {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    // Only the thread below hears it: every other thread starts with it blocked, as this one has it.
    std::signal(SIGTERM, SIG_DFL);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::thread([ending] {
        int heard = 0;
        while (sigwait(&ending, &heard) != 0) continue;
        {
            const std::scoped_lock guard(doomedLock);
            std::error_code ignored;
            if (!doomedFolder.empty()) std::filesystem::remove_all(doomedFolder, ignored);
        }
        // Ends as the signal would have, so that whoever sent it sees that.
        pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
        raise(SIGTERM);
        _exit(128 + SIGTERM);
    }).detach();
}

TemporaryDataFolder::TemporaryDataFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "kuvo3-run-XXXXXX";
    if (!mkdtemp(pattern.data())) throw Error("Cannot create the data folder {}", pattern);
    root_ = pattern;
    path_ = root_ / "data";
    std::filesystem::create_directory(path_);
    Doom(root_);
}

void TemporaryDataFolder::Keep() {
    kept_ = true;
    Doom({});
}

TemporaryDataFolder::~TemporaryDataFolder() {
    Doom({});
    if (kept_) {
        std::cerr << "kuvo3: what the script wrote to $DATA is kept in " << path_.string()
                  << "; --data DIR chooses the folder\n";
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

ScriptHost::ScriptHost(const HostOptions& options, std::ostream& out)
    : out_(out),
      logsCommands_(options.logsCommands),
      errorsOnlyOnTerminal_(KeepLogInFile(options)),
      // The progress of work in a window shows in the window.
      progress_(std::cerr, isatty(STDERR_FILENO) == 1 && !errorsOnlyOnTerminal_,
                options.quiet || errorsOnlyOnTerminal_) {
    if (options.dataFolder.empty()) temporaryData_.emplace();
    const std::string dataFolder = temporaryData_ ? temporaryData_->Path().string() : options.dataFolder;
    const kuvo3_settings settings{
        .width = options.screen.x,
        .height = options.screen.y,
        .dpi = options.dpi > 0 || !options.window ? static_cast<float>(options.dpi)
                                                  : Window::DisplayDpi().value_or(kDesktopDpi),
        .data_folder = dataFolder.c_str(),
        .on_command =
            [](void* self, const uint8_t* bytes, size_t size) {
                static_cast<ScriptHost*>(self)->Print(AsText({bytes, size}));
            },
        .user = this,
        .quiet = options.quiet || errorsOnlyOnTerminal_,
        .editor = options.editor,
        .resizable = options.window,
        .stepped_clock = !options.window,
    };
    engine_.reset(kuvo3_create(&settings));
    Require(engine_ != nullptr);
    // What the editor queues never reaches a host, so it is printed here, as if it had.
    if (options.editor) NativeBridge::WatchQueue([this](const pb::Command& command) { PrintQueued(command); });
    if (options.window) window_ = std::make_unique<Window>("Kuvo3");
    // In a window on a desktop, the program is the editor's host: the desktop's file dialog, and the pictures out.
    if (options.window && options.editor) KuvoLab::DesktopHost::Start();
    // A person at the window steers the view in real time, often on a software rasteriser: while it moves it is drawn
    // cheaper, and in full once it stops. Runs on a stepped clock keep every picture at full quality.
    if (options.window) platform::Drafts().enabled = true;
    // Without a window nobody sees the screen but through the script's screenshots: a frame draws only what a picture
    // that is taken away needs, and a screenshot draws the rest first. A start to its first picture so draws the page
    // once, not in every frame on the way.
    if (!options.window) platform::Drafts().unwatched = true;
    // On a clock that the script steps, a run repeats exactly, down to the ids of the scenes that the editor opens.
    if (options.editor && !options.window) KuvoLab::Kuvo3TestCom::Get()->SeedArchiveIds(kRepeatableSeed);
    Await(pb::Command::InitComplete);
}

ScriptHost::~ScriptHost() { NativeBridge::WatchQueue(nullptr); }

std::filesystem::path ScriptHost::NameDataFolder() {
    if (temporaryData_) temporaryData_->Keep();
    return DataFolder();
}

bool ScriptHost::Send(std::string_view bytes) {
    heard_.clear();
    return kuvo3_send(Engine(), AsBytes(bytes).data(), bytes.size());
}

void ScriptHost::RunFrame() {
    ++frame_;
    const double seconds = window_ ? WaitForNextFrame() : 1.0 / 60;
    elapsed_ += seconds;
    if (window_ && !window_->PollEvents()) isClosed_ = true;
    if (window_ && window_->TakeCloseRequest()) isClosing_ = true;
    Require(kuvo3_run_frame(Engine(), seconds));
    progress_.AfterFrame();
    if (window_) window_->Present();
    if (isClosing_ && !isClosed_) WeighClose();
}

void ScriptHost::WeighClose() {
    // Asked after the frame, so that a question put now shows in the window at once.
    kuvo3_closing closing = KUVO3_CLOSING_ASKING;
    Require(kuvo3_ask_to_close(Engine(), &closing));
    if (closing == KUVO3_CLOSING_ASKING) return;
    isClosing_ = false;
    isClosed_ = closing == KUVO3_CLOSING_AGREED;
}

double ScriptHost::WaitForNextFrame() {
    // A frame starts at the frame rate's tick, or as soon as the person at the window does something: what they did
    // then shows after one frame's drawing, not after the wait as well.
    const Steady::time_point due = lastFrame_ + std::chrono::duration_cast<Steady::duration>(
                                                    std::chrono::duration<double>(kuvo3_frame_interval(Engine())));
    window_->WaitForInput(std::chrono::duration<double>(due - Steady::now()).count());
    const Steady::time_point before = std::exchange(lastFrame_, Steady::now());
    return std::chrono::duration<double>(lastFrame_ - before).count();
}

void ScriptHost::Await(int method) {
    // The engine's seconds, not the wall's: on a stepped clock a script that passes on an idle machine passes on a
    // loaded one, at the same frame.
    const double deadline = elapsed_ + kLongestAwait;
    while (!heard_.contains(method) && !isClosed_) {
        if (elapsed_ >= deadline) {
            throw Error("the engine did not send {} within {} seconds", MethodName(method), kLongestAwait);
        }
        RunFrame();
    }
}

void ScriptHost::SaveScreenshot(const std::filesystem::path& path) {
    Image picture(Screen::Get().size.x, Screen::Get().size.y);
    Require(kuvo3_read_screen(Engine(), &picture.pixels[0].r, picture.pixels.size() * sizeof(Color32)));
    for (Color32& pixel : picture.pixels) pixel.a = 255;  // Nothing shows through a screen.
    SavePng(WithFolderCreated(std::filesystem::absolute(path)), picture, platform::Readers::AsUmask);
}

void ScriptHost::RunUntilWindowCloses() {
    while (window_ && !isClosed_) RunFrame();
}

void ScriptHost::Print(std::string_view bytes) {
    const auto command = Parse<pb::Command>(bytes);
    heard_.insert(command.main());
    progress_.OnCommand(command);
    // A few replies travel under another message's method, so the payload says itself what it is.
    const std::string payload = command.has_details() ? ToJson(*UnpackByTypeUrl(command.details())) : "{}";
    Write(
        fmt::format(R"({{"frame": {}, "method": "{}", "payload": {}}})", frame_, MethodName(command.main()), payload));
}

void ScriptHost::PrintQueued(const pb::Command& command) {
    const std::string payload = command.has_details() ? ToJson(*UnpackByTypeUrl(command.details())) : "{}";
    Write(
        fmt::format(R"({{"frame": {}, "queued": "{}", "payload": {}}})", frame_, MethodName(command.main()), payload));
}

void ScriptHost::Write(const std::string& line) {
    if (logsCommands_) {
        Log("{}", line);
    } else {
        out_ << line << std::endl;
    }
}

}  // namespace Kuvo3
