#include "kuvo3/kuvo3.h"

#include <cstring>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/world/world.h"
#include "devtools/host/close_request.h"
#include "devtools/host/start_editor.h"
#include "platform/assets/resources.h"
#include "platform/base/bytes.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/input/input.h"
#include "platform/io/abandoned_writes.h"
#include "platform/io/encodings.h"
#include "platform/io/private_folders.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"

using namespace Kuvo3;

struct kuvo3_engine {
    Runtime runtime;
    const std::thread::id thread = std::this_thread::get_id();
    bool isBusy = false;  // Inside a call that may reach the host's callback.
    bool hasEditor = false;
};

namespace {

thread_local std::string lastError;

/// The wall that no exception gets past.
template <class Action>
bool Attempt(Action action) noexcept {
    try {
        action();
        return true;
    } catch (const std::exception& failure) {
        // A reason may quote what the host passed or a path, and a host reads it as UTF-8.
        const std::string_view reason = failure.what();
        lastError = platform::IsValidUtf8(reason)
                        ? std::string(reason)
                        : platform::DecodeText(platform::AsBytes(reason), platform::TextEncoding::Utf8);
    } catch (...) {
        lastError = "An unknown failure";
    }
    return false;
}

template <class T>
T* Required(T* pointer, std::string_view what) {
    if (!pointer) throw Error("{} is NULL", what);
    return pointer;
}

template <class Action>
bool OnAnyThread(kuvo3_engine* engine, Action action) noexcept {
    return Attempt([&] {
        Required(engine, "The engine");
        action();
    });
}

void RequireOwnThread(kuvo3_engine* engine) {
    if (Required(engine, "The engine")->thread != std::this_thread::get_id()) {
        throw Error("This call must come from the thread that created the engine");
    }
}

void RequireIdle(kuvo3_engine* engine) {
    RequireOwnThread(engine);
    if (engine->isBusy) throw Error("This call cannot be made from inside the command callback");
}

template <class Action>
bool Exclusively(kuvo3_engine* engine, Action action) noexcept {
    return Attempt([&] {
        RequireIdle(engine);
        const ScopedValue busy(engine->isBusy, true);
        action();
    });
}

Vec2Int ScreenSize(int width, int height) {
    constexpr int kLargest = 16384;
    if (width < 1 || height < 1 || width > kLargest || height > kLargest) {
        throw Error("A screen cannot be {} by {} pixels: each side is 1 to {}", width, height, kLargest);
    }
    return {width, height};
}

/// The driver keeps the shaders that it compiled in the user's cache, which every data folder shares, so that a run
/// with a new data folder (a script's temporary one, a test's, a host's fresh one) finds them compiled. The cache is
/// closed to other users, as the data folder is, and the driver guards its own files against processes that use them
/// at once. Where there is no such cache, or it is not this user's alone, the data folder keeps them. The driver reads
/// the place when the GL context is made.
void KeepShaderCache() {
    namespace fs = std::filesystem;
    const fs::path user = UserCacheFolder();
    if (!user.empty()) {
        try {
            CreatePrivateFolders(user / "shaders");
            for (const fs::path& folder : {user, user / "shaders"}) {
                struct stat status {};
                if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) {
                    throw Error("{} is not a folder of this user's", folder.string());
                }
                KeepToOwner(folder);
            }
            setenv("MESA_SHADER_CACHE_DIR", (user / "shaders").c_str(), /*overwrite=*/1);
            return;
        } catch (const std::exception& failure) {
            LogWarning("Compiled shaders are kept in the data folder: {}", failure.what());
        }
    }
    const fs::path own = DataFolder() / "cache" / "shaders";
    CreatePrivateFolders(own);
    setenv("MESA_SHADER_CACHE_DIR", own.c_str(), /*overwrite=*/1);
}

void Apply(const kuvo3_settings& settings) {
    Screen& screen = Screen::Get();
    screen.size = ScreenSize(settings.width, settings.height);
    screen.resizable = settings.resizable;
    Clock::SetStepped(settings.stepped_clock);
    if (!IsFinite(settings.dpi) || settings.dpi < 0) throw Error("A screen cannot have {} dpi", settings.dpi);
    if (settings.dpi > 0) screen.dpi = settings.dpi;
    if (settings.refresh_rate > 0) screen.refreshRate = settings.refresh_rate;
    if (settings.data_folder) SetDataFolder(settings.data_folder);
    Gpu::SetEnabled(!settings.no_drawing);
    SetLogEnabled(true);
    SetLogEcho(settings.quiet ? LogEcho::Errors : LogEcho::Everything);
    KeepShaderCache();
    // A run that was killed while it saved left its half-written file; saves into other folders clear theirs as
    // they first write there.
    if (settings.data_folder) {
        if (const int removed = RemoveAbandonedWrites(DataFolder(), /*throughout=*/true)) {
            Log("Removed {} files that saves of ended runs left unfinished in {}", removed, DataFolder().string());
        }
    }
    NativeBridge::ConnectHost([receive = Required(settings.on_command, "on_command"), user = settings.user](
                                  std::string_view bytes) { receive(user, AsBytes(bytes).data(), bytes.size()); });
}

}  // namespace

