/*
 * Checks how a file question passes from the desktop portal to zenity, then kdialog, then the
 * Inbox, and when it stops on the way. The fixture replaces the environment so that shell scripts
 * stand in for the dialog programs, and a scripted picker stands in for the Inbox and records what
 * reaches it. StandInPortal adds a private session bus with a portal served on its own thread. Ask
 * runs frames until an answer arrives, since the picker delivers its answers through them.
 */
#include "platform/device/dialog_file_picker.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <dbus/dbus.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/device/desktop_device.h"
#include "platform/io/files.h"
#include "support/runtime_test.h"
#include "support/scoped_environment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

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
        // Without the right to execute it, the file could not be started as a program.
        fs::permissions(program, fs::perms::owner_all);
    }

    std::vector<std::string> ArgumentsOf(std::string_view name) const {
        // The file lies beside the bin folder, not in it, so it outlives the removal of the
        // programs. If the program was not run, the list is empty.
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
            // The dialog is a separate process and needs real time, which running frames alone may
            // not give it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return answer;
    }

    // The order of these members matters: bin is made from folder, path from bin, and the PATH
    // entry from path.
    TemporaryFolder folder;
    const fs::path bin = folder / "bin";
    const std::string path = bin.string();
    ScopedEnvironment noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    // Without an address in the environment, libdbus can still find a bus through this folder, so
    // it has to go as well.
    ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnvironment onlyStandIns{"PATH", path.c_str()};
    // Its answer differs from those of the programs, so a question that got this far shows in the
    // answer as well as in the requests.
    std::shared_ptr<ScriptedFilePicker> inbox = std::make_shared<ScriptedFilePicker>(std::deque<std::string>{"inbox"});
};

TEST_F(DialogFilePickerTest, ADialogOnThePathAnswersFilteredToTheKindsAskedForWithEachArgumentAsItStands) {
    AddProgram("zenity", "echo '/home/me/my photo.png'");
    DialogFilePicker picker(inbox);
    ASSERT_EQ(DialogFilePicker::Available(), FileDialog::Zenity);
    // Started without a shell, a title that a shell would take apart comes through whole.
    EXPECT_EQ(Ask(picker, {.types = {"png", ".jpg"}, .title = "a 'b'; $(c)"}), "/home/me/my photo.png");
    // The dot of ".jpg" is dropped, and each ending is given in both cases because the patterns
    // may be matched by case. The second filter lets the user see all files.
    EXPECT_THAT(ArgumentsOf("zenity"),
                ElementsAre("--file-selection", "--title=a 'b'; $(c)",
                            "--file-filter=png, jpg | *.png *.PNG *.jpg *.JPG", "--file-filter=* | *"));
    EXPECT_THAT(inbox->requests, IsEmpty());

    EXPECT_EQ(Ask(picker, {.folder = true}), "/home/me/my photo.png");
    // A question for a folder has no filters, and without a title the default one is used.
    EXPECT_THAT(ArgumentsOf("zenity"), ElementsAre("--file-selection", "--title=Kuvo3", "--directory"));
}

