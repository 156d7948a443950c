// The timed changes of the focus camera: projection switch, rotation switch and focus on a box.

#include <cmath>

#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "viewport/focus/rt_focus_camera.h"

namespace Kuvo3 {
namespace {

// Both rotation loops stop once the remaining angle is below this many degrees, then set the exact
// target, so the leftover never stays in the camera.
constexpr float kArrivedDegrees = 0.0001f;

}  // namespace

// Ends any smooth navigation and focus first, since they would go on writing to the camera that
// the transition works on. The camera, field of view, focus point and duration must all be handed
// over before `Begin`.
void RTFocusCamera::PerformProjectionSwitch() {
    StopCamTransform();
    StopFocus();
    if (_projectionSwitchSettings.SwitchMode() == CameraProjectionSwitchMode::Instant) {
        return PerformInstantProjectionSwitch();
    }
    _prjSwitchTranstion.SetTargetCamera(_targetCamera);
    _prjSwitchTranstion.SetCamFieldOfView(_fieldOfView);
    if (_targetTransform) _prjSwitchTranstion.SetCamFocusPoint(GetFocusPoint());
    _prjSwitchTranstion.SetDurationInSeconds(_projectionSwitchSettings.TransitionDurationInSeconds());
    _prjSwitchTranstion.Begin();
}

void RTFocusCamera::PerformInstantProjectionSwitch() {
    if (const Ref<Camera> view = TargetCamera()) view->orthographic = !view->orthographic;
}

// ---- Rotation switch

void RTFocusCamera::PerformRotationSwitch(Quat targetRotation) {
    if (IsDoingProjectionSwitch() || !_targetTransform) return;
    StopCamTransform();
    StopFocus();
    switch (_rotationSwitchSettings.SwitchMode()) {
        case CameraRotationSwitchMode::Instant: {
            // Read before the turn, because the focus point lies on the forward axis and would
            // swing away with it. With a focus point at (0, 0, 5) and an offset of 5, turning to
            // look along (1, 0, 0) puts the camera at (-5, 0, 5).
            const Vec3 focus = GetFocusPoint();
            _targetTransform->SetRotation(targetRotation);
            if (_rotationSwitchSettings.SwitchType() == CameraRotationSwitchType::AroundFocusPoint) {
                PlaceAroundFocusPoint(focus);
            }
            return;
        }
        case CameraRotationSwitchMode::Constant:
            _genricCamTransformCrtn = StartRoutine(DoConstantRotationSwitch(targetRotation));
            return;
        case CameraRotationSwitchMode::Smooth:
            _genricCamTransformCrtn = StartRoutine(DoSmoothRotationSwitch(targetRotation));
            return;
    }
}

// Relies on the new rotation being set already, as `Look()` reads the present one. The focus
// distance stays as it was.
void RTFocusCamera::PlaceAroundFocusPoint(Vec3 focusPoint) {
    _targetTransform->SetPosition(focusPoint - Look() * _focusPointOffset);
}

// Always blends from the rotation at the start, so the turn has an even speed: with a duration of
// 0.5 s and frames of 0.1 s, t runs 0, 0.2, 0.4 and so on. The clamp keeps a long last frame from
// turning past the target.
Routine RTFocusCamera::DoConstantRotationSwitch(Quat target) {
    const Quat source = WorldRotation();
    float elapsed = 0;
    _isDoingRotationSwitch = true;
    const bool aroundFocus = _rotationSwitchSettings.SwitchType() == CameraRotationSwitchType::AroundFocusPoint;
    const Vec3 focus = GetFocusPoint();
    while (true) {
        const float t = Clamp01(elapsed / _rotationSwitchSettings.ConstantSwitchDurationInSeconds());
        _targetTransform->SetRotation(Slerp(source, target, t));
        if (aroundFocus) PlaceAroundFocusPoint(focus);
        elapsed += Clock::DeltaTime();
        if (RotationAngle(WorldRotation(), target) < kArrivedDegrees) break;
        co_await NextFrame();
    }
    _targetTransform->SetRotation(target);
    if (aroundFocus) PlaceAroundFocusPoint(focus);
    _isDoingRotationSwitch = false;
}

// Blends from the present rotation each frame, so the same share of what remains is covered: a
// smooth value of 10 at 0.02 s gives t = 0.2, and 90 degrees left become 72, then 57.6. Such an
// approach only creeps towards the target, hence the arrival threshold.
Routine RTFocusCamera::DoSmoothRotationSwitch(Quat target) {
    _isDoingRotationSwitch = true;
    const bool aroundFocus = _rotationSwitchSettings.SwitchType() == CameraRotationSwitchType::AroundFocusPoint;
    const Vec3 focus = GetFocusPoint();
    while (true) {
        const float t = std::min(Clock::DeltaTime() * _rotationSwitchSettings.SmoothValue(), 1.0f);
        _targetTransform->SetRotation(Slerp(WorldRotation(), target, t));
        if (aroundFocus) PlaceAroundFocusPoint(focus);
        if (RotationAngle(WorldRotation(), target) < kArrivedDegrees) break;
        co_await NextFrame();
    }
    _targetTransform->SetRotation(target);
    if (aroundFocus) PlaceAroundFocusPoint(focus);
    _isDoingRotationSwitch = false;
}

// ---- Focus

void RTFocusCamera::Focus(std::span<const Ref<SceneObject>> objects) {
    CameraFocus::Box box;
    Bounds joint;
    for (const Ref<SceneObject>& object : objects) {
        if (!object) continue;
        for (const Ref<Renderer>& renderer : object->GetComponentsInChildren<Renderer>()) {
            Bounds bounds = renderer->WorldBounds();
            // Bounds without any size still count through their centre, widened to 0.01 per side
            // so that the box has an extent.
            if (LengthSquared(bounds.Size()) == 0) bounds = Bounds::FromCenter(bounds.Center(), kOne * 0.01f);
            // The first bounds replace the default ones instead of being merged with them, so the
            // default value never stretches the box. `isValid` doubles as the mark that a first
            // one was found.
            box.isValid ? joint.Encapsulate(bounds) : void(joint = bounds);
            box.isValid = true;
        }
    }
    if (!box.isValid) return;
    box.center = joint.Center();
    box.size = joint.Size();
    Focus(box);
}

void RTFocusCamera::Focus(const CameraFocus::Box& box) {
    if (_isDoingFocus || IsDoingProjectionSwitch() || _isDoingRotationSwitch || !box.isValid) return;
    const Ref<Camera> view = TargetCamera();
    if (!view || !_targetTransform) return;
    // Comes after all the refusals, so a refused request leaves a smooth navigation running, and
    // before the calculation, which reads the camera where it came to rest.
    StopCamTransform();
    const CameraFocus::Data data = CameraFocus::CalculateFocusData(*view, box, _focusSettings);
    switch (_focusSettings.FocusMode()) {
        case CameraFocusMode::Instant:
            _targetTransform->SetPosition(data._cameraWorldPosition);
            // The camera must already stand at its goal, since the focus distance is measured from
            // it. The orthographic size follows last because it depends on that distance.
            SetFocusPoint(data._focusPoint);
            _lastFocusPoint = data._focusPoint;
            AdjustOrthoSizeForFocusPt();
            return;
        case CameraFocusMode::Constant: _focusCrtn = StartRoutine(DoConstantFocus(data)); return;
        case CameraFocusMode::Smooth: _focusCrtn = StartRoutine(DoSmoothFocus(data)); return;
    }
}

Routine RTFocusCamera::DoConstantFocus(CameraFocus::Data data) {
    // Half the height that a perspective view has at the focus distance: 10 units away at 60
    // degrees gives 10 * tan(30°), about 5.77.
    const float size = data._focusPointOffset * std::tan(ToRadians(TargetCamera()->fieldOfView) / 2);
    const Vec3 start = WorldPosition(), goal = data._cameraWorldPosition;
    const float total = Distance(start, goal);
    // When start and goal coincide the direction is zero, which makes the dot product below
    // zero-valued and ends the loop on its first pass.
    const Vec3 direction = total > 0.00001f ? (goal - start) / total : Vec3{};
    const float initialSize = _targetCamera->orthographicSize;
    _isDoingFocus = true;
    while (true) {
        _targetTransform->SetPosition(WorldPosition() +
                                      direction * _focusSettings.ConstantSpeed() * Clock::DeltaTime());
        const float remaining = Distance(WorldPosition(), goal);
        // The size follows the share of the path covered: with 4 of 10 units left, done is 0.6,
        // and a size going from 2 to 5 stands at 3.8.
        const float done = total > 0 ? Clamp01(1 - remaining / total) : 1;
        _targetCamera->orthographicSize = initialSize + (size - initialSize) * done;
        // Fixed steps rarely land on the goal, so the test is whether it has been reached or
        // passed, not whether the positions are equal.
        if (Dot(direction, goal - WorldPosition()) <= 0) break;
        co_await NextFrame();
    }
    FinishFocus(data, size);
}

Routine RTFocusCamera::DoSmoothFocus(CameraFocus::Data data) {
    const float size = data._focusPointOffset * std::tan(ToRadians(TargetCamera()->fieldOfView) / 2);
    const Vec3 goal = data._cameraWorldPosition;
    const float total = Distance(WorldPosition(), goal);
    const Vec3 direction = total > 0.00001f ? (goal - WorldPosition()) / total : Vec3{};
    float elapsed = 0;
    _isDoingFocus = true;
    while (true) {
        // The growing t applies to what is left, not to the whole path: with a smooth time of 1 s
        // and frames of 0.1 s, the remaining share goes 1, 0.9, 0.72, 0.504.
        const float t = Clamp01(elapsed / _focusSettings.SmoothTime());
        _targetTransform->SetPosition(WorldPosition() + (goal - WorldPosition()) * t);
        _targetCamera->orthographicSize += (size - _targetCamera->orthographicSize) * t;
        elapsed += Clock::DeltaTime();
        if (Dot(direction, goal - WorldPosition()) <= 0) break;
        co_await NextFrame();
    }
    FinishFocus(data, size);
}

// Removes the overshoot or remainder of the last step. The position is set before the focus point,
// whose distance is measured from the camera, and clearing the flag lets the next focus begin.
void RTFocusCamera::FinishFocus(const CameraFocus::Data& data, float orthoSize) {
    _targetTransform->SetPosition(data._cameraWorldPosition);
    _targetCamera->orthographicSize = orthoSize;
    SetFocusPoint(data._focusPoint);
    _isDoingFocus = false;
    _lastFocusPoint = data._focusPoint;
}

}  // namespace Kuvo3
