#pragma once

struct SDL_Window;
union SDL_Event;

namespace platform {

/// Tells when another program has destroyed a desktop window: a task bar or a tool that ends windows. A request on
/// a window that is gone draws an error from the display, and the display library's own answer to one is to end the
/// program on the spot, whatever was unsaved and whatever the log still held. While this watches, those errors only
/// mark the window lost, and the program can end as it does when the window is closed.
///
/// One window at a time, on the main thread. Where the desktop is not an X display there is nothing to watch.
class WindowLoss {
public:
    explicit WindowLoss(SDL_Window* window);
    /// Once the window is lost, the errors that its last requests drew may still come, so they stay taken in.
    ~WindowLoss();
    WindowLoss(const WindowLoss&) = delete;
    WindowLoss& operator=(const WindowLoss&) = delete;

    /// Notes that the display says the window is gone; every event of the window system passes through here. True
    /// for the display's own messages, which say nothing else that the program needs.
    bool Notice(const SDL_Event& event);

    /// True once the window is gone, or a request on it failed as on a window that is gone.
    bool IsLost() const;

private:
    void* display_ = nullptr;
};

}  // namespace platform
