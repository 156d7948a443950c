/*
 * Plays a script line by line in two stages: ReadStep turns a line of JSON into an Action,
 * checking its members and names, and PlayLine then runs that Action on the host. A step's reader
 * is found in kStepKinds by the member that names it. BadStep marks what the script got wrong and
 * other errors what failed while being carried out, and both gain the source and line number on
 * the way out. PlayScript reads the stream directly or, when live, through a thread, so that
 * frames go on while it waits.
 */
#include "apps/kuvo3/script.h"

#include <charconv>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "animation/keys/anim_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "devtools/host/ui_probe.h"
#include "messages/json.h"
#include "messages/payload_types.h"
#include "platform/base/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/desktop_device.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "platform/io/path_text.h"

namespace Kuvo3 {
namespace {

/// What a line asks for, once it has been understood.
using Action = std::function<void(ScriptHost&)>;

// A member that is not expected is an error, so a misspelt option is reported instead of being
// ignored.
void RequireOnly(const Json& object, std::initializer_list<std::string_view> known) {
    if (!object.is_object()) throw BadStep("expected an object but found {}", object.dump());
    for (const auto& member : object.items()) {
        if (std::ranges::count(known, member.key()) == 0) throw BadStep("\"{}\" does not belong here", member.key());
    }
}

template <class T>
T Member(const Json& object, const std::string& name) {
    if (!object.contains(name)) throw BadStep("\"{}\" is missing", name);
    return platform::FromJson<T>(object[name], name);
}

/// A file's path; one that holds a NUL would be cut short there and name another file.
std::string PathMember(const Json& object, const std::string& name) {
    std::string path = Member<std::string>(object, name);
    if (HoldsNul(path)) throw BadStep("the path \"{}\" holds a NUL character", ShownPath(path));
    return path;
}

pb::Command::Method MethodMember(const Json& step, const std::string& name) {
    pb::Command::Method method{};
    const auto text = Member<std::string>(step, name);
    if (!pb::Command::Method_Parse(text, &method)) throw BadStep("there is no method \"{}\"", text);
    return method;
}

// Changes the texts in place, down through arrays and objects; the names of members stay as they
// are.
void ExpandFolders(Json& json, ScriptHost& host) {
    if (json.is_structured()) {
        for (Json& item : json) ExpandFolders(item, host);
    } else if (json.is_string()) {
        std::string text = ReplaceAll(json.get<std::string>(), "$LIBRARY", kuvo3_library_folder());
        // NameDataFolder also marks a temporary folder as one to keep, so it is called when $DATA
        // really occurs and not for every text.
        if (text.find("$DATA") != std::string::npos) text = ReplaceAll(text, "$DATA", host.NameDataFolder().string());
        json = std::move(text);
    }
}

/// Passes something to the engine, whose refusal is the script's fault, and runs a frame.
Action Feed(std::function<bool(ScriptHost&)> feed) {
    return [feed = std::move(feed)](ScriptHost& host) {
        if (!feed(host)) throw BadStep("{}", kuvo3_last_error());
        host.RunFrame();
    };
}

// ScriptHost::Send forgets the commands heard so far, so an "await" after this step is met by what
// the engine sends from here on, including during the frame that Feed runs.
Action SendBytes(std::string bytes) {
    return Feed([bytes = std::move(bytes)](ScriptHost& host) { return host.Send(bytes); });
}

Action ReadSend(const Json& step) {
    const pb::Command::Method method = MethodMember(step, "send");
    // Null for a method that carries no payload. Such a method is packed alone, and a "with"
    // beside it is refused. Where there is a type but no "with", an empty message of that type
    // goes along.
    const google::protobuf::Descriptor* const type = PayloadType(method);
    if (!type && step.contains("with")) throw BadStep("{} carries no payload", pb::Command::Method_Name(method));
    if (!type) return SendBytes(ProtocalTools::PackCmd(method));
    const auto payload = NewMessage(*type);
    if (step.contains("with")) Kuvo3::FromJson(step["with"].dump(), *payload);
    return SendBytes(ProtocalTools::PackCmd(method, *payload));
}

Action ReadBytes(const Json& step) {
    const std::string hex = ReplaceAll(Member<std::string>(step, "bytes"), " ", "");
    std::string bytes;
    // Two digits a byte, once the spaces are gone: "08 51" gives 0x08 and 0x51. Of an odd count
    // the last pair is a single digit, where from_chars stops after one character, so "085" is
    // refused at "5".
    for (size_t i = 0; i < hex.size(); i += 2) {
        const std::string_view pair = std::string_view(hex).substr(i, 2);
        uint8_t byte = 0;
        if (std::from_chars(pair.begin(), pair.end(), byte, 16).ptr != pair.begin() + 2) {
            throw BadStep("\"{}\" is no byte in hex", pair);
        }
        bytes += static_cast<char>(byte);
    }
    return SendBytes(std::move(bytes));
}

Action ReadAwait(const Json& step) {
    // The name is looked up while the line is read, so a misspelt method fails at once instead of
    // after the 30 seconds that Await allows. A command heard since the last send ends the wait
    // without a frame.
    return [method = MethodMember(step, "await")](ScriptHost& host) { host.Await(method); };
}

Action ReadFrames(const Json& step) {
    return [count = Member<unsigned>(step, "frames")](ScriptHost& host) {
        // Stops early when the window closes, so a large count does not hold the program open.
        for (unsigned i = 0; i < count && !host.IsClosed(); ++i) host.RunFrame();
    };
}

Action ReadTouch(const Json& step) {
    // A phase's place in this list is cast to kuvo3_touch_phase, so the order must be that of the
    // enum.
    constexpr std::string_view kPhases[] = {"began", "moved", "ended", "cancelled"};
    const Json& touch = step["touch"];
    RequireOnly(touch, {"id", "phase", "x", "y"});
    const auto name = std::ranges::find(kPhases, Member<std::string>(touch, "phase"));
    if (name == std::end(kPhases)) throw BadStep("the phase is one of {}", fmt::join(kPhases, ", "));
    const auto phase = static_cast<kuvo3_touch_phase>(name - kPhases);
    const int id = touch.contains("id") ? Member<int>(touch, "id") : 0;
    const Vec2 at{Member<float>(touch, "x"), Member<float>(touch, "y")};
    return Feed([=](ScriptHost& host) { return kuvo3_touch(host.Engine(), id, phase, at.x, at.y); });
}

Action ReadKey(const Json& step) {
    const Json& key = step["key"];
    RequireOnly(key, {"code", "down"});
    return Feed([code = Member<std::string>(key, "code"), down = Member<bool>(key, "down")](ScriptHost& host) {
        return kuvo3_key(host.Engine(), code.c_str(), down);
    });
}

Action ReadSeek(const Json& step) {
    return [frame = Member<int>(step, "seek")](ScriptHost& host) {
        AnimCom::Seek(static_cast<float>(frame));
        // An open timeline shows the frame that the scene is posed at.
        EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE_FRAME_UI, frame);
        host.RunFrame();
    };
}

Action ReadTap(const Json& step) {
    const Json& tap = step["tap"];
    std::string label;
    // Stays 0 when the step gives no "nth". A script cannot ask for 0 itself, since a given number
    // below 1 is refused.
    int nth = 0;
    if (tap.is_string()) {
        label = tap.get<std::string>();
    } else if (!tap.is_object()) {
        // The doubled braces are fmt's escape for single ones in the message.
        throw BadStep("a tap names a label, or gives {{\"label\", \"nth\"}}");
    } else {
        RequireOnly(tap, {"label", "nth"});
        label = Member<std::string>(tap, "label");
        if (tap.contains("nth")) nth = Member<int>(tap, "nth");
        if (tap.contains("nth") && nth < 1) throw BadStep("\"nth\" counts from 1");
    }
    // The button is looked up when the step runs, on the screen as the steps before have left it.
    // Press and release both go to the place found then, even if the button moves in the frame
    // between.
    return [=](ScriptHost& host) {
        Vec2 at;
        try {
            at = UiProbe::Locate(label, nth);
        } catch (const UiProbeError& fault) {
            throw BadStep("{}", fault.what());
        }
        // A press shows in one frame and its release in the next.
        if (!kuvo3_touch(host.Engine(), 0, KUVO3_TOUCH_BEGAN, at.x, at.y)) throw BadStep("{}", kuvo3_last_error());
        host.RunFrame();
        if (!kuvo3_touch(host.Engine(), 0, KUVO3_TOUCH_ENDED, at.x, at.y)) throw BadStep("{}", kuvo3_last_error());
        host.RunFrame();
    };
}

Action ReadText(const Json& step) {
    return Feed([text = Member<std::string>(step, "text")](ScriptHost& host) {
        // Typed with no input being edited, the text would go nowhere; a person would see that at once.
        if (!TextInput::Editing()) throw BadStep("no input is being edited: tap one before typing into it");
        return kuvo3_type_text(host.Engine(), text.c_str());
    });
}

Action ReadUi(const Json& step) {
    return [path = PathMember(step, "ui")](ScriptHost&) {
        // Runs no frame: it writes what shows after the last one, so a change made by the step
        // before needs that step's own frame to be seen.
        WriteFile(WithFolderCreated(std::filesystem::absolute(path)), UiProbe::SnapshotJson(),
                  platform::Readers::AsUmask);
    };
}

/// The file picker's next question is answered with that file, as a user would choose it; later ones go on as before.
Action ReadPick(const Json& step) {
    // Made absolute while the line is read, so the answer does not depend on the directory at the
    // time the picker asks.
    const std::filesystem::path file = std::filesystem::absolute(PathMember(step, "pick"));
    return [file](ScriptHost&) {
        std::error_code failed;
        if (!std::filesystem::is_regular_file(file, failed)) throw BadStep("there is no file {}", file.string());
        // A reference, so that the assignment below replaces the device's own picker. The first
        // "pick" wraps the picker found here and keeps it as `otherwise`; later ones find the
        // wrapper by the cast and add to its queue, so wrappers do not pile up.
        std::shared_ptr<FilePicker>& picker = Device::Get().filePicker;
        auto scripted = std::dynamic_pointer_cast<ScriptedFilePicker>(picker);
        if (!scripted) {
            scripted = std::make_shared<ScriptedFilePicker>();
            scripted->otherwise = picker;
            picker = scripted;
        }
        scripted->answers.push_back(file.string());
    };
}

Action ReadScreenshot(const Json& step) {
    return [path = PathMember(step, "screenshot")](ScriptHost& host) { host.SaveScreenshot(path); };
}

// Ties a step's naming member to its reader. `option` is empty for a kind that takes no second
// member.
struct StepKind {
    const char* name;
    Action (*read)(const Json& step);
    std::string_view option;  // The one other member that the step may have.
};

// The first entry whose name the step holds decides its kind. A line with both "send" and "tap" is
// read as a send, and RequireOnly then refuses "tap".
constexpr StepKind kStepKinds[] = {
    {"send", ReadSend, "with"}, {"bytes", ReadBytes}, {"await", ReadAwait}, {"frames", ReadFrames},
    {"touch", ReadTouch},       {"key", ReadKey},     {"seek", ReadSeek},   {"screenshot", ReadScreenshot},
    {"tap", ReadTap},           {"text", ReadText},   {"ui", ReadUi},       {"pick", ReadPick},
};

// The handler covers the whole function, so whatever goes wrong while a line is read, bad JSON
// included, counts as the script's fault. Running the Action happens outside it, and failures
// there keep their type.
Action ReadStep(std::string_view line, ScriptHost& host) try {
    Json step = ParseJson(line, "the step");
    // Comes before the readers, so that they see finished paths.
    ExpandFolders(step, host);
    for (const StepKind& kind : kStepKinds) {
        if (!step.contains(kind.name)) continue;
        RequireOnly(step, {kind.name, kind.option});
        return kind.read(step);
    }
    throw BadStep("this is no known step; 'kuvo3 run --help' lists them");
} catch (const std::exception& fault) {
    // The text goes in as an argument, because braces in it, common in JSON, would be taken for a
    // format.
    throw BadStep("{}", fault.what());
}

/// The lines of a stream, read on a thread of their own so that whoever waits for the next can go on with other work.
/// The thread keeps what it shares, so it may still be waiting for a line when the reader has gone.
class LinesReadAside {
public:
    // The thread owns a share of the lines but merely refers to the stream, which must outlive it.
    // That holds for std::cin, the one stream that main plays live.
    explicit LinesReadAside(std::istream& in) : shared_(std::make_shared<Shared>()) {
        std::thread([shared = shared_, &in] {
            std::string line;
            // The wait for input happens without the lock; held here, it would stall Next, and the
            // window's frames with it.
            while (std::getline(in, line)) {
                const std::scoped_lock lock(shared->mutex);
                shared->lines.push_back(std::move(line));
            }
            const std::scoped_lock lock(shared->mutex);
            // Set after the last line has been queued and under the same lock, together with
            // `bad`, so whoever sees the end can also trust the reason.
            shared->ended = true;
            shared->bad = in.bad();
        }).detach();
    }

