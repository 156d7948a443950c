/*
 * Watches one desktop window through the X error handler and the window system's own events. The
 * constructor finds the X window behind the SDL one, and from then on either `OnError` or `Notice`
 * may set the loss that `IsLost` reports. The window, the flag and the earlier handler are shared
 * by the whole file, so a second watcher would overwrite the first one's.
 */
#include "platform/window/window_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/base/loaded_library.h"
#include "platform/base/log.h"

namespace platform {
namespace {

struct SdlFunctions : LoadedLibrary {
    SdlFunctions() : LoadedLibrary({"libSDL2-2.0.so.0"}) {}
    KUVO3_LIBRARY_FUNCTION(SDL_EventState)
    KUVO3_LIBRARY_FUNCTION(SDL_GetWindowWMInfo)
};

struct XFunctions : LoadedLibrary {
    XFunctions() : LoadedLibrary({"libX11.so.6"}) {}
    KUVO3_LIBRARY_FUNCTION(XSetErrorHandler)
};

const XFunctions& X() {
    static const XFunctions functions;
    return functions;
}

// The display library calls its error handler with no room for a context, so the watched window is kept here.
::Window watched = 0;
bool isLost = false;
XErrorHandler earlier = nullptr;

int OnError(Display* display, XErrorEvent* error) {
    // Errors about other resources go on to the earlier handler. The test for 0 keeps an error
    // that names no resource from matching while nothing is watched.
    if (watched != 0 && error->resourceid == watched) {
        if (!isLost) LogWarning("The window was destroyed by another program (X error {})", int(error->error_code));
        isLost = true;
        return 0;
    }
    return earlier ? earlier(display, error) : 0;
}

}  // namespace

WindowLoss::WindowLoss(SDL_Window* window) {
    static const SdlFunctions sdl;
    SDL_SysWMinfo info;
    // SDL compares this version with its own and refuses the query unless it is filled in first.
    SDL_VERSION(&info.version);
    if (!sdl.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    watched = info.info.x11.window;
    isLost = false;
    earlier = X().XSetErrorHandler(OnError);
    // SDL leaves these events off by default; without them `Notice` would never see a
    // `DestroyNotify`.
    sdl.SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

WindowLoss::~WindowLoss() {
    if (!display_ || isLost) return;
    X().XSetErrorHandler(earlier);
    watched = 0;
}

bool WindowLoss::Notice(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT) return false;
    if (!display_ || event.syswm.msg->subsystem != SDL_SYSWM_X11) return true;
    const XEvent& told = event.syswm.msg->msg.x11.event;
    if (told.type == DestroyNotify && told.xdestroywindow.window == watched) {
        if (!isLost) LogWarning("The window was destroyed by another program");
        isLost = true;
    }
    return true;
}

bool WindowLoss::IsLost() const { return isLost; }

}  // namespace platform
