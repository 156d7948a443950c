#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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

    /// Passes on what the user has done since the last call. False once they have closed the window, or another
    /// program has destroyed it.
    bool PollEvents();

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
};

}  // namespace platform
