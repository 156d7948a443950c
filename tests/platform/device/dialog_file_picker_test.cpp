#include "platform/device/dialog_file_picker.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/device/desktop_device.h"
#include "platform/io/files.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

/// Sets an environment variable, or unsets it for null, until the end of the scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* before = std::getenv(name)) before_ = before;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { before_ ? setenv(name_, before_->c_str(), 1) : unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

/// A desktop with no session bus, whose PATH holds only the stand-in dialog programs.
class DialogFilePickerTest : public RuntimeTest {
protected:
    /// A stand-in dialog program that notes its arguments, one a line, and runs `body`.
    void AddProgram(std::string_view name, std::string_view body) {
        const fs::path program = bin / name;
        WriteFile(WithFolderCreated(program),
                  fmt::format("#!/bin/sh\nprintf '%s\\n' \"$@\" > '{}'\necho $$ > '{}'\n{}\n",
                              (folder / (std::string(name) + ".args")).string(),
                              (folder / (std::string(name) + ".pid")).string(), body));
        fs::permissions(program, fs::perms::owner_all);
    }

    std::vector<std::string> ArgumentsOf(std::string_view name) const {
        std::ifstream file(folder / (std::string(name) + ".args"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    /// Asks, and runs frames until the answer comes; none when it did not come within ten seconds.
    std::optional<std::string> Ask(FilePicker& picker, const FilePicker::Options& options) {
        std::optional<std::string> answer;
        picker.Pick(options, [&](const std::string& path) { answer = path; });
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             !answer && std::chrono::steady_clock::now() < deadline;) {
            RunFrames();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return answer;
    }

    TemporaryFolder folder;
    const fs::path bin = folder / "bin";
    const std::string path = bin.string();
    ScopedEnvironment noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnvironment onlyStandIns{"PATH", path.c_str()};
    std::shared_ptr<ScriptedFilePicker> inbox = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{"inbox"});
};

TEST_F(DialogFilePickerTest, ADialogOnThePathAnswersFilteredToTheKindsAskedForWithEachArgumentAsItStands) {
    AddProgram("zenity", "echo '/home/me/my photo.png'");
    DialogFilePicker picker(inbox);
    ASSERT_EQ(DialogFilePicker::Available(), FileDialog::Zenity);
    // Started without a shell, a title that a shell would take apart comes through whole.
    EXPECT_EQ(Ask(picker, {.types = {"png", ".jpg"}, .title = "a 'b'; $(c)"}), "/home/me/my photo.png");
    EXPECT_THAT(ArgumentsOf("zenity"),
                ElementsAre("--file-selection", "--title=a 'b'; $(c)",
                            "--file-filter=png, jpg | *.png *.PNG *.jpg *.JPG", "--file-filter=* | *"));
    EXPECT_THAT(inbox->requests, IsEmpty());

    EXPECT_EQ(Ask(picker, {.folder = true}), "/home/me/my photo.png");
    EXPECT_THAT(ArgumentsOf("zenity"), ElementsAre("--file-selection", "--title=Kuvo3", "--directory"));
}

TEST_F(DialogFilePickerTest, ACancelledDialogAnswersNothingAndAFailedOneLeavesTheQuestionToTheNext) {
    struct Case {
        const char* zenity;   // What the stand-in does; null for none.
        const char* kdialog;  // Likewise.
        std::string answer;
        bool toInbox;
    };
    const Case cases[] = {
        {"exit 1", "echo /k.png", "", false},        // Cancelled: nobody else is asked.
        {"exit 5", "echo /k.png", "/k.png", false},  // Zenity could not show a dialog; kdialog could.
        {nullptr, "echo /k.png", "/k.png", false},   // Only kdialog is there.
        {"exit 255", "kill -9 $$", "inbox", true},   // Neither could: the Inbox.
        {nullptr, nullptr, "inbox", true},           // No dialog at all.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("zenity {}, kdialog {}", c.zenity ? c.zenity : "-", c.kdialog ? c.kdialog : "-"));
        fs::remove_all(bin);
        fs::create_directories(bin);
        if (c.zenity) AddProgram("zenity", c.zenity);
        if (c.kdialog) AddProgram("kdialog", c.kdialog);
        inbox->answers = {"inbox"};
        inbox->requests.clear();
        DialogFilePicker picker(inbox);
        EXPECT_EQ(Ask(picker, {.types = {"image/*"}}), c.answer);
        EXPECT_EQ(inbox->requests.size(), c.toInbox ? 1u : 0u);
    }
    EXPECT_THAT(ArgumentsOf("kdialog"),
                ElementsAre("--title", "Kuvo3", "--getopenfilename", std::string(std::getenv("HOME")) + "/",
                            "*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG *.hdr *.HDR|image/*", "*|*"));
}

TEST_F(DialogFilePickerTest, FramesGoOnWhileTheDialogIsOpenAndClosingThePickerClosesIt) {
    const fs::path go = folder / "go";
    AddProgram("zenity", fmt::format("while [ ! -e '{}' ]; do /bin/sleep 0.02; done; echo /late.png", go.string()));
    auto picker = std::make_unique<DialogFilePicker>(inbox);
    std::optional<std::string> answer;
    picker->Pick({}, [&](const std::string& chosen) { answer = chosen; });
    const auto before = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 30; ++frame) {
        RunFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "no frame waited for the dialog";
    EXPECT_FALSE(answer);
    WriteFile(go, "");
    EXPECT_EQ(Ask(*picker, {}), "/late.png");
    EXPECT_EQ(answer, "/late.png") << "the first question was answered too";

    // A dialog that is still open when its picker goes is closed with it.
    fs::remove(go);
    picker->Pick({}, [&](const std::string&) { ADD_FAILURE() << "a question of a picker that is gone was answered"; });
    const auto pidFile = folder / "zenity.pid";
    fs::remove(pidFile);
    for (int wait = 0; wait < 500 && !fs::exists(pidFile); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const pid_t dialog = std::stoi(ReadTextFile(pidFile));
    picker.reset();
    bool ended = false;
    for (int wait = 0; wait < 200 && !ended; ++wait) {
        ended = kill(dialog, 0) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended) << "the dialog is still open";
    RunFrames(3);
}

TEST(DialogFilePatterns, EachKindStandsForItsNamesInEitherCaseAndAnyFileForNone) {
    EXPECT_THAT(DialogFilePicker::Patterns({"*/*", "zip", ".bytes"}),
                ElementsAre("*.zip", "*.ZIP", "*.bytes", "*.BYTES"));
    EXPECT_THAT(DialogFilePicker::Patterns({"*/*"}), IsEmpty());
    EXPECT_THAT(DialogFilePicker::Patterns({}), IsEmpty());
    EXPECT_THAT(DialogFilePicker::Patterns({"png", "PNG"}), ElementsAre("*.png", "*.PNG"));
}

}  // namespace
}  // namespace platform
