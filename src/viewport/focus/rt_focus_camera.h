#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/prelude.h"
#include "platform/runtime/routine.h"
#include "viewport/focus/camera_focus.h"
#include "viewport/focus/camera_prj_switch_transition.h"
#include "viewport/focus/camera_settings.h"

namespace platform {
class Camera;
class GestureRecognizer;
}  // namespace platform

namespace Kuvo3 {

/// The camera controller of the editing toolkit. It moves the camera that renders the view and keeps a focus point
/// on that camera's forward axis, `_focusPointOffset` in front of it. About that point it pans, orbits, looks around
/// and zooms, each either at once or easing out over the following frames, flies with keys, and runs three timed
/// changes: a projection switch, a rotation switch and a focus on a box. While one of those runs, it takes no input.
///
/// There is one in the scene. The toolkit's root calls `Update_SystemCall` once per frame; the toolkit's gizmos read
/// `TargetCamera`, and its orientation gizmo asks for the switches.
class RTFocusCamera final : public Component {
public:
    enum class MoveDirection { Left, Right, Up, Down, Forward, Backwards };
    using PrjSwitchEvent = Event<CameraPrjSwitchTransition::Type>;

    /// The one in the scene; empty when there is none.
    static Ref<RTFocusCamera> Get();

    PrjSwitchEvent PrjSwitchTransitionBegin, PrjSwitchTransitionUpdate, PrjSwitchTransitionEnd;
    /// Handlers that may refuse camera input, and the scroll wheel. A handler that answers neither refuses.
    Event<PermissionAnswer&> CanProcessInput, CanUseScrollWheel;

    bool isOrbit = true;          ///< The look gesture orbits the focus point, or else looks around in place.
    bool hasMouseDevice = false;  ///< The toolkit's pointer is a mouse with keys, rather than a touch screen.

    /// The camera that renders the view in the current view mode; empty before the view exists.
    Ref<Camera> TargetCamera() const;
    /// Binds the controller to another camera, keeping the focus distance. Refused during a timed change.
    void SetTargetCamera(Ref<Camera> camera);

    Vec3 WorldPosition() const;
    /// Moves the camera; the focus distance becomes the new position's distance from the old focus point.
    void SetWorldPosition(Vec3 position);
    Quat WorldRotation() const;
    void SetWorldRotation(Quat rotation);
    Vec3 Right() const;
    Vec3 Up() const;
    Vec3 Look() const;

    Vec3 GetFocusPoint() const;
    /// Keeps the point's distance as the focus distance; the camera does not turn.
    void SetFocusPoint(Vec3 point);
    /// Gives an orthographic view the height that a perspective one has at the focus distance.
    void AdjustOrthoSizeForFocusPt();
    void SetFieldOfView(float degrees);
    float FocusPointOffset() const { return _focusPointOffset; }

    void SetObjectVisibilityDirty() { _isObjectVisibilityDirty = true; }
    /// Replaces the list's contents by the objects whose bounds the view volume touches.
    void GetVisibleObjects(std::vector<Ref<SceneObject>>& list);
    /// Whether the pointer lies within the target camera's picture.
    bool IsViewportHoveredByDevice() const;

    bool IsMovingForward() const { return Moving(MoveDirection::Forward); }
    bool IsMovingBackwards() const { return Moving(MoveDirection::Backwards); }
    bool IsMovingLeft() const { return Moving(MoveDirection::Left); }
    bool IsMovingRight() const { return Moving(MoveDirection::Right); }
    bool IsMovingUp() const { return Moving(MoveDirection::Up); }
    bool IsMovingDown() const { return Moving(MoveDirection::Down); }

    CameraSettings& Settings() { return _settings; }
    CameraMoveSettings& MoveSettings() { return _moveSettings; }
    CameraPanSettings& PanSettings() { return _panSettings; }
    CameraLookAroundSettings& LookAroundSettings() { return _lookAroundSettings; }
    CameraOrbitSettings& OrbitSettings() { return _orbitSettings; }
    CameraZoomSettings& ZoomSettings() { return _zoomSettings; }
    CameraFocusSettings& FocusSettings() { return _focusSettings; }
    CameraRotationSwitchSettings& RotationSwitchSettings() { return _rotationSwitchSettings; }
    CameraProjectionSwitchSettings& ProjectionSwitchSettings() { return _projectionSwitchSettings; }
    CameraHotkeys& Hotkeys() { return _hotkeys; }

    // ---- The timed changes