    /// The next line, once it has come; calls `wait` until then. False at the stream's end, or when `stop` says so.
    template <class Wait, class Stop>
    bool Next(std::string& line, const Wait& wait, const Stop& stop) {
        // `stop` is asked before the queue, so lines still waiting are left unplayed once the
        // window has closed.
        while (!stop()) {
            {
                const std::scoped_lock lock(shared_->mutex);
                if (!shared_->lines.empty()) {
                    line = std::move(shared_->lines.front());
                    shared_->lines.pop_front();
                    return true;
                }
                // Looked at once the queue is empty, so lines read before the stream ended are
                // still handed out.
                if (shared_->ended) return false;
            }
            // Outside the lock's scope: this runs a frame, and the thread must be able to add
            // lines meanwhile.
            wait();
        }
        return false;
    }

    // Tells a failed read from a plain end, once Next has returned false.
    bool Bad() const {
        const std::scoped_lock lock(shared_->mutex);
        return shared_->bad;
    }

private:
    // The mutex guards the other three members, which both threads use.
    struct Shared {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool ended = false;
        bool bad = false;
    };
    std::shared_ptr<Shared> shared_;
};

// Blank lines and comments are skipped here and not by the callers, so they are still counted and
// the number in an error fits the script.
void PlayLine(std::string_view text, int number, std::string_view source, ScriptHost& host) {
    const std::string_view line = Trim(text);
    if (line.empty() || line.starts_with('#')) return;
    try {
        ReadStep(line, host)(host);
    } catch (const BadStep& fault) {
        // Thrown anew as a BadStep, so that the type survives the added place; main turns it into
        // status 2 and the Error below into 1.
        throw BadStep("{}, line {}: {}", source, number, fault.what());
    } catch (const std::exception& failure) {
        throw Error("{}, line {}: {}", source, number, failure.what());
    }
}

}  // namespace

void PlayScript(std::istream& script, std::string_view source, ScriptHost& host, bool live) {
    std::string text;
    if (live) {
        LinesReadAside lines(script);
        const auto runFrame = [&host] { host.RunFrame(); };
        const auto closed = [&host] { return host.IsClosed(); };
        // While no line has come, Next runs frames, and it ends when the window closes or the
        // stream does.
        for (int number = 1; lines.Next(text, runFrame, closed); ++number) PlayLine(text, number, source, host);
        if (lines.Bad()) throw BadStep("cannot read {}", source);
        return;
    }
    // The window is asked first, so that a closed one does not leave the program waiting for
    // another line.
    for (int number = 1; !host.IsClosed() && std::getline(script, text); ++number) PlayLine(text, number, source, host);
    // getline also fails at the normal end of the stream; bad() is set when reading itself broke.
    if (script.bad()) throw BadStep("cannot read {}", source);
}

}  // namespace Kuvo3
