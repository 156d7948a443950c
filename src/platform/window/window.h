#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/math/shapes.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

class WindowLoss;

/// A desktop window that stands for the screen: it shows `Gpu::ScreenTarget`, gives `Screen` its size and feeds the
/// mouse and the keyboard to `Input`. It needs a running `Runtime`, and its main thread.
///
///     Window window("Kuvo3");
///     while (window.PollEvents()) {
///         if (window.TakeCloseRequest()) break;  // or first ask whether unsaved work may go
///         runtime.RunFrame(seconds);
///         window.Present();
///     }
class Window {
public:
    /// The dots per inch of the first display, as the desktop reports them; none without a display.
    static std::optional<float> DisplayDpi();

    /// Opens at the screen's size. Throws when there is no desktop to open it on.
    explicit Window(const std::string& title);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Passes on what the user has done since the last call. False once another program has destroyed the window, or
    /// the program has been told to end (an interrupt from the terminal, the desktop session ending): it ends at once.
    bool PollEvents();

    /// True once for each time that the user has asked to close the window (its close button, Alt+F4, a window
    /// manager's close) since the last call. The window stays open: the program decides whether it ends, and may ask
    /// about unsaved work first.
    bool TakeCloseRequest() { return std::exchange(closeRequested_, false); }

    /// Waits up to that long for the user to do something, and passes it on as soon as it comes: a loop that waits
    /// here for its next frame answers a press or a drag at once instead of at the frame rate's next tick.
    void WaitForInput(double seconds);

    /// Shows the screen target. It costs nothing while the window already shows it, and never waits for the display.
    /// Nothing once the window is gone.
    void Present();

private:
    void Handle(const SDL_Event& event);
    void PlaceInputMethod();

    bool IsGone() const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowLoss> loss_;
    uint64_t shownVersion_ = 0;
    Rect inputMethodAt_;
    bool closed_ = false;
    bool closeRequested_ = false;
};

}  // namespace platform
