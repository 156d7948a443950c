/*
 * Chooses zoom factors to suit a camera's projection and tells whether a key binding is held down
 * at this moment. Neither part keeps a result between calls: the zoom getters read the camera's
 * projection as it is now, and the binding test polls the live keys and buttons.
 */
#include "viewport/focus/camera_settings.h"

#include "common/tools/command_keys.h"
#include "platform/rendering/camera.h"

namespace Kuvo3 {
namespace {

// Indexed by the value of CameraKeyBinding::Modifier, so both must keep the same order: LeftAlt is
// 2 in each.
constexpr platform::Key kModifierKeys[] = {platform::Key::LeftControl, platform::Key::LeftCommand,
                                           platform::Key::LeftAlt, platform::Key::LeftShift};
constexpr platform::MouseButton kMouseButtons[] = {platform::MouseButton::Left, platform::MouseButton::Right,
                                                   platform::MouseButton::Middle};

}  // namespace

float CameraZoomSettings::GetZoomSensitivity(const Camera& camera) const {
    switch (_zoomMode) {
        case CameraZoomMode::Standard:
            return camera.orthographic ? _orthoStandardZoomSensitivity : _perspStandardZoomSensitivity;
        case CameraZoomMode::Smooth:
            return camera.orthographic ? _orthoSmoothZoomSensitivity : _perspSmoothZoomSensitivity;
    }
    return 0;
}

float CameraZoomSettings::GetZoomSmoothValue(const Camera& camera) const {
    return camera.orthographic ? _orthoZoomSmoothValue : _perspZoomSmoothValue;
}

bool CameraKeyBinding::IsActive() const {
    using namespace platform;
    // A binding without a key, such as a plain mouse drag, passes here and rests on its modifiers
    // and buttons.
    if (!isEnabled || (key && !CommandKeys::IsHeld(*key))) return false;
    for (int i = 0; i < 4; ++i) {
        const bool required = std::ranges::find(modifiers, static_cast<Modifier>(i)) != modifiers.end();
        const bool held = CommandKeys::IsHeld(kModifierKeys[i]);
        if (required && !held) return false;
        // An extra modifier is tolerated unless the binding is strict, so one input can satisfy
        // two bindings at once.
        if (!required && held && isStrictModifierCheck) return false;
    }
    for (const MouseButton button : kMouseButtons) {
        const bool required = std::ranges::find(mouseButtons, button) != mouseButtons.end();
        const bool held = Input::IsHeld(button);
        if (required && !held) return false;
        if (!required && held && isStrictMouseCheck) return false;
    }
    return true;
}

}  // namespace Kuvo3
