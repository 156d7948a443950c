/*
 * Answers questions about the display from plain fields, computed afresh on each call, and
 * announces pause changes.
 */
#include "platform/device/screen.h"

namespace platform {

std::string_view ToString(ScreenOrientation orientation) {
    constexpr std::array kNames = {"Portrait", "PortraitUpsideDown", "LandscapeLeft", "LandscapeRight"};
    return At(kNames, static_cast<int>(orientation));
}

ScreenOrientation Screen::Orientation() const {
    const bool isWide = size.x >= size.y;
    if (requestedOrientation && IsLandscape(*requestedOrientation) == isWide) return *requestedOrientation;
    return isWide ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

Rect Screen::SafeArea() const {
    return {static_cast<float>(insets.left), static_cast<float>(insets.bottom),
            static_cast<float>(std::max(0, size.x - insets.left - insets.right)),
            static_cast<float>(std::max(0, size.y - insets.bottom - insets.top))};
}

double Screen::FrameInterval() const {
    // A refresh rate of 0 counts as 1, which keeps the division finite. At 60 with a `vSyncCount`
    // of 2, a frame lasts 2/60 s, whatever the target frame rate.
    const double refresh = 1.0 / std::max(refreshRate, 1);
    if (vSyncCount > 0) return vSyncCount * refresh;
    return targetFrameRate > 0 ? 1.0 / targetFrameRate : refresh;
}

void Screen::SetPaused(bool isPaused) {
    // The new state is stored before the event is raised, and repeating the current state raises
    // nothing.
    if (std::exchange(isPaused_, isPaused) != isPaused) pauseChanged.Raise(isPaused);
}

}  // namespace platform