TEST_F(DialogFilePickerTest, ACancelledDialogAnswersNothingAndAFailedOneLeavesTheQuestionToTheNext) {
    struct Case {
        // The text is the body of the shell script, so its exit code is what the picker sees.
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
        // Programs of the previous case would otherwise still be found on the PATH.
        fs::remove_all(bin);
        fs::create_directories(bin);
        if (c.zenity) AddProgram("zenity", c.zenity);
        if (c.kdialog) AddProgram("kdialog", c.kdialog);
        // A scripted answer is used up by the question it meets, so each case needs a fresh one.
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
    // The frames sleep for about 150 ms in all, which leaves ample room below two seconds on a
    // slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "no frame waited for the dialog";
    EXPECT_FALSE(answer);
    WriteFile(go, "");
    // The second question is asked while the first may still be open, and the file now lets both
    // dialogs finish.
    EXPECT_EQ(Ask(*picker, {}), "/late.png");
    // The two dialogs are separate processes and may end in either order, so the first answer may
    // need more frames.
    for (int frame = 0; frame < 200 && !answer; ++frame) {
        RunFrames();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(answer, "/late.png") << "the first question was answered too";

    // A dialog that is still open when its picker goes is closed with it.
    fs::remove(go);
    picker->Pick({}, [&](const std::string&) { ADD_FAILURE() << "a question of a picker that is gone was answered"; });
    const auto pidFile = folder / "zenity.pid";
    fs::remove(pidFile);
    for (int wait = 0; wait < 500 && !fs::exists(pidFile); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the file before echo writes into it, and std::stoi would throw on an empty
    // one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const pid_t dialog = std::stoi(ReadTextFile(pidFile));
    picker.reset();
    bool ended = false;
    for (int wait = 0; wait < 200 && !ended; ++wait) {
        // Signal 0 sends nothing and just tells whether the process exists. A child that has ended
        // but has not been waited for still exists in this sense, so the picker must also collect
        // it.
        ended = kill(dialog, 0) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended) << "the dialog is still open";
    // Gives a late answer the chance to arrive, which the callback above would report as a
    // failure.
    RunFrames(3);
}

/// A desktop portal on a session bus of its own, whose file dialog answers each question with the next of `answers`:
/// a response code and the address of the chosen file.
class StandInPortal {
public:
    struct Answer {
        // As the portal defines it, 0 means chosen, 1 cancelled by the user, and other values
        // ended in some other way.
        dbus_uint32_t response;
        std::string uri;
    };
    // A full path, since posix_spawn does not search the PATH.
    static constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

    StandInPortal(const fs::path& folder, std::vector<Answer> answers) : answers_(std::move(answers)) {
        address_ = "unix:path=" + (folder / "bus").string();
        const std::string listen = "--address=" + address_;
        std::vector<std::string> arguments = {kDaemon, "--session", "--nofork", "--nopidfile", listen};
        std::vector<char*> argv;
        // The pointers lead into the strings of arguments, which must stay unchanged until the
        // daemon is spawned. The list has to end with a null pointer.
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // Zero marks that there is no daemon to stop; passed to kill, it would signal the whole
        // process group.
        if (posix_spawn(&daemon_, kDaemon, nullptr, nullptr, argv.data(), environ) != 0) daemon_ = 0;
        // The daemon is listening once its socket exists. The wait ends after about two seconds
        // either way, and a failure then shows in IsReady.
        for (int wait = 0; wait < 200 && !fs::exists(folder / "bus"); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Started in the body, when all members exist, because the thread uses flags declared
        // after it.
        serving_ = std::thread([this] { Serve(); });
        for (int wait = 0; wait < 200 && !ready_; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~StandInPortal() {
        // The thread closes its connection and ends before the bus is stopped. It notices the flag
        // within about 20 ms, the longest it waits for a message.
        stop_ = true;
        serving_.join();
        if (daemon_) {
            kill(daemon_, SIGTERM);
            // Collects the ended process, so that no zombie remains.
            waitpid(daemon_, nullptr, 0);
        }
    }

    bool IsReady() const { return ready_; }
    const std::string& Address() const { return address_; }
    /// The title and the filters' patterns of each question, as the dialog got them.
    std::vector<std::pair<std::string, std::vector<std::string>>> questions;

private:
    void Serve() {
        DBusError fault;
        dbus_error_init(&fault);
        // A private connection, so that it is not shared with one that the picker opens in the
        // same process.
        DBusConnection* bus = dbus_connection_open_private(address_.c_str(), &fault);
        // The bus accepts a request for a name only from a registered connection. If any step
        // fails, ready_ stays false and the test stops at its check of IsReady.
        if (!bus || !dbus_bus_register(bus, &fault) ||
            dbus_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0, &fault) !=
                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            dbus_error_free(&fault);
            return;
        }
        ready_ = true;
        size_t asked = 0;
        // The call returns false once the connection is lost, which ends the loop too.
        while (!stop_ && dbus_connection_read_write(bus, 20)) {
            while (DBusMessage* call = dbus_connection_pop_message(bus)) {
                if (dbus_message_is_method_call(call, "org.freedesktop.portal.FileChooser", "OpenFile")) {
                    // Questions beyond the last answer get the last one again: with three answers,
                    // the fourth question uses index 2. The list must hold at least one, or the
                    // index would wrap round and at() throw.
                    Respond(bus, call, answers_.at(std::min(asked++, answers_.size() - 1)));
                }
                // A popped message belongs to the caller, whether it was answered or not.
                dbus_message_unref(call);
            }
        }
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }

    void Respond(DBusConnection* bus, DBusMessage* call, const Answer& answer) {
        DBusMessageIter arguments, options;
        dbus_message_iter_init(call, &arguments);
        const char* text = nullptr;
        // Skips the first argument, the parent window; the title and the options follow.
        dbus_message_iter_next(&arguments);
        dbus_message_iter_get_basic(&arguments, &text);
        std::pair<std::string, std::vector<std::string>> question{text, {}};
        std::string token;
        dbus_message_iter_next(&arguments);
        for (dbus_message_iter_recurse(&arguments, &options);
             dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&options)) {
            DBusMessageIter entry, value;
            dbus_message_iter_recurse(&options, &entry);
            dbus_message_iter_get_basic(&entry, &text);
            const std::string key = text;
            dbus_message_iter_next(&entry);
            // Each value is wrapped in a variant, so one more step inwards leads to the value
            // itself.
            dbus_message_iter_recurse(&entry, &value);
            if (key == "handle_token") {
                // The text belongs to the message, hence the copy into a string.
                dbus_message_iter_get_basic(&value, &text);
                token = text;
            }
            if (key == "filters") Patterns(value, question.second);
        }
        // Recorded before anything is sent, so that the question is there when the test has its
        // answer.
        questions.push_back(std::move(question));

        // The path is built from the caller's bus name without its colon and with dots replaced:
        // ":1.5" becomes "1_5". With its own token, the caller can work out the path beforehand
        // and listen for the signal before it asks.
        std::string sender = dbus_message_get_sender(call) + 1;
        std::ranges::replace(sender, '.', '_');
        const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        DBusMessage* reply = dbus_message_new_method_return(call);
        const char* path = handle.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
        // The reply names the request and goes out first; the choice itself follows as a signal
        // from that path.
        dbus_connection_send(bus, reply, nullptr);
        dbus_message_unref(reply);

        DBusMessage* signal = dbus_message_new_signal(path, "org.freedesktop.portal.Request", "Response");
        DBusMessageIter out, results, entry, variant, uris;
        dbus_message_iter_init_append(signal, &out);
        dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &answer.response);
        // Builds a dictionary with the one entry "uris", a variant that holds a list of strings.
        // Containers are closed from the innermost outwards, as libdbus demands.
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        const char* key = "uris";
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
        const char* uri = answer.uri.c_str();
        // The list holds one address even for a cancelled question, where it is empty.
        dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
        dbus_message_iter_close_container(&variant, &uris);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&results, &entry);
        dbus_message_iter_close_container(&out, &results);
        dbus_connection_send(bus, signal, nullptr);
        // Sending just queues a message; this writes out the reply and the signal before the
        // function returns.
        dbus_connection_flush(bus);
        dbus_message_unref(signal);
    }

    /// The glob patterns of "a(sa(us))", in order.
    static void Patterns(DBusMessageIter& value, std::vector<std::string>& found) {
        DBusMessageIter filters, filter, list, item;
        for (dbus_message_iter_recurse(&value, &filters); dbus_message_iter_get_arg_type(&filters) == DBUS_TYPE_STRUCT;
             dbus_message_iter_next(&filters)) {
            dbus_message_iter_recurse(&filters, &filter);
            // Steps over the filter's name to its list of patterns.
            dbus_message_iter_next(&filter);
            for (dbus_message_iter_recurse(&filter, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT;
                 dbus_message_iter_next(&list)) {
                dbus_message_iter_recurse(&list, &item);
                // Steps over the number that tells the kind of pattern.
                dbus_message_iter_next(&item);
                const char* pattern = nullptr;
                dbus_message_iter_get_basic(&item, &pattern);
                found.emplace_back(pattern);
            }
        }
    }

    std::vector<Answer> answers_;
    std::string address_;
    pid_t daemon_ = 0;
    std::thread serving_;
    // Shared between the test's thread and the serving one: the latter sets ready_, the destructor
    // sets stop_.
    std::atomic<bool> ready_ = false, stop_ = false;
};

TEST_F(DialogFilePickerTest, TheDesktopPortalIsAskedBeforeAnyProgramAndItsAnswerIsAPath) {
    if (!fs::exists(StandInPortal::kDaemon)) GTEST_SKIP() << "needs the session bus's daemon";
    AddProgram("zenity", "echo /from/zenity.png");
    // One answer for each question below: a file whose address has an encoded space, a cancelled
    // dialog, and a failure.
    StandInPortal portal(folder.Path(), {{0, "file:///home/me/my%20photo.png"}, {1, ""}, {2, ""}});
    ASSERT_TRUE(portal.IsReady()) << "no session bus could be started";
    // Replaces the fixture's missing bus for this test. Declared after the portal, it is undone
    // before the portal goes.
    const ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", portal.Address().c_str());
    DialogFilePicker picker(inbox);
    EXPECT_EQ(DialogFilePicker::Available(), FileDialog::Portal);

    EXPECT_EQ(Ask(picker, {.types = {"vmd"}, .title = "Motion"}), "/home/me/my photo.png");
    // The script writes this file whenever it runs, so its absence shows that it did not.
    EXPECT_FALSE(fs::exists(folder / "zenity.args")) << "the portal answered, and no program was asked";
    ASSERT_EQ(portal.questions.size(), 1u);
    EXPECT_EQ(portal.questions[0].first, "Motion");
    // The filter for the asked kind comes first, then the one for all files.
    EXPECT_THAT(portal.questions[0].second, ElementsAre("*.vmd", "*.VMD", "*"));

    // Cancelled in the portal, nothing; a portal that fails leaves the question to the programs.
    EXPECT_EQ(Ask(picker, {}), "");
    EXPECT_EQ(Ask(picker, {}), "/from/zenity.png");
    EXPECT_THAT(inbox->requests, IsEmpty());
}

TEST(DialogFilePatterns, EachKindStandsForItsNamesInEitherCaseAndAnyFileForNone) {
    // Beside named kinds, any file adds no pattern; by itself it gives an empty list, the same as
    // naming no kind.
    EXPECT_THAT(DialogFilePicker::Patterns({"*/*", "zip", ".bytes"}),
                ElementsAre("*.zip", "*.ZIP", "*.bytes", "*.BYTES"));
    EXPECT_THAT(DialogFilePicker::Patterns({"*/*"}), IsEmpty());
    EXPECT_THAT(DialogFilePicker::Patterns({}), IsEmpty());
    // Kinds that differ just in case yield the same two patterns, which are listed once.
    EXPECT_THAT(DialogFilePicker::Patterns({"png", "PNG"}), ElementsAre("*.png", "*.PNG"));
}

}  // namespace
}  // namespace platform
