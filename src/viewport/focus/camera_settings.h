#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/prelude.h"
#include "platform/input/input.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

// How the focus camera controller navigates. Each record keeps its values within their ranges: a setter stores the
// value clamped as its comment says. Sensitivities are factors on what the device reports; smooth values are decay
// rates per second.

enum class CameraDragMode { Standard, Smooth };
enum class CameraZoomMode { Standard, Smooth };
enum class CameraFocusMode { Instant, Constant, Smooth };
enum class CameraRotationSwitchMode { Constant, Smooth, Instant };
enum class CameraRotationSwitchType { InPlace, AroundFocusPoint };
enum class CameraProjectionSwitchMode { Transition, Instant };

class CameraSettings {
public:
    bool CanProcessInput() const { return _canProcessInput; }
    void SetCanProcessInput(bool value) { _canProcessInput = value; }

private:
    bool _canProcessInput = true;
};

class CameraMoveSettings {
public:
    static constexpr float _minMoveSpeed = 0.1f;

    float MoveSpeed() const { return _moveSpeed; }
    void SetMoveSpeed(float value) { _moveSpeed = std::max(value, _minMoveSpeed); }
    float AccelerationRate() const { return _accelerationRate; }
    void SetAccelerationRate(float value) { _accelerationRate = std::max(value, 0.0f); }

private:
    float _moveSpeed = 6;  ///< Units per second.
    float _accelerationRate = 15;
};

/// One way of dragging the camera (panning, orbiting, looking around): how far a drag moves it at once (`Standard`)
/// or eased (`Smooth`), how quickly the eased motion catches up, which axes it inverts, and whether it is on.
/// Sensitivities and the catching-up rate are at least 0.001.
class CameraDragSettings {
public:
    CameraDragMode Mode() const { return _mode; }
    void SetMode(CameraDragMode value) { _mode = value; }
    float StandardSensitivity() const { return _standardSensitivity; }
    void SetStandardSensitivity(float value) { _standardSensitivity = std::max(value, 0.001f); }
    float SmoothSensitivity() const { return _smoothSensitivity; }
    void SetSmoothSensitivity(float value) { _smoothSensitivity = std::max(value, 0.001f); }
    float SmoothValue() const { return _smoothValue; }
    void SetSmoothValue(float value) { _smoothValue = std::max(value, 0.001f); }
    bool InvertX() const { return _invertX; }
    void SetInvertX(bool value) { _invertX = value; }
    bool InvertY() const { return _invertY; }
    void SetInvertY(bool value) { _invertY = value; }
    bool IsEnabled() const { return _isEnabled; }
    void SetIsEnabled(bool value) { _isEnabled = value; }

    /// The sensitivity of the mode in use.
    float Sensitivity() const { return _mode == CameraDragMode::Standard ? _standardSensitivity : _smoothSensitivity; }

protected:
    CameraDragSettings(float standardSensitivity, float smoothSensitivity, float smoothValue)
        : _standardSensitivity(standardSensitivity), _smoothSensitivity(smoothSensitivity), _smoothValue(smoothValue) {}

private:
    CameraDragMode _mode = CameraDragMode::Standard;
    float _standardSensitivity, _smoothSensitivity, _smoothValue;
    bool _invertX = false, _invertY = false;
    bool _isEnabled = true;
};

class CameraPanSettings : public CameraDragSettings {
public:
    CameraPanSettings() : CameraDragSettings(1, 0.7f, 4) {}
};

class CameraLookAroundSettings : public CameraDragSettings {
public:
    CameraLookAroundSettings() : CameraDragSettings(5, 5, 4) {}
};

class CameraOrbitSettings : public CameraDragSettings {
public:
    CameraOrbitSettings() : CameraDragSettings(5, 5, 8) {}
};

class CameraZoomSettings {
public:
    CameraZoomMode ZoomMode() const { return _zoomMode; }
    void SetZoomMode(CameraZoomMode value) { _zoomMode = value; }
    float OrthoStandardZoomSensitivity() const { return _orthoStandardZoomSensitivity; }
    void SetOrthoStandardZoomSensitivity(float value) { _orthoStandardZoomSensitivity = std::max(value, 0.001f); }
    float PerspStandardZoomSensitivity() const { return _perspStandardZoomSensitivity; }
    void SetPerspStandardZoomSensitivity(float value) { _perspStandardZoomSensitivity = std::max(value, 0.001f); }
    float OrthoSmoothZoomSensitivity() const { return _orthoSmoothZoomSensitivity; }
    void SetOrthoSmoothZoomSensitivity(float value) { _orthoSmoothZoomSensitivity = std::max(value, 0.001f); }
    float PerspSmoothZoomSensitivity() const { return _perspSmoothZoomSensitivity; }
    void SetPerspSmoothZoomSensitivity(float value) { _perspSmoothZoomSensitivity = std::max(value, 0.001f); }
    float OrthoZoomSmoothValue() const { return _orthoZoomSmoothValue; }
    void SetOrthoZoomSmoothValue(float value) { _orthoZoomSmoothValue = std::max(value, 0.001f); }
    float PerspZoomSmoothValue() const { return _perspZoomSmoothValue; }
    void SetPerspZoomSmoothValue(float value) { _perspZoomSmoothValue = std::max(value, 0.001f); }
    bool InvertZoomAxis() const { return _invertZoomAxis; }
    void SetInvertZoomAxis(bool value) { _invertZoomAxis = value; }
    bool IsZoomEnabled() const { return _isZoomEnabled; }
    void SetIsZoomEnabled(bool value) { _isZoomEnabled = value; }

