/*
 * Shows the engine's picture in an SDL window and turns what the user does there into engine
 * input. PollEvents and WaitForInput both take events from SDL's queue and pass them to Handle,
 * which feeds `Input`, updates the screen size and notes a close. Present copies the screen target
 * into the window when its version has changed. SDL counts rows from the top and the engine from
 * the bottom, so pointer, caret and picture are flipped on the way.
 */
#include "platform/window/window.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "platform/base/loaded_library.h"
#include "platform/base/scoped.h"
#include "platform/canvas/text_input.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/input/clipboard.h"
#include "platform/input/input.h"
#include "platform/math/scalar.h"
#include "platform/window/window_loss.h"

namespace platform {
namespace {

struct SdlFunctions : LoadedLibrary {
    SdlFunctions() : LoadedLibrary({"libSDL2-2.0.so.0"}) {}
    KUVO3_LIBRARY_FUNCTION(SDL_ConvertPixels)
    KUVO3_LIBRARY_FUNCTION(SDL_CreateWindow)
    KUVO3_LIBRARY_FUNCTION(SDL_DestroyWindow)
    KUVO3_LIBRARY_FUNCTION(SDL_GetCurrentVideoDriver)
    KUVO3_LIBRARY_FUNCTION(SDL_GetDesktopDisplayMode)
    KUVO3_LIBRARY_FUNCTION(SDL_GetDisplayDPI)
    KUVO3_LIBRARY_FUNCTION(SDL_GetError)
    KUVO3_LIBRARY_FUNCTION(SDL_GetClipboardText)
    KUVO3_LIBRARY_FUNCTION(SDL_SetClipboardText)
    KUVO3_LIBRARY_FUNCTION(SDL_free)
    KUVO3_LIBRARY_FUNCTION(SDL_GetWindowDisplayIndex)
    KUVO3_LIBRARY_FUNCTION(SDL_GetWindowSurface)
    KUVO3_LIBRARY_FUNCTION(SDL_InitSubSystem)
    KUVO3_LIBRARY_FUNCTION(SDL_PollEvent)
    KUVO3_LIBRARY_FUNCTION(SDL_QuitSubSystem)
    KUVO3_LIBRARY_FUNCTION(SDL_SetHint)
    KUVO3_LIBRARY_FUNCTION(SDL_SetTextInputRect)
    KUVO3_LIBRARY_FUNCTION(SDL_StartTextInput)
    KUVO3_LIBRARY_FUNCTION(SDL_UpdateWindowSurface)
    KUVO3_LIBRARY_FUNCTION(SDL_WaitEventTimeout)
};

const SdlFunctions& Sdl() {
    static const SdlFunctions functions;
    return functions;
}

/// `count` keys that follow each other in both enumerations.
struct KeyRun {
    SDL_Keycode code;
    Key key;
    int count = 1;
};

// The keypad's 0 has its own entry because SDL numbers it after the keypad's 9, while `Key` has
// Digit0 ahead of Digit1. Keys that share a meaning, such as Return and the keypad's Enter, feed
// the same `Key`.
constexpr KeyRun kKeys[] = {
    {SDLK_a, Key::A, 26},
    {SDLK_0, Key::Digit0, 10},
    {SDLK_KP_0, Key::Digit0},
    {SDLK_KP_1, Key::Digit1, 9},
    {SDLK_F1, Key::F1, 12},
    {SDLK_SPACE, Key::Space},
    {SDLK_RETURN, Key::Return},
    {SDLK_KP_ENTER, Key::Return},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_TAB, Key::Tab},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_DELETE, Key::Delete},
    {SDLK_INSERT, Key::Insert},
    {SDLK_HOME, Key::Home},
    {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_UP, Key::UpArrow},
    {SDLK_DOWN, Key::DownArrow},
    {SDLK_LEFT, Key::LeftArrow},
    {SDLK_RIGHT, Key::RightArrow},
    {SDLK_MINUS, Key::Minus},
    {SDLK_EQUALS, Key::Equals},
    {SDLK_LEFTBRACKET, Key::LeftBracket},
    {SDLK_RIGHTBRACKET, Key::RightBracket},
    {SDLK_BACKSLASH, Key::Backslash},
    {SDLK_SEMICOLON, Key::Semicolon},
    {SDLK_QUOTE, Key::Quote},
    {SDLK_BACKQUOTE, Key::BackQuote},
    {SDLK_COMMA, Key::Comma},
    {SDLK_PERIOD, Key::Period},
    {SDLK_SLASH, Key::Slash},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
    {SDLK_LGUI, Key::LeftCommand},
    {SDLK_RGUI, Key::RightCommand},
};

