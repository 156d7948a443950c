#pragma once

#include "core/prelude.h"
#include "platform/runtime/routine.h"

namespace platform {
class Camera;
}  // namespace platform

namespace Kuvo3 {

/// Switches a camera between perspective and orthographic over a short time. The field of view runs to or from the
/// nearly flat one of the orthographic view while the camera dollies, so that the focus point keeps its framing; at
/// the end the camera returns to where it began, orthographic or perspective.
///
/// The settings are taken only while it is idle: a second `Begin` during a transition reverses it from where it has
/// got to.
class CameraPrjSwitchTransition {
public:
    enum class Type { None, ToOrtho, ToPerspective };
    using CameraProjectionSwitchBeginHandler = Event<Type>;
    using CameraProjectionSwitchUpdateHandler = Event<Type>;

    CameraProjectionSwitchBeginHandler TransitionBegin;  ///< Also used for the end.
    CameraProjectionSwitchUpdateHandler TransitionUpdate;
    CameraProjectionSwitchBeginHandler TransitionEnd;

    bool IsActive() const { return _transitionType != Type::None; }
    Type TransitionType() const { return _transitionType; }
    float Progress() const { return _progress; }  ///< From 0 to 1.

    /// The component that runs the transition's routine. Neither setter takes an empty value.
    void SetTargetMono(Ref<Component> host);
    void SetTargetCamera(Ref<Camera> camera);
    /// The perspective field of view to come back to; its size is taken.
    void SetCamFieldOfView(float degrees);
    void SetCamFocusPoint(Vec3 point);
    /// At least 0.01 seconds; its size is taken.
    void SetDurationInSeconds(float seconds);
    float CamFieldOfView() const { return _camFieldOfView; }
    float DurationInSeconds() const { return _durationInSeconds; }

    /// Starts a transition away from the camera's present projection, or reverses the running one. Nothing without a
    /// host or a camera.
    void Begin();

private:
    Routine Transition();

    RoutineHandle _transitionCrtn;
    Ref<Component> _targetMono;
    Ref<Camera> _targetCamera;
    float _camFieldOfView = 60;
    Vec3 _camFocusPoint;
    Vec3 _camRestorePosition;
    Type _transitionType = Type::None;
    float _durationInSeconds = 0.23f;
    float _progress = 0;
};

}  // namespace Kuvo3