    /// For the camera's projection and the mode in use.
    float GetZoomSensitivity(const Camera& camera) const;
    float GetZoomSmoothValue(const Camera& camera) const;

private:
    CameraZoomMode _zoomMode = CameraZoomMode::Standard;
    float _orthoStandardZoomSensitivity = 10, _perspStandardZoomSensitivity = 10;
    float _orthoSmoothZoomSensitivity = 5, _perspSmoothZoomSensitivity = 5;
    float _orthoZoomSmoothValue = 5, _perspZoomSmoothValue = 5;
    bool _invertZoomAxis = false;
    bool _isZoomEnabled = true;
};

class CameraFocusSettings {
public:
    CameraFocusMode FocusMode() const { return _focusMode; }
    void SetFocusMode(CameraFocusMode value) { _focusMode = value; }
    float ConstantSpeed() const { return _constantSpeed; }
    void SetConstantSpeed(float value) { _constantSpeed = std::max(value, 0.0001f); }
    float SmoothTime() const { return _smoothTime; }
    void SetSmoothTime(float value) { _smoothTime = std::max(value, 0.0001f); }
    float FocusDistanceAdd() const { return _focusDistanceAdd; }
    void SetFocusDistanceAdd(float value) { _focusDistanceAdd = std::max(value, 0.0001f); }

private:
    CameraFocusMode _focusMode = CameraFocusMode::Smooth;
    float _constantSpeed = 10;  ///< Units per second.
    float _smoothTime = 1.5f;   ///< Seconds.
    float _focusDistanceAdd = 1.2f;
};

class CameraRotationSwitchSettings {
public:
    static constexpr float _minConstantDuration = 0.1f;

    CameraRotationSwitchMode SwitchMode() const { return _switchMode; }
    void SetSwitchMode(CameraRotationSwitchMode value) { _switchMode = value; }
    CameraRotationSwitchType SwitchType() const { return _switchType; }
    void SetSwitchType(CameraRotationSwitchType value) { _switchType = value; }
    float ConstantSwitchDurationInSeconds() const { return _constantSwitchDurationInSeconds; }
    void SetConstantSwitchDurationInSeconds(float value) {
        _constantSwitchDurationInSeconds = std::max(value, _minConstantDuration);
    }
    float SmoothValue() const { return _smoothValue; }
    void SetSmoothValue(float value) { _smoothValue = std::max(value, 0.001f); }

private:
    CameraRotationSwitchMode _switchMode = CameraRotationSwitchMode::Smooth;
    CameraRotationSwitchType _switchType = CameraRotationSwitchType::InPlace;
    float _constantSwitchDurationInSeconds = 0.3f;
    float _smoothValue = 8;
};

class CameraProjectionSwitchSettings {
public:
    CameraProjectionSwitchMode SwitchMode() const { return _switchMode; }
    void SetSwitchMode(CameraProjectionSwitchMode value) { _switchMode = value; }
    float TransitionDurationInSeconds() const { return _transitionDurationInSeconds; }
    void SetTransitionDurationInSeconds(float value) { _transitionDurationInSeconds = std::max(value, 0.01f); }

private:
    CameraProjectionSwitchMode _switchMode = CameraProjectionSwitchMode::Transition;
    float _transitionDurationInSeconds = 0.23f;
};

/// A key with modifiers and mouse buttons that together make one navigation command.
struct CameraKeyBinding {
    enum class Modifier { LeftCtrl, LeftCmd, LeftAlt, LeftShift };

    std::string name;
    bool isEnabled = true;
    std::optional<platform::Key> key;
    std::vector<Modifier> modifiers;
    std::vector<platform::MouseButton> mouseButtons;
    bool isStrictModifierCheck = false;  ///< No other modifier may be held.
    bool isStrictMouseCheck = false;     ///< No other mouse button may be held.

    /// Enabled, and everything that it names is held now.
    bool IsActive() const;
};

/// The controller's key bindings, all enabled; the key moves need the right mouse button held.
struct CameraHotkeys {
    using enum platform::MouseButton;
    using Key = platform::Key;

    CameraKeyBinding _moveForward{"Move forward", true, Key::W, {}, {Right}};
    CameraKeyBinding _moveBack{"Move back", true, Key::S, {}, {Right}};
    CameraKeyBinding _strafeLeft{"Strafe left", true, Key::A, {}, {Right}};
    CameraKeyBinding _strafeRight{"Strafe right", true, Key::D, {}, {Right}};
    CameraKeyBinding _moveUp{"Move up", true, Key::E, {}, {Right}};
    CameraKeyBinding _moveDown{"Move down", true, Key::Q, {}, {Right}};
    CameraKeyBinding _pan{"Pan", true, std::nullopt, {}, {Middle}};
    CameraKeyBinding _lookAround{"Look around", true, std::nullopt, {}, {Right}};
    CameraKeyBinding _orbit{"Orbit", true, std::nullopt, {CameraKeyBinding::Modifier::LeftAlt}, {Right}};
};

/// The answer of the handlers that decide whether the camera may take input: it holds only with a yes and no no.
class PermissionAnswer {
public:
    void Yes() { yes_ = true; }
    void No() { no_ = true; }
    bool HasPermission() const { return yes_ && !no_; }

private:
    bool yes_ = false, no_ = false;
};

}  // namespace Kuvo3