constexpr std::pair<int, MouseButton> kButtons[] = {{SDL_BUTTON_LEFT, MouseButton::Left},
                                                    {SDL_BUTTON_RIGHT, MouseButton::Right},
                                                    {SDL_BUTTON_MIDDLE, MouseButton::Middle}};

// For SDLK_c the first run gives step 2, which is below 26, so Key::A + 2 is fed. A code outside
// the runs feeds nothing.
void FeedKey(SDL_Keycode code, bool down) {
    for (const KeyRun& run : kKeys) {
        const int step = code - run.code;
        if (step >= 0 && step < run.count) Input::FeedKey(static_cast<Key>(static_cast<int>(run.key) + step), down);
    }
}

// In a window 600 high, SDL's top row 0 becomes 599 and its bottom row 599 becomes 0.
void FeedPointer(int x, int y) {
    Input::FeedMouseMove({static_cast<float>(x), static_cast<float>(Screen::Get().size.y - 1 - y)});
}

void FeedButton(int number, bool down) {
    for (const auto& [known, button] : kButtons) {
        if (known == number) Input::FeedMouseButton(button, down);
    }
}

/// Without a display SDL falls back on drivers that show nothing, which only somebody who names one can want.
bool IsInvisibleFallback() {
    // The video subsystem must be running: before that SDL gives null for the driver name, which a
    // `string_view` cannot take.
    const std::string_view driver = Sdl().SDL_GetCurrentVideoDriver();
    return (driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

// SDL counts the starts of a subsystem, so the quit here undoes only the start here and leaves an
// open window's video running.
std::optional<float> Window::DisplayDpi() {
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    const ScopeExit quit([] { Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO); });
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (IsInvisibleFallback() || Sdl().SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0)
        return std::nullopt;
    return horizontal > 0 ? std::optional(horizontal) : std::nullopt;
}

Window::Window(const std::string& title) {
    // The picture arrives in memory, and a second graphics context would displace the engine's own.
    Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL would otherwise hold off the screen saver. It reads this hint as video starts, so it
    // must be set before SDL_InitSubSystem.
    Sdl().SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    Sdl().SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    Sdl().SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // A close of the window is a request that the program may weigh against unsaved work, not an order to quit.
    Sdl().SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Error("No window can be opened: {}", Sdl().SDL_GetError());
    // Until the window exists, a throw must undo the video start, since the destructor does not
    // run for an object whose constructor threw.
    ScopeExit quit([] { Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO); });
    if (IsInvisibleFallback()) throw Error("No window can be opened: there is no display");

    Screen& screen = Screen::Get();
    window_ = Sdl().SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen.size.x,
                                     screen.size.y, SDL_WINDOW_RESIZABLE);
    if (!window_) throw Error("No window can be opened: {}", Sdl().SDL_GetError());
    quit.Dismiss();
    loss_ = std::make_unique<WindowLoss>(window_);

    SDL_DisplayMode mode{};
    if (Sdl().SDL_GetDesktopDisplayMode(Sdl().SDL_GetWindowDisplayIndex(window_), &mode) == 0 &&
        mode.refresh_rate > 0) {
        screen.refreshRate = mode.refresh_rate;
    }
    Sdl().SDL_StartTextInput();
    Clipboard::Connect(
        [] {
            // SDL hands over a copy that the caller must free, so the text goes into a string
            // first; null becomes an empty string.
            char* text = Sdl().SDL_GetClipboardText();
            const std::string copied = text ? text : "";
            Sdl().SDL_free(text);
            return copied;
        },
        [](const std::string& text) { Sdl().SDL_SetClipboardText(text.c_str()); });
}

