#pragma once

#include <optional>
#include <string_view>

#include "platform/base/engine_local.h"
#include "platform/base/event.h"
#include "platform/math/shapes.h"
#include "platform/math/vec.h"

namespace platform {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

/// The name of the enumerator, such as "LandscapeLeft".
std::string_view ToString(ScreenOrientation orientation);

constexpr bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft || orientation == ScreenOrientation::LandscapeRight;
}

/// The display: what the host says about it, and what the engine asks of the host.
struct Screen {
    static Screen& Get() { return EngineLocal<Screen>(); }

    /// Pixels along each edge that a notch or a system bar covers.
    struct Insets {
        int left = 0, bottom = 0, right = 0, top = 0;
    };

    /// Which ways the picture may follow the device while no orientation is requested.
    struct Rotations {
        bool portrait = true, portraitUpsideDown = true, landscapeLeft = true, landscapeRight = true;
    };

    // Set by the host.
    Vec2Int size{540, 960};
    float dpi = 200;
    int refreshRate = 60;
    Insets insets;
    bool resizable = false;  ///< A desktop window, which may turn by being resized; a phone keeps its orientation.

    // Set by the engine, for the host to follow.
    std::optional<ScreenOrientation> requestedOrientation;  ///< The host turns the screen and gives the new size.
    Rotations allowedRotations;
    int targetFrameRate = 0;  ///< 0 or less means the refresh rate.
    int vSyncCount = 1;       ///< Refreshes per frame. Above 0 it overrides the target frame rate.

    /// Raised with true when the application leaves the foreground, and with false when it returns.
    Event<bool> pauseChanged;

    /// How the screen lies now: a request shows here once the size agrees with it.
    ScreenOrientation Orientation() const;

    /// The part that nothing covers, in pixels from the bottom left.
    Rect SafeArea() const;

    /// The seconds from one frame to the next that the settings ask for.
    double FrameInterval() const;

    void SetPaused(bool isPaused);

private:
    bool isPaused_ = false;
};

}  // namespace platform
