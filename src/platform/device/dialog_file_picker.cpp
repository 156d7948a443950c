/*
 * Asks for a file in a real dialog while the caller goes on. Pick starts a detached thread, which
 * tries the desktop portal over D-Bus, then zenity, then kdialog, and posts the outcome back.
 * Along that chain an optional string tells three cases apart: a path, an empty string for a
 * cancelled dialog, and nothing when that way could not ask, which moves on to the next and at
 * last to the fallback picker. The threads co-own the Shared state, through which the destructor
 * closes open dialogs and silences late answers.
 */
#include "platform/device/dialog_file_picker.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/runtime/worker.h"

extern char** environ;

namespace platform {

namespace fs = std::filesystem;

/// What the picker and its dialog threads share: the picker may go while a dialog is still open.
struct DialogFilePicker::Shared {
    // Guards `children`, and also holds together the check of `closed` and the start of a program.
    std::mutex lock;
    std::set<pid_t> children;  ///< Dialog programs that are running.
    // Atomic because the portal's loop and the posted answer read it without the lock.
    std::atomic<bool> closed = false;
};

namespace {

// Indexed by FileDialog, as are the names below. The portal's entry is empty because it is called
// over the bus and not started.
constexpr const char* kProgramNames[] = {"", "zenity", "kdialog"};
constexpr const char* kDialogNames[] = {"the desktop portal", "zenity", "kdialog"};
constexpr std::string_view kAnyFile = "*";

/// The full path of a program on the PATH; empty when it is not there.
fs::path FindProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    for (const std::string& folder : Split(path, ":")) {
        // An empty entry in PATH traditionally means the current folder; it is passed over.
        if (folder.empty()) continue;
        const fs::path candidate = fs::path(folder) / name;
        std::error_code failed;
        // A folder can pass the access check too, hence the test for a regular file. The error
        // code keeps an unreadable folder from throwing and ending the search.
        if (fs::is_regular_file(candidate, failed) && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string ToUpper(std::string_view text) {
    std::string upper(text);
    // Changes ASCII letters only, whatever the locale; other bytes, such as those of UTF-8
    // characters, stay as they are.
    for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return upper;
}

std::string Title(const FilePicker::Options& options) { return options.title.empty() ? "Kuvo3" : options.title; }

/// The name of the filter of the asked-for kinds, such as "png, jpg".
std::string FilterName(const std::vector<std::string>& types) {
    std::vector<std::string> named;
    for (const std::string& type : types) {
        if (type != "*/*") named.emplace_back(Trim(type, "."));
    }
    return Join(named, ", ");
}

std::string StartFolder() {
    // An unset and an empty HOME are treated alike. kdialog takes the start folder before its
    // filter, so there has to be one.
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/" : std::string("./");
}

// ---- Dialog programs

/// Runs a program with its standard input empty and its errors dropped, and gives what it wrote and its exit status;
/// -1 when it could not start or was ended by a signal.
std::pair<std::string, int> RunProgram(const std::vector<std::string>& arguments, DialogFilePicker::Shared& shared) {
    int out[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile. A dialog holding a
    // copy of another's write end would keep that other's output from ever ending. The copy made
    // for standard output below does not inherit the flag.
    if (pipe2(out, O_CLOEXEC) != 0) throw Error("Cannot make a pipe: {}", std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The engine's threads block SIGTERM for a thread of their own; a dialog must hear it as any program does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without this flag the empty mask set above would be ignored and the child would inherit the
    // thread's own.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    // The pointers lead into `arguments`, which outlives the spawn. The cast is there because
    // posix_spawn asks for non-const strings.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int started = 0;
    {
        // Held from the check to the insertion, so the destructor either comes first, and nothing
        // is started, or finds the child in the set and can end it.
        const std::scoped_lock guard(shared.lock);
        if (!shared.closed) {
            started = posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
            if (started == 0) shared.children.insert(child);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child has its own copy. While this one stayed open, the read below would never see the
    // end of the output.
    close(out[1]);
    // `child` is still 0 when the picker has gone, which is no failure to report. posix_spawn
    // returns its error number instead of setting errno, hence `started` in the message.
    if (started != 0 || child == 0) {
        close(out[0]);
        if (started != 0) LogWarning("Cannot start {}: {}", arguments[0], std::strerror(started));
        return {"", -1};
    }

    std::string written;
    char buffer[4096];
    // Read to the end before waiting: a child that writes more than the pipe holds would otherwise
    // block for good, and so would the wait. An interrupted read is simply tried again.
    for (ssize_t count; (count = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        written.append(buffer, static_cast<size_t>(count));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) continue;
    {
        const std::scoped_lock guard(shared.lock);
        shared.children.erase(child);
    }
    return {written, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

/// The chosen path; empty when the person cancelled; none when the program could not ask.
std::optional<std::string> AskProgram(const std::vector<std::string>& arguments, DialogFilePicker::Shared& shared) {
    const auto [written, status] = RunProgram(arguments, shared);
    // Both programs end with 1 when the dialog is closed without a choice, and with other values when they fail.
    if (status == 1) return "";
    // Covers programs that could not start or were ended by a signal, too, as RunProgram gives -1
    // for them.
    if (status != 0) return std::nullopt;
    const std::vector<std::string> lines = Split(written, "\n");
    // The programs end the path with a line break, so the first line is the answer. Success with
    // nothing written counts as cancelled.
    return lines.empty() ? std::string() : std::string(TrimEnd(lines.front(), "\r"));
}

// ---- The desktop portal

std::string SessionBusAddress() {
    // A variable that is set but empty counts as missing. When nothing is found the address stays
    // empty, no connection is made, and the portal is skipped.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    // Where the bus is started with the login session; asking the bus library to find one itself would start a bus.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::error_code failed;
        if (const fs::path socket = fs::path(runtime) / "bus"; fs::exists(socket, failed)) {
            return "unix:path=" + socket.string();
        }
    }
    return {};
}

/// A private connection to the session bus, closed on destruction.
class Bus {
public:
    // The connection is private so that each dialog thread pops only its own messages, and so that
    // it may be closed here. Without an address, or when connecting or registering fails, the
    // object tests false.
    Bus() {
        const std::string address = SessionBusAddress();
        if (address.empty()) return;
        DBusError fault;
        dbus_error_init(&fault);
        connection_ = dbus_connection_open_private(address.c_str(), &fault);
        if (connection_) {
            // Losing the bus must cost no more than the dialog, not the whole process.
            dbus_connection_set_exit_on_disconnect(connection_, false);
            // Registering gives the connection its unique name, which SenderPart relies on.
            if (!dbus_bus_register(connection_, &fault)) Close();
        }
        dbus_error_free(&fault);
    }
    ~Bus() { Close(); }
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    DBusConnection* Get() const { return connection_; }
    explicit operator bool() const { return connection_ != nullptr; }

private:
    void Close() {
        if (!connection_) return;
        // libdbus requires a private connection to be closed before its last reference is dropped.
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
        connection_ = nullptr;
    }

    DBusConnection* connection_ = nullptr;
};

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

struct MessageDeleter {
    // Gives back the one reference that a new, popped or reply message comes with. unique_ptr does
    // not call it for null.
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageDeleter>;

bool PortalIsThere(const Bus& bus) {
    DBusError fault;
    dbus_error_init(&fault);
    bool there = dbus_bus_name_has_owner(bus.Get(), kPortalName, &fault);
    dbus_error_free(&fault);
    if (there) return true;
    // The portal is usually started on its first call.
    dbus_error_init(&fault);
    there = dbus_bus_start_service_by_name(bus.Get(), kPortalName, 0, nullptr, &fault);
    dbus_error_free(&fault);
    return there;
}

// `value` points at the value itself, so for a string it is the address of a char pointer. `type`
// and `signature` must describe the same basic type, such as DBUS_TYPE_BOOLEAN and "b".
void AppendEntry(DBusMessageIter& dictionary, const char* key, int type, const char* signature, const void* value) {
    DBusMessageIter entry, variant;
    dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dictionary, &entry);
}

/// One filter, "(sa(us))": a name and glob patterns.
void AppendFilter(DBusMessageIter& filters, const std::string& name, const std::vector<std::string>& patterns) {
    DBusMessageIter filter, list;
    dbus_message_iter_open_container(&filters, DBUS_TYPE_STRUCT, nullptr, &filter);
    const char* text = name.c_str();
    dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &text);
    dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &list);
    for (const std::string& pattern : patterns) {
        DBusMessageIter item;
        // In the portal's filters 0 marks a glob pattern, and 1 would mark a MIME type.
        const dbus_uint32_t glob = 0;
        const char* value = pattern.c_str();
        dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &item);
        dbus_message_iter_append_basic(&item, DBUS_TYPE_UINT32, &glob);
        dbus_message_iter_append_basic(&item, DBUS_TYPE_STRING, &value);
        dbus_message_iter_close_container(&list, &item);
    }
    dbus_message_iter_close_container(&filter, &list);
    dbus_message_iter_close_container(&filters, &filter);
}

Message OpenFileCall(const FilePicker::Options& options, const std::string& token) {
    Message call(
        dbus_message_new_method_call(kPortalName, kPortalPath, "org.freedesktop.portal.FileChooser", "OpenFile"));
    DBusMessageIter arguments, dictionary;
    dbus_message_iter_init_append(call.get(), &arguments);
    const char* parent = "";
    const std::string title = Title(options);
    const char* titleText = title.c_str();
    // OpenFile reads its arguments by position: the parent window, the title, then the dictionary
    // of options.
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &titleText);
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &dictionary);
    const char* tokenText = token.c_str();
    AppendEntry(dictionary, "handle_token", DBUS_TYPE_STRING, "s", &tokenText);
    // A D-Bus boolean is 32 bits wide and is read through a pointer, so a plain bool would not do.
    const dbus_bool_t yes = true;
    AppendEntry(dictionary, "modal", DBUS_TYPE_BOOLEAN, "b", &yes);
    if (options.folder) AppendEntry(dictionary, "directory", DBUS_TYPE_BOOLEAN, "b", &yes);
    const char* button = options.button.c_str();
    if (!options.button.empty()) AppendEntry(dictionary, "accept_label", DBUS_TYPE_STRING, "s", &button);
    if (const std::vector<std::string> patterns = DialogFilePicker::Patterns(options.types);
        !options.folder && !patterns.empty()) {
        // Written out by hand because AppendEntry holds a single basic value, while this one is an
        // array of structures. Containers are closed from the innermost outwards.
        DBusMessageIter entry, variant, filters;
        const char* key = "filters";
        dbus_message_iter_open_container(&dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "(sa(us))", &filters);
        AppendFilter(filters, FilterName(options.types), patterns);
        // The second filter lets the person get at a file whose extension fits none of the
        // asked-for kinds.
        AppendFilter(filters, std::string(kAnyFile), {std::string(kAnyFile)});
        dbus_message_iter_close_container(&variant, &filters);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dictionary, &entry);
    }
    dbus_message_iter_close_container(&arguments, &dictionary);
    return call;
}

/// "file:///a%20b" as "/a b"; empty for another kind of address.
std::string PathOfUri(std::string_view uri) {
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme)) return {};
    uri.remove_prefix(kScheme.size());
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        // A percent sign without two hex digits after it is kept as it stands, so "100%" survives.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(uri[i + 1]) && std::isxdigit(uri[i + 2])) {
            // Decodes byte by byte, which puts UTF-8 back together: "%C3%A9" becomes the two bytes
            // of "é".
            path += static_cast<char>(std::stoi(std::string(uri.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

/// The first of the "uris" in the results of a response, as a path.
std::string ChosenPath(DBusMessage* response) {
    DBusMessageIter arguments, results;
    if (!dbus_message_iter_init(response, &arguments)) return {};
    dbus_message_iter_next(&arguments);  // The response code, read by the caller.
    if (dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY) return {};
    for (dbus_message_iter_recurse(&arguments, &results);
         dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&results)) {
        DBusMessageIter entry, variant, uris;
        dbus_message_iter_recurse(&results, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        if (std::string_view(key) != "uris") continue;
        // From the key to the value, which is a variant around the array of addresses.
        dbus_message_iter_next(&entry);
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) return {};
        dbus_message_iter_recurse(&variant, &uris);
        // An empty array has no first element to read, and the empty path returned here then
        // counts as cancelled.
        if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return {};
        const char* uri = nullptr;
        dbus_message_iter_get_basic(&uris, &uri);
        return PathOfUri(uri);
    }
    return {};
}

/// The bus's unique name as a request path holds it: ":1.42" as "1_42".
std::string SenderPart(const Bus& bus) {
    // The name exists once the connection is registered, which a Bus that tests true always is.
    std::string sender = dbus_bus_get_unique_name(bus.Get());
    if (sender.starts_with(':')) sender.erase(0, 1);
    std::ranges::replace(sender, '.', '_');
    return sender;
}

std::optional<std::string> AskPortal(const FilePicker::Options& options, DialogFilePicker::Shared& shared) {
    const Bus bus;
    if (!bus || !PortalIsThere(bus)) return std::nullopt;
    // Shared by the dialog threads, so that two requests open at once get different tokens.
    static std::atomic<int> asked = 0;
    const std::string token = fmt::format("kuvo3_{}_{}", getpid(), ++asked);
    // The portal builds the request's path from the sender and the token, so it can be known
    // before the call, as in "/org/freedesktop/portal/desktop/request/1_42/" followed by the
    // token.
    std::string handle = fmt::format("{}/request/{}/{}", kPortalPath, SenderPart(bus), token);
    const auto listen = [&](const std::string& path) {
        const std::string rule =
            fmt::format("type='signal',interface='{}',member='Response',path='{}'", kRequestInterface, path);
        // Without an error to fill, libdbus does not wait for the bus to confirm the rule. It is
        // sent ahead of the call all the same, as messages keep their order.
        dbus_bus_add_match(bus.Get(), rule.c_str(), nullptr);
    };
    // Before the call, so that an answer that comes at once is not missed.
    listen(handle);

    DBusError fault;
    dbus_error_init(&fault);
    const Message call = OpenFileCall(options, token);
    // Waits up to 30 seconds for the request's handle, not for the person. The choice comes later
    // in a Response signal, and one that arrives during this wait stays queued for the loop below.
    const Message reply(dbus_connection_send_with_reply_and_block(bus.Get(), call.get(), 30'000, &fault));
    if (!reply) {
        LogWarning("The desktop portal has no file dialog: {}", fault.message ? fault.message : "no answer");
        dbus_error_free(&fault);
        return std::nullopt;
    }
    const char* returned = nullptr;
    if (dbus_message_get_args(reply.get(), &fault, DBUS_TYPE_OBJECT_PATH, &returned, DBUS_TYPE_INVALID) &&
        returned != handle) {
        handle = returned;  // A portal older than handle tokens names its own request.
        listen(handle);
    }
    dbus_error_free(&fault);

    // The wait of at most 200 ms in each round bounds how long the dialog can outlast the picker.
    while (!shared.closed) {
        if (!dbus_connection_read_write(bus.Get(), 200)) return "";  // The bus went away with the dialog.
        while (const Message message{dbus_connection_pop_message(bus.Get())}) {
            // The order matters: a signal always has a path, but another message may have none,
            // and a null pointer must not reach the comparison with a string.
            if (!dbus_message_is_signal(message.get(), kRequestInterface, "Response") ||
                handle != dbus_message_get_path(message.get())) {
                continue;
            }
            DBusMessageIter arguments;
            // Starts as a failure, so that a response without a readable code lets another dialog
            // try.
            dbus_uint32_t response = 2;
            if (dbus_message_iter_init(message.get(), &arguments) &&
                dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_UINT32) {
                dbus_message_iter_get_basic(&arguments, &response);
            }
            // 0 chosen, 1 cancelled, 2 the dialog failed in some other way: then another may serve.
            if (response == 0) return ChosenPath(message.get());
            if (response == 1) return "";
            return std::nullopt;
        }
    }
    // Reached only once the picker has gone: the portal is asked to take its dialog away.
    const Message close(dbus_message_new_method_call(kPortalName, handle.c_str(), kRequestInterface, "Close"));
    dbus_connection_send(bus.Get(), close.get(), nullptr);
    // The connection closes on return, and a message still in its queue would be lost.
    dbus_connection_flush(bus.Get());
    return "";
}

/// The chosen path, empty when cancelled; none when no dialog could ask.
std::optional<std::string> Ask(const FilePicker::Options& options, DialogFilePicker::Shared& shared) {
    // An empty answer counts as one: after a cancel in the portal, no second dialog may pop up.
    if (std::optional<std::string> answer = AskPortal(options, shared)) return answer;
    for (const FileDialog dialog : {FileDialog::Zenity, FileDialog::KDialog}) {
        const fs::path program = FindProgram(kProgramNames[static_cast<int>(dialog)]);
        if (program.empty()) continue;
        Log("Asking for a file with {} ({})", program.string(), Join(options.types, ", "));
        // A program that is installed but fails, for instance for want of a display, gives
        // nothing, and the loop goes on to the next.
        if (auto answer = AskProgram(DialogFilePicker::CommandLine(dialog, program, options), shared)) return answer;
        LogWarning("{} could not show a file dialog", program.string());
    }
    return std::nullopt;
}

}  // namespace

DialogFilePicker::DialogFilePicker(std::shared_ptr<FilePicker> otherwise)
    : shared_(std::make_shared<Shared>()), otherwise_(std::move(otherwise)) {
    // Checked here because Pick calls it later without a check, long after the mistake was made.
    if (!otherwise_) throw Error("A file picker needs another to fall back on");
}

// Sets `closed` before the signals, under the lock that RunProgram starts programs with, so none
// slips in between. It does not wait for the threads: an ended dialog closes its pipe, and its
// thread then finishes by itself.
DialogFilePicker::~DialogFilePicker() {
    const std::scoped_lock guard(shared_->lock);
    shared_->closed = true;
    for (const pid_t child : shared_->children) kill(child, SIGTERM);
}

void DialogFilePicker::Pick(const Options& options, PickCallback picked) {
    // The thread may outlive the picker, so it holds copies and shares and never `this`.
    std::thread([shared = shared_, otherwise = otherwise_, options, picked = std::move(picked),
                 work = std::make_unique<BackgroundWork>()]() mutable {
        std::optional<std::string> answer;
        // An exception leaving a thread would end the process. Here it leaves `answer` without a
        // value, and the fallback picker is asked.
        try {
            answer = Ask(options, *shared);
        } catch (const std::exception& failure) {
            LogError("The file dialog failed: {}", failure.what());
        }
        work->Post([shared, otherwise, options, picked = std::move(picked), answer = std::move(answer)] {
            // Tested again on delivery, since the picker may have gone after the answer was found.
            // The callback is then not called at all.
            if (shared->closed) return;
            if (answer) return picked(*answer);
            otherwise->Pick(options, picked);
        });
    }).detach();
}

std::optional<FileDialog> DialogFilePicker::Available() {
    // Looks in the same order as Ask, but shows nothing. The check may start the portal's service.
    if (const Bus bus; bus && PortalIsThere(bus)) return FileDialog::Portal;
    for (const FileDialog dialog : {FileDialog::Zenity, FileDialog::KDialog}) {
        if (!FindProgram(kProgramNames[static_cast<int>(dialog)]).empty()) return dialog;
    }
    return std::nullopt;
}

std::vector<std::string> DialogFilePicker::Patterns(const std::vector<std::string>& types) {
    std::vector<std::string> patterns;
    const auto add = [&](std::string_view extension) {
        for (const std::string& cased : {ToLower(extension), ToUpper(extension)}) {
            std::string pattern = "*." + cased;
            if (std::ranges::find(patterns, pattern) == patterns.end()) patterns.push_back(std::move(pattern));
        }
    };
    for (const std::string& type : types) {
        if (type == "*/*") continue;
        if (type == "image/*") {
            for (const char* extension : {"png", "jpg", "jpeg", "hdr"}) add(extension);
            continue;
        }
        if (const std::string_view extension = Trim(type, "."); !extension.empty()) add(extension);
    }
    return patterns;
}

std::vector<std::string> DialogFilePicker::CommandLine(FileDialog dialog, const std::string& program,
                                                       const Options& options) {
    const std::vector<std::string> patterns = Patterns(options.types);
    const std::string title = Title(options);
    switch (dialog) {
        case FileDialog::Zenity: {
            // The words go to the program as they are, with no shell between, so a title with
            // spaces or quotes needs no escaping.
            std::vector<std::string> line = {program, "--file-selection", "--title=" + title};
            if (options.folder) {
                line.emplace_back("--directory");
            } else if (!patterns.empty()) {
                // For "png" this reads "png | *.png *.PNG": zenity wants the name first and spaces
                // between the patterns.
                line.push_back(fmt::format("--file-filter={} | {}", FilterName(options.types), Join(patterns, " ")));
                line.push_back(fmt::format("--file-filter={} | {}", kAnyFile, kAnyFile));
            }
            return line;
        }
        case FileDialog::KDialog: {
            if (options.folder) return {program, "--title", title, "--getexistingdirectory", StartFolder()};
            std::vector<std::string> line = {program, "--title", title, "--getopenfilename", StartFolder()};
            if (!patterns.empty()) {
                // kdialog wants the reverse order, patterns before the name, with a line break
                // between filters: "*.png *.PNG|png" on the first line and "*|*" on the second.
                line.push_back(
                    fmt::format("{}|{}\n{}|{}", Join(patterns, " "), FilterName(options.types), kAnyFile, kAnyFile));
            }
            return line;
        }
        // Leaves the switch for the throw below. Ask passes only the two programs, so this answers
        // a caller that asks for the portal's command line.
        case FileDialog::Portal: break;
    }
    throw Error("{} is not started as a program", kDialogNames[static_cast<int>(dialog)]);
}

}  // namespace platform