Window::~Window() {
    Clipboard::Connect({}, {});
    // Taking down a window that another program has destroyed would wait for the display to confirm that it was
    // hidden, which it never does, and closing the connection would report the failed requests with the handler
    // that ends the program. The window is gone already, and what the connection holds goes with the process.
    if (IsGone()) return;
    Sdl().SDL_DestroyWindow(window_);
    loss_.reset();
    Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::PollEvents() {
    for (SDL_Event event; Sdl().SDL_PollEvent(&event);) Handle(event);
    if (IsGone()) return false;
    PlaceInputMethod();
    return !closed_;
}

bool Window::IsGone() const { return loss_ && loss_->IsLost(); }

void Window::WaitForInput(double seconds) {
    // Rounded up, so 0.0162 s waits 17 ms and a wait under a millisecond becomes 1 ms rather than
    // none; zero or less returns at once.
    const int milliseconds = ToInt(std::ceil(seconds * 1000));
    if (milliseconds <= 0) return;
    // The display's own messages wake nobody: only what the user does, or the window's end, starts the frame early.
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (SDL_Event event; !IsGone();) {
        // The deadline stays fixed, so display messages use up the wait instead of restarting it.
        // Rounding up keeps the last fraction of a millisecond from ending it early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (left.count() <= 0 || Sdl().SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) != 1) return;
        // The wait has taken the event off the queue, so it must be handled here or be lost to
        // PollEvents.
        Handle(event);
        if (event.type != SDL_SYSWMEVENT) return;
    }
}

// An input method shows its choices under the caret of the field that is being edited, rather than in a corner.
void Window::PlaceInputMethod() {
    const Ref<TextInput> editing = TextInput::Editing();
    const std::optional<Rect> caret = editing ? editing->CaretRect() : std::nullopt;
    if (!caret || *caret == inputMethodAt_) return;
    inputMethodAt_ = *caret;
    // On a screen 600 high, a caret at y 100 with height 20 ends at 120 and gives SDL the top edge
    // 480. A caret thinner than a pixel still gets a width of 1.
    SDL_Rect rect{static_cast<int>(caret->x), static_cast<int>(Screen::Get().size.y - caret->Max().y),
                  std::max(1, static_cast<int>(caret->width)), std::max(1, static_cast<int>(caret->height))};
    Sdl().SDL_SetTextInputRect(&rect);
}

void Window::Handle(const SDL_Event& event) {
    if (loss_ && loss_->Notice(event)) return;
    switch (event.type) {
        // With the last-window hint off, this comes from elsewhere, such as an interrupt signal,
        // and makes PollEvents give false.
        case SDL_QUIT: closed_ = true; break;
        case SDL_MOUSEMOTION: FeedPointer(event.motion.x, event.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The position goes first, so that the press or release counts at the place where it
            // happened, even if no motion event came before.
            FeedPointer(event.button.x, event.button.y);
            FeedButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: Input::FeedWheel({event.wheel.preciseX, event.wheel.preciseY}); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: FeedKey(event.key.keysym.sym, event.type == SDL_KEYDOWN); break;
        case SDL_TEXTINPUT:
            Input::FeedComposition({});
            Input::FeedText(event.text.text);
            break;
        case SDL_TEXTEDITING: Input::FeedComposition(event.edit.text); break;
        case SDL_WINDOWEVENT:
            // Uncovered parts need drawing again even if the picture is the same; forgetting the
            // shown version keeps Present from skipping it.
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) shownVersion_ = 0;
            // Only recorded: this alone does not make PollEvents give false.
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Screen::Get().size = {std::max(1, event.window.data1), std::max(1, event.window.data2)};
            }
            break;
    }
}

void Window::Present() {
    const Shared<RenderTarget>& screen = Gpu::ScreenTarget();
    if (screen->Version() == shownVersion_ || IsGone()) return;
    const Image image = screen->Read();
    // Fetched for each picture, since SDL makes a new surface after a resize and the old pointer
    // is then invalid.
    SDL_Surface* surface = Sdl().SDL_GetWindowSurface(window_);
    if (!surface) throw Error("The window cannot be drawn into: {}", Sdl().SDL_GetError());

    // While the window is being resized the two sizes may differ for a frame.
    const int width = std::min(image.width, surface->w), height = std::min(image.height, surface->h);
    for (int row = 0; row < height; ++row) {
        // Converted row by row to turn the picture over: with an image 600 high, window row 0
        // takes image row 599. With a surface only 400 high, row 399 takes 200, so the bottom of
        // the picture is cut off.
        Sdl().SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_RGBA32, &image.At(0, image.height - 1 - row),
                                image.width * sizeof(Color32), surface->format->format,
                                static_cast<char*>(surface->pixels) + row * surface->pitch, surface->pitch);
    }
    Sdl().SDL_UpdateWindowSurface(window_);
    // Set last, so that a throw above leaves this version still to be shown.
    shownVersion_ = screen->Version();
}

}  // namespace platform