    bool IsDoingFocus() const { return _isDoingFocus; }
    bool IsDoingRotationSwitch() const { return _isDoingRotationSwitch; }
    bool IsDoingProjectionSwitch() const { return _prjSwitchTranstion.IsActive(); }
    CameraPrjSwitchTransition::Type PrjSwitchTransitionType() const { return _prjSwitchTranstion.TransitionType(); }
    float PrjSwitchProgress() const { return _prjSwitchTranstion.Progress(); }
    float PrjSwitchDurationInSeconds() const { return _projectionSwitchSettings.TransitionDurationInSeconds(); }

    /// Between perspective and orthographic, at once or through a dolly that keeps the focus point framed. A second
    /// request during the transition reverses it.
    void PerformProjectionSwitch();
    void PerformInstantProjectionSwitch();
    /// Turns the camera to the rotation, in place or about the focus point. Refused during a projection switch.
    void PerformRotationSwitch(Quat targetRotation);
    /// Slides the camera along its forward line until the box around the objects fills the view. Refused during
    /// another timed change, and for objects that have no bounds.
    void Focus(std::span<const Ref<SceneObject>> objects);
    void Focus(const CameraFocus::Box& box);

    /// Stop the smooth navigation or rotation switch, and the focus, where they stand.
    void StopCamTransform();
    void StopFocus();

    // ---- Input

    /// The frame's step: mouse and keys, when allowed, and the visible-object cache.
    void Update_SystemCall();
    /// Gesture handlers for a pinch, a pan and a look drag; each acts only while its gesture is under way.
    void HandleZoom(const GestureRecognizer& gesture);
    void HandleParallex(const GestureRecognizer& gesture);
    void HandleLook(const GestureRecognizer& gesture);

    void Zoom(float amount);
    void Pan(Vec2 amount);
    void Orbit(float degreesLocalX, float degreesWorldY);
    void LookAround(float degreesLocalX, float degreesWorldY);

    /// How large one pixel is at the last focus point, in world units; the forward form measures the distance along
    /// the camera's axis.
    float SphericalScaleFactor() const;
    float ForwardScaleFactor() const;

    Vec2 CalculatePanAmount(float dx, float dy) const;
    /// (degrees about the local x axis, degrees about the world y axis).
    Vec2 CalculateOrbitRotation(float dx, float dy) const;
    Vec2 CalculateLookAroundRotation(float dx, float dy) const;
    float CalculateScrollZoomAmount(float scroll) const;

    bool CanCameraProcessInput();
    bool CanUseMouseScrollWheel();

private:
    void OnCreate() override;
    void OnStart() override;

    bool Moving(MoveDirection direction) const { return _moveDirFlags.at(static_cast<int>(direction)); }
    void HandleMouseAndKeyboardInput();
    void PanBy(float dx, float dy);
    void OrbitBy(float dx, float dy);
    void LookAroundBy(float dx, float dy);
    void ScrollZoom(float scroll);
    void TakeSnapshot();
    float ScaleFactor(bool alongForward) const;

    Routine DoSmoothPan(float dx, float dy);
    Routine DoSmoothOrbit(float dx, float dy);
    Routine DoSmoothLookAround(float dx, float dy);
    Routine DoSmoothZoom(float scroll);
    Routine DoConstantRotationSwitch(Quat target);
    Routine DoSmoothRotationSwitch(Quat target);
    Routine DoConstantFocus(CameraFocus::Data data);
    Routine DoSmoothFocus(CameraFocus::Data data);
    void FinishFocus(const CameraFocus::Data& data, float orthoSize);
    void PlaceAroundFocusPoint(Vec3 focusPoint);

    Ref<Camera> _targetCamera;
    Ref<Transform> _targetTransform;
    float _fieldOfView = 0;
    Pose _worldTransformSnapshot;
    Vec3 _worldScaleSnapshot;
    CameraPrjSwitchTransition _prjSwitchTranstion;
    bool _isDoingFocus = false;
    RoutineHandle _focusCrtn;
    bool _isDoingRotationSwitch = false;
    RoutineHandle _genricCamTransformCrtn;
    bool _isObjectVisibilityDirty = true;
    std::vector<Ref<SceneObject>> _visibleObjects;
    float _focusPointOffset = 5;
    Vec3 _lastFocusPoint;
    std::array<bool, 6> _moveDirFlags{};
    float _currentAcceleration = 0;

    CameraSettings _settings;
    CameraMoveSettings _moveSettings;
    CameraPanSettings _panSettings;
    CameraLookAroundSettings _lookAroundSettings;
    CameraOrbitSettings _orbitSettings;
    CameraZoomSettings _zoomSettings;
    CameraFocusSettings _focusSettings;
    CameraRotationSwitchSettings _rotationSwitchSettings;
    CameraProjectionSwitchSettings _projectionSwitchSettings;
    CameraHotkeys _hotkeys;
};

/// The angle between two rotations in degrees, 0 when they all but agree.
float RotationAngle(Quat a, Quat b);

}  // namespace Kuvo3