const char* kuvo3_version(void) { return KUVO3_VERSION; }

const char* kuvo3_library_folder(void) {
    const char* text = nullptr;
    Attempt([&] {
        static const std::string folder = Resources::InstallFolder() / "library";
        text = folder.c_str();
    });
    return text;
}

const char* kuvo3_last_error(void) { return lastError.c_str(); }

kuvo3_engine* kuvo3_create(const kuvo3_settings* settings) {
    std::unique_ptr<kuvo3_engine> engine;
    const bool booted = Attempt([&] {
        engine = std::make_unique<kuvo3_engine>();
        Apply(*Required(settings, "The settings"));
        Boot();
        if (settings->editor) StartEditor();
        engine->hasEditor = settings->editor;
    });
    return booted ? engine.release() : nullptr;
}

bool kuvo3_destroy(kuvo3_engine* engine) {
    return !engine || Attempt([engine] {
        RequireIdle(engine);
        // A host that is shutting down has no use for the farewells of the objects that are being destroyed.
        NativeBridge::ConnectHost([](std::string_view) {});
        // The whole scene goes with the engine: none of its entities is destroyed behind its ring's back.
        World::ReleaseEntities();
        delete engine;
    });
}

bool kuvo3_send(kuvo3_engine* engine, const uint8_t* bytes, size_t size) {
    return OnAnyThread(engine, [=] {
        NativeBridge::RecvHostProtocal(size == 0 ? "" : AsText({Required(bytes, "The command"), size}));
    });
}

bool kuvo3_run_frame(kuvo3_engine* engine, double seconds) {
    return Exclusively(engine, [=] { engine->runtime.RunFrame(seconds); });
}

double kuvo3_frame_interval(kuvo3_engine* engine) {
    double seconds = 0;
    Attempt([&] {
        RequireOwnThread(engine);
        seconds = Screen::Get().FrameInterval();
    });
    return seconds;
}

bool kuvo3_read_screen(kuvo3_engine* engine, uint8_t* rgba, size_t size) {
    return Exclusively(engine, [=] {
        Pipeline::Get().DrawHeldPictures();
        const Image picture = Gpu::ScreenTarget()->Read();
        const size_t needed = picture.pixels.size() * sizeof(Color32);
        if (size != needed) throw Error("The screen has {} bytes, not {}", needed, size);
        std::memcpy(Required(rgba, "The buffer"), picture.pixels.data(), needed);
    });
}

bool kuvo3_resize(kuvo3_engine* engine, int width, int height) {
    return Exclusively(engine, [=] { Screen::Get().size = ScreenSize(width, height); });
}

bool kuvo3_ask_to_close(kuvo3_engine* engine, kuvo3_closing* closing) {
    return Exclusively(engine, [=] {
        static constexpr kuvo3_closing kAnswers[] = {KUVO3_CLOSING_AGREED, KUVO3_CLOSING_ASKING, KUVO3_CLOSING_KEPT};
        Required(closing, "The answer");
        // A host's own work is the host's to keep: only the editor's is asked about.
        *closing = engine->hasEditor ? At(kAnswers, static_cast<int>(AskToClose())) : KUVO3_CLOSING_AGREED;
    });
}

bool kuvo3_set_paused(kuvo3_engine* engine, bool paused) {
    return Exclusively(engine, [=] { Screen::Get().SetPaused(paused); });
}

bool kuvo3_touch(kuvo3_engine* engine, int id, kuvo3_touch_phase phase, float x, float y) {
    static constexpr TouchPhase kPhases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                             TouchPhase::Cancelled};
    return OnAnyThread(engine, [=] { Input::FeedTouch(id, At(kPhases, static_cast<int>(phase)), {x, y}); });
}

bool kuvo3_mouse_move(kuvo3_engine* engine, float x, float y) {
    return OnAnyThread(engine, [=] { Input::FeedMouseMove({x, y}); });
}

bool kuvo3_mouse_button(kuvo3_engine* engine, kuvo3_button button, bool down) {
    static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
    return OnAnyThread(engine, [=] { Input::FeedMouseButton(At(kButtons, static_cast<int>(button)), down); });
}

bool kuvo3_mouse_wheel(kuvo3_engine* engine, float notches) {
    return OnAnyThread(engine, [=] { Input::FeedWheel({0, notches}); });
}

bool kuvo3_key(kuvo3_engine* engine, const char* name, bool down) {
    return OnAnyThread(engine, [=] {
        const std::optional<Key> key = FindKey(Required(name, "The key's name"));
        if (!key) throw Error("There is no key named \"{}\"", name);
        Input::FeedKey(*key, down);
    });
}

bool kuvo3_type_text(kuvo3_engine* engine, const char* text) {
    return OnAnyThread(engine, [=] { Input::FeedText(Required(text, "The text")); });
}
