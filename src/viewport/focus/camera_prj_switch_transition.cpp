/*
 * Switches a camera between perspective and orthographic by narrowing or widening its field of
 * view while it moves to keep the focus point's frame height. The setters take effect only while
 * no transition is active, so a run keeps its inputs. Begin() starts Transition() as a routine on
 * the host component, or turns a running one back. The routine raises the begin, update and end
 * events and puts the camera back where it started.
 */
#include "viewport/focus/camera_prj_switch_transition.h"

#include <cmath>

#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"

namespace Kuvo3 {

void CameraPrjSwitchTransition::SetTargetMono(Ref<Component> host) {
    if (!IsActive() && host) _targetMono = host;
}

void CameraPrjSwitchTransition::SetTargetCamera(Ref<Camera> camera) {
    if (!IsActive() && camera) _targetCamera = camera;
}

void CameraPrjSwitchTransition::SetCamFieldOfView(float degrees) {
    if (!IsActive()) _camFieldOfView = std::abs(degrees);
}

void CameraPrjSwitchTransition::SetCamFocusPoint(Vec3 point) {
    if (!IsActive()) _camFocusPoint = point;
}

void CameraPrjSwitchTransition::SetDurationInSeconds(float seconds) {
    // The floor keeps 1 / _durationInSeconds finite in Transition(): 0 becomes 0.01, and -2
    // becomes 2.
    if (!IsActive()) _durationInSeconds = std::max(std::abs(seconds), 0.01f);
}

void CameraPrjSwitchTransition::Begin() {
    if (!_targetMono || !_targetCamera) return;
    if (IsActive()) {
        _transitionCrtn.Stop();
        _transitionCrtn = {};
        // Transition() saves the current position as the one to restore. Without this step the new
        // run would save a point in the middle of the dolly.
        _targetCamera->GetTransform().SetPosition(_camRestorePosition);
    }
    _transitionCrtn = _targetMono->StartRoutine(Transition());
}

Routine CameraPrjSwitchTransition::Transition() {
    Camera& camera = *_targetCamera;
    Transform& transform = camera.GetTransform();
    const float frustumHeight = 2 * camera.orthographicSize;
    // The angle at which the frustum has the orthographic height at the far plane: size 5 and far
    // plane 1000 give about 0.57 degrees.
    const float orthoFov = ToDegrees(2 * std::atan(camera.orthographicSize / camera.farPlane));

    float start = 0, target = 0;
    Type type = Type::None;
    // An interrupted run has already set orthographic to false, so its type decides first, and the
    // new run heads back from the present field of view.
    if (_transitionType == Type::ToPerspective) {
        std::tie(start, target, type) = std::tuple(camera.fieldOfView, orthoFov, Type::ToOrtho);
    } else if (_transitionType == Type::ToOrtho) {
        std::tie(start, target, type) = std::tuple(camera.fieldOfView, _camFieldOfView, Type::ToPerspective);
    } else if (camera.orthographic) {
        std::tie(start, target, type) = std::tuple(orthoFov, _camFieldOfView, Type::ToPerspective);
    } else {
        std::tie(start, target, type) = std::tuple(_camFieldOfView, orthoFov, Type::ToOrtho);
    }
    _transitionType = type;
    _progress = 0;
    TransitionBegin.Raise(type);

    const float rate = 1 / _durationInSeconds;
    const float speed = rate * (target - start);  // Degrees per second.
    camera.orthographic = false;
    camera.fieldOfView = start;
    _camRestorePosition = transform.Position();

    while (_progress < 1) {
        const float dt = Clock::DeltaTime();
        camera.fieldOfView += speed * dt;
        // A dolly zoom: the frustum keeps its height at the focus point.
        const float distance = frustumHeight * 0.5f / std::tan(ToRadians(camera.fieldOfView) / 2);
        transform.SetPosition(_camFocusPoint - transform.Forward() * distance);
        _progress = std::min(_progress + dt * rate, 1.0f);

        const bool reached = (speed < 0 && camera.fieldOfView <= target) || (speed > 0 && camera.fieldOfView >= target);
        // Time may run out a hair before the field of view gets there, or the two may be equal: the camera still
        // lands in its final state instead of staying mid-dolly.
        if (reached || _progress >= 1) {
            _progress = 1;
            camera.fieldOfView = target;
            if (type == Type::ToOrtho) camera.orthographic = true;
            transform.SetPosition(_camRestorePosition);
            // After a switch to orthographic this swaps the tiny angle for the normal one; towards
            // perspective the target is already this value.
            camera.fieldOfView = _camFieldOfView;
        }
        TransitionUpdate.Raise(type);
        // The final state also gets an update and one more frame before TransitionEnd.
        co_await NextFrame();
    }
    TransitionEnd.Raise(type);
    _transitionCrtn = {};
    // With the type cleared, the next run goes by camera.orthographic again.
    _transitionType = Type::None;
    _progress = 0;
}

}  // namespace Kuvo3
