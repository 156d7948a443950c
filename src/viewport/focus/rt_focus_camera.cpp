/*
 * Moves a camera around a focus point in answer to mouse, keys and touch gestures. The focus point
 * is kept as a distance along the look direction, so code that must hold it still reads it before
 * moving the camera and measures the distance again afterwards, while a plain move carries it
 * along. Update_SystemCall is the frame's step: it turns permitted input into amounts, applies
 * them at once or through a decaying routine, then marks the visible-object cache dirty if the
 * camera has moved. The smooth drags and zooms share one routine handle, so starting one ends the
 * one before.
 */
#include "viewport/focus/rt_focus_camera.h"

#include <cmath>
#include <limits>

#include "common/tools/command_keys.h"
#include "core/world/world.h"
#include "platform/input/gestures.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "platform/runtime/clock.h"
#include "render/layers/layer_com.h"

namespace Kuvo3 {
namespace {

constexpr float kTinyAmount = 8 * std::numeric_limits<float>::denorm_min();

// With no handlers the answer is yes. Once there is one, a yes is required and a single no
// overrides it, so handlers that all stay silent refuse.
bool AskPermission(const Event<PermissionAnswer&>& handlers) {
    if (handlers.IsEmpty()) return true;
    PermissionAnswer answer;
    handlers.Raise(answer);
    return answer.HasPermission();
}

// The ended and cancelled states do not count, so the last report of a gesture moves nothing.
bool IsExecuting(const GestureRecognizer& gesture) {
    return gesture.State() == GestureState::Began || gesture.State() == GestureState::Changed;
}

}  // namespace

float RotationAngle(Quat a, Quat b) {
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap keeps
    // rounding from handing acos a number above 1.
    const float d = std::min(std::abs(Dot(a, b)), 1.0f);
    // Nearly equal rotations, less than about 0.16 degrees apart, count as equal. A dot product of
    // 0.7071 gives 2 * 45 = 90 degrees.
    return d > 0.999999f ? 0 : 2 * std::acos(d) * 57.29578f;
}

// Searches the scene on each call, inactive objects included, and gives null when there is no
// controller.
Ref<RTFocusCamera> RTFocusCamera::Get() {
    const std::vector<Ref<RTFocusCamera>> all = SceneObject::FindAll<RTFocusCamera>(Inactive::Include);
    return all.empty() ? nullptr : all.front();
}

void RTFocusCamera::OnCreate() {
    const Ref<Camera> camera = TargetCamera();
    if (!camera) return LogError("RTCamera: No target camera was specified.");
    // Must come before the snapshot, which reads the transform that is set here.
    SetTargetCamera(camera);
    TakeSnapshot();
    _prjSwitchTranstion.SetTargetMono(this);
    _prjSwitchTranstion.TransitionBegin.Add(this, [this](auto type) { PrjSwitchTransitionBegin.Raise(type); });
    _prjSwitchTranstion.TransitionUpdate.Add(this, [this](auto type) { PrjSwitchTransitionUpdate.Raise(type); });
    _prjSwitchTranstion.TransitionEnd.Add(this, [this](auto type) { PrjSwitchTransitionEnd.Raise(type); });
}

void RTFocusCamera::OnStart() {
    if (!_targetTransform) return;
    _lastFocusPoint = {};
    // Only the distance to the origin is kept: from (0, 3, -4) it is 5, and the focus point lies 5
    // units ahead wherever the camera looks.
    SetFocusPoint({});
    AdjustOrthoSizeForFocusPt();
}

// ---- The camera

Ref<Camera> RTFocusCamera::TargetCamera() const {
    // The main camera is looked up each time and may be null, or differ from _targetCamera, which
    // is the one that this controller moves.
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    return layers ? layers->mainCamera() : nullptr;
}

void RTFocusCamera::SetTargetCamera(Ref<Camera> camera) {
    // A running focus or switch keeps its camera: the request is dropped, not queued.
    if (!camera || _isDoingFocus || _isDoingRotationSwitch || IsDoingProjectionSwitch()) return;
    _targetCamera = camera;
    _targetTransform = camera->GetTransform();
    _fieldOfView = camera->fieldOfView;
    // The focus distance stays: the focus point now lies that far in front of the new camera.
    SetFocusPoint(GetFocusPoint());
    AdjustOrthoSizeForFocusPt();
    SetObjectVisibilityDirty();
}

Vec3 RTFocusCamera::WorldPosition() const { return _targetTransform->Position(); }
Quat RTFocusCamera::WorldRotation() const { return _targetTransform->Rotation(); }
Vec3 RTFocusCamera::Right() const { return _targetTransform->Right(); }
Vec3 RTFocusCamera::Up() const { return _targetTransform->Up(); }
Vec3 RTFocusCamera::Look() const { return _targetTransform->Forward(); }

void RTFocusCamera::SetWorldPosition(Vec3 position) {
    // Measured before the move, because GetFocusPoint works from the present position. With the
    // focus 10 ahead, a move of 4 towards it leaves 6.
    _focusPointOffset = Distance(position, GetFocusPoint());
    _targetTransform->SetPosition(position);
}

void RTFocusCamera::SetWorldRotation(Quat rotation) { _targetTransform->SetRotation(rotation); }

Vec3 RTFocusCamera::GetFocusPoint() const { return WorldPosition() + Look() * _focusPointOffset; }

void RTFocusCamera::SetFocusPoint(Vec3 point) { _focusPointOffset = Distance(WorldPosition(), point); }

// Makes the orthographic half height equal to what the perspective view shows at the focus
// distance, so both projections frame the focus point alike. At distance 10 and 60 degrees it is
// 10 * tan(30) = 5.77. The floor keeps the size above zero when the camera sits on the focus
// point.
void RTFocusCamera::AdjustOrthoSizeForFocusPt() {
    const Ref<Camera> view = TargetCamera();
    if (!_targetCamera || !view) return;
    _targetCamera->orthographicSize = std::max(_focusPointOffset * std::tan(ToRadians(view->fieldOfView) / 2), 0.0001f);
}

void RTFocusCamera::SetFieldOfView(float degrees) {
    if (_targetCamera) _targetCamera->fieldOfView = degrees;
    _fieldOfView = degrees;
}

// Scales pans, scroll zooms and key acceleration to the view, so that they grow with the distance
// or the orthographic size. For 1000 pixels of height, an orthographic size of 5 gives 10 / 71 =
// 0.141, and a distance of 10 at 60 degrees gives 10 / 69 = 0.145. The distance runs to
// _lastFocusPoint, not to the point that GetFocusPoint derives. Measured along the look direction
// it is negative when that point lies behind the camera; orthographic views ignore alongForward.
float RTFocusCamera::ScaleFactor(bool alongForward) const {
    const Camera& camera = *_targetCamera;
    const float pixelHeight = static_cast<float>(camera.PixelSize().y);
    if (camera.orthographic) return 2 * camera.orthographicSize / (pixelHeight * 0.071f);
    const float distance =
        alongForward ? Dot(_lastFocusPoint - WorldPosition(), Look()) : Distance(WorldPosition(), _lastFocusPoint);
    return distance / (pixelHeight * 0.046f * 90 / camera.fieldOfView);
}

float RTFocusCamera::SphericalScaleFactor() const { return ScaleFactor(false); }
float RTFocusCamera::ForwardScaleFactor() const { return ScaleFactor(true); }

// ---- Visible objects

void RTFocusCamera::GetVisibleObjects(std::vector<Ref<SceneObject>>& list) {
    list.clear();
    // The scene is searched only after something has marked the result dirty; other calls copy the
    // cached list.
    if (_isObjectVisibilityDirty) {
        _visibleObjects.clear();
        if (const Ref<Camera> view = TargetCamera()) {
            for (const Ref<Renderer>& renderer : SceneObject::FindAll<Renderer>()) {
                Bounds box = renderer->WorldBounds();
                // A box without any size gets a tiny one around its centre before it is tested
                // against the view.
                if (LengthSquared(box.Size()) == 0) box = Bounds::FromCenter(box.Center(), kOne * 0.00001f);
                const Ref<SceneObject> object = renderer->GetObject();
                // An object with several renderers must be listed once.
                if (view->Sees(box) && std::ranges::find(_visibleObjects, object) == _visibleObjects.end()) {
                    _visibleObjects.push_back(object);
                }
            }
        }
        _isObjectVisibilityDirty = false;
    }
    list.insert(list.end(), _visibleObjects.begin(), _visibleObjects.end());
}

bool RTFocusCamera::IsViewportHoveredByDevice() const {
    const Ref<Camera> view = TargetCamera();
    if (!view) return false;
    const Vec3 point = view->ScreenToViewportPoint(ToVec3(Input::PointerPosition()));
    return point.x >= 0 && point.x <= 1 && point.y >= 0 && point.y <= 1;
}

// ---- The frame's step

bool RTFocusCamera::CanCameraProcessInput() {
    // The camera's own state is checked first, so handlers are not asked while a focus or a switch
    // is running.
    if (!_settings.CanProcessInput() || _isDoingFocus || IsDoingProjectionSwitch() || _isDoingRotationSwitch) {
        return false;
    }
    return AskPermission(CanProcessInput);
}

bool RTFocusCamera::CanUseMouseScrollWheel() { return AskPermission(CanUseScrollWheel); }

void RTFocusCamera::Update_SystemCall() {
    if (!_targetTransform) return;
    if (hasMouseDevice && CanCameraProcessInput()) HandleMouseAndKeyboardInput();

    const Transform& transform = *_targetTransform;
    // The limits are about 0.00001 units and 0.16 degrees. The snapshot is renewed only when one
    // is passed, so a slow drift adds up until it is noticed.
    if (LengthSquared(transform.Position() - _worldTransformSnapshot.position) >= 1e-10f ||
        LengthSquared(transform.WorldScale() - _worldScaleSnapshot) >= 1e-10f ||
        Dot(transform.Rotation(), _worldTransformSnapshot.rotation) <= 0.999999f) {
        SetObjectVisibilityDirty();
        TakeSnapshot();
    }

    // A developer's key: frame the first figure's neck. A "b" typed into a field is text.
    if (hasMouseDevice && CommandKeys::IsHeld(Key::B)) {
        if (const Ref<SceneObject> neck = SceneObject::Find("Neck00")) Focus(std::span(&neck, 1));
    }
}

void RTFocusCamera::TakeSnapshot() {
    _worldTransformSnapshot = _targetTransform->WorldPose();
    _worldScaleSnapshot = _targetTransform->WorldScale();
}

void RTFocusCamera::HandleMouseAndKeyboardInput() {
    const float dt = Clock::DeltaTime();
    // Uses the acceleration gathered up to the previous frame: at speed 6 with none yet, a frame
    // of 0.02 seconds gives 0.12 units.
    const float step = (_moveSettings.MoveSpeed() + _currentAcceleration) * dt;
    auto& flags = _moveDirFlags;
    using enum MoveDirection;
    flags[int(Forward)] = _hotkeys._moveForward.IsActive();
    // Of two opposite keys, forward, left and up win.
    flags[int(Backwards)] = _hotkeys._moveBack.IsActive() && !flags[int(Forward)];
    flags[int(Left)] = _hotkeys._strafeLeft.IsActive();
    flags[int(Right)] = _hotkeys._strafeRight.IsActive() && !flags[int(Left)];
    flags[int(Up)] = _hotkeys._moveUp.IsActive();
    flags[int(Down)] = _hotkeys._moveDown.IsActive() && !flags[int(Up)];

    bool moved = false;
    if (flags[int(Forward)] || flags[int(Backwards)]) {
        // Moving forwards is a zoom: the focus point stays where it is and the orthographic size
        // follows the distance.
        Zoom(flags[int(Forward)] ? step : -step);
        moved = true;
    }
    Vec3 offset;
    if (flags[int(Left)]) offset -= this->Right() * step;
    if (flags[int(Right)]) offset += this->Right() * step;
    if (flags[int(Up)]) offset += this->Up() * step;
    if (flags[int(Down)]) offset -= this->Up() * step;
    if (offset != Vec3{}) {
        // The focus point travels with the camera.
        _targetTransform->SetPosition(WorldPosition() + offset);
        moved = true;
    }
    // Speed builds up while any move key acts and falls to zero in the first frame without one. At
    // rate 15, factor 0.145 and 0.02 seconds a frame adds 0.0435. The absolute value is needed
    // because the forward factor can be negative.
    _currentAcceleration =
        moved ? _currentAcceleration + dt * _moveSettings.AccelerationRate() * std::abs(ForwardScaleFactor()) : 0;

    const Vec2 mouse = Input::PointerDelta();
    if (mouse != Vec2{}) {
        // The order decides between bindings that are held together. Alt with the right button
        // also satisfies the default look-around binding, which is not strict, so orbit has to be
        // asked first; with orbit switched off, the same drag looks around.
        if (_panSettings.IsEnabled() && _hotkeys._pan.IsActive()) {
            PanBy(mouse.x, mouse.y);
        } else if (_orbitSettings.IsEnabled() && _hotkeys._orbit.IsActive()) {
            OrbitBy(mouse.x, mouse.y);
        } else if (_lookAroundSettings.IsEnabled() && _hotkeys._lookAround.IsActive()) {
            LookAroundBy(mouse.x, mouse.y);
        }
    }

    if (CanUseMouseScrollWheel()) {
        const float scroll = Input::WheelDelta().y * 10;
        if (scroll != 0 && _zoomSettings.IsZoomEnabled()) ScrollZoom(scroll);
    }
}

void RTFocusCamera::PanBy(float dx, float dy) {
    if (_panSettings.Mode() == CameraDragMode::Standard) return Pan(CalculatePanAmount(dx, dy));
    // The new drag replaces what was left of the old glide instead of adding to it.
    StopCamTransform();
    _genricCamTransformCrtn = StartRoutine(DoSmoothPan(dx, dy));
}

void RTFocusCamera::OrbitBy(float dx, float dy) {
    if (_orbitSettings.Mode() == CameraDragMode::Standard) {
        const Vec2 turn = CalculateOrbitRotation(dx, dy);
        return Orbit(turn.x, turn.y);
    }
    StopCamTransform();
    _genricCamTransformCrtn = StartRoutine(DoSmoothOrbit(dx, dy));
}

void RTFocusCamera::LookAroundBy(float dx, float dy) {
    if (_lookAroundSettings.Mode() == CameraDragMode::Standard) {
        const Vec2 turn = CalculateLookAroundRotation(dx, dy);
        return LookAround(turn.x, turn.y);
    }
    StopCamTransform();
    _genricCamTransformCrtn = StartRoutine(DoSmoothLookAround(dx, dy));
}

void RTFocusCamera::ScrollZoom(float scroll) {
    if (_zoomSettings.ZoomMode() == CameraZoomMode::Standard) return Zoom(CalculateScrollZoomAmount(scroll));
    if (_zoomSettings.ZoomMode() != CameraZoomMode::Smooth) return;
    StopCamTransform();
    _genricCamTransformCrtn = StartRoutine(DoSmoothZoom(scroll));
}

void RTFocusCamera::HandleZoom(const GestureRecognizer& gesture) {
    if (!CanCameraProcessInput() || !IsExecuting(gesture)) return;
    // A pinch is the scroll wheel of a touch screen: it needs no wheel permission, but zooming must be on. The pan and
    // look gestures, unlike it, ignore their enable flags.
    if (gesture.ScaleMultiplier() != 1 && _zoomSettings.IsZoomEnabled()) {
        // A multiplier of 1 means no change, so the sign gives the direction: 1.02 becomes a
        // scroll of about 1, and 0.98 one of about -1.
        ScrollZoom((gesture.ScaleMultiplier() - 1) * 50);
    }
}

void RTFocusCamera::HandleParallex(const GestureRecognizer& gesture) {
    if (!CanCameraProcessInput() || !IsExecuting(gesture)) return;
    PanBy(gesture.Delta().x / 10, gesture.Delta().y / 10);
}

void RTFocusCamera::HandleLook(const GestureRecognizer& gesture) {
    if (!CanCameraProcessInput() || !IsExecuting(gesture)) return;
    const Vec2 delta = gesture.Delta() / 100.0f;
    isOrbit ? OrbitBy(delta.x, delta.y) : LookAroundBy(delta.x, delta.y);
}

// ---- Amounts and primitives

Vec2 RTFocusCamera::CalculatePanAmount(float dx, float dy) const {
    const float s = _panSettings.Sensitivity(), k = std::abs(SphericalScaleFactor());
    const float x = _panSettings.InvertX() ? s * dx : -s * dx;
    const float y = _panSettings.InvertY() ? s * dy : -s * dy;
    return {x * k, y * k};
}

// The axes cross over: vertical motion turns about the camera's right axis (x), horizontal motion
// about the world's up (y). With sensitivity 5, a drag of (2, 1) gives (-5, 10).
Vec2 RTFocusCamera::CalculateOrbitRotation(float dx, float dy) const {
    const float s = _orbitSettings.Sensitivity();
    return {_orbitSettings.InvertY() ? s * dy : -s * dy, _orbitSettings.InvertX() ? -s * dx : s * dx};
}

Vec2 RTFocusCamera::CalculateLookAroundRotation(float dx, float dy) const {
    const float s = _lookAroundSettings.Sensitivity();
    return {_lookAroundSettings.InvertY() ? s * dy : -s * dy, _lookAroundSettings.InvertX() ? -s * dx : s * dx};
}

float RTFocusCamera::CalculateScrollZoomAmount(float scroll) const {
    const Ref<Camera> view = TargetCamera();
    // Without a main camera the sensitivity is 0, so the zoom amount is 0 too.
    const float sensitivity = view ? _zoomSettings.GetZoomSensitivity(*view) : 0;
    const float amount = sensitivity * scroll;
    return (_zoomSettings.InvertZoomAxis() ? -amount : amount) * SphericalScaleFactor();
}

void RTFocusCamera::Pan(Vec2 amount) {
    _targetTransform->SetPosition(WorldPosition() + this->Right() * amount.x + this->Up() * amount.y);
}

void RTFocusCamera::Orbit(float degreesLocalX, float degreesWorldY) {
    Transform& transform = *_targetTransform;
    // Read once before turning, because the rotations change the position and look direction that
    // it is derived from.
    const Vec3 focus = GetFocusPoint();
    transform.RotateAround(focus, kUp, degreesWorldY);
    // The right axis is taken after the turn about the world's up, so the tilt uses the camera's
    // new sideways direction.
    transform.RotateAround(focus, transform.Right(), degreesLocalX);
    // Aims exactly at the focus point again, so that rounding in the two rotations does not build
    // up over a long drag.
    transform.LookAt(focus, transform.Up());
}

void RTFocusCamera::LookAround(float degreesLocalX, float degreesWorldY) {
    Transform& transform = *_targetTransform;
    // Turning about the world's up rather than the camera's own keeps the horizon level. The
    // position stays, so the focus point swings round with the view.
    transform.Rotate(Quat::AngleAxis(degreesWorldY, kUp), Space::World);
    transform.Rotate(Quat::AngleAxis(degreesLocalX, transform.Right()), Space::World);
}

void RTFocusCamera::Zoom(float amount) {
    // Taken before the move so that the point itself stays fixed and the distance changes.
    const Vec3 focus = GetFocusPoint();
    Transform& transform = *_targetTransform;
    transform.SetPosition(transform.Position() + transform.Forward() * amount);
    // An orthographic view shows the same whatever its distance, so it stops just short of the focus point rather
    // than turn its back on it.
    const Ref<Camera> view = TargetCamera();
    if (view && view->orthographic && Dot(focus - transform.Position(), transform.Forward()) < 0.01f) {
        transform.SetPosition(focus - transform.Forward() * 0.001f);
    }
    SetFocusPoint(focus);
    // In an orthographic view this is what makes the zoom visible: at 60 degrees, going from
    // distance 10 to 8 takes the size from 5.77 to 4.62.
    AdjustOrthoSizeForFocusPt();
}

// ---- Smooth navigation

Routine RTFocusCamera::DoSmoothPan(float dx, float dy) {
    Vec2 remaining = CalculatePanAmount(dx, dy);
    while (true) {
        Pan(remaining);
        // The clamp stops a long frame from overshooting: rate 8 over 0.2 seconds would be 1.6,
        // which would reverse the motion, but as 1 it ends it.
        remaining -= remaining * Clamp01(_panSettings.SmoothValue() * Clock::DeltaTime());
        if (LengthSquared(remaining) < kTinyAmount) co_return;
        co_await NextFrame();
    }
}

Routine RTFocusCamera::DoSmoothOrbit(float dx, float dy) {
    // The angles are fixed at the start, while the focus point is derived anew in each step, so
    // the glide turns about wherever it then lies.
    Vec2 remaining = CalculateOrbitRotation(dx, dy);
    while (true) {
        Orbit(remaining.x, remaining.y);
        remaining -= remaining * Clamp01(_orbitSettings.SmoothValue() * Clock::DeltaTime());
        if (LengthSquared(remaining) < kTinyAmount) co_return;
        co_await NextFrame();
    }
}

Routine RTFocusCamera::DoSmoothLookAround(float dx, float dy) {
    // Later changes of sensitivity or inversion do not reach a running glide, but the decay rate
    // is read in every frame.
    Vec2 remaining = CalculateLookAroundRotation(dx, dy);
    while (true) {
        LookAround(remaining.x, remaining.y);
        remaining -= remaining * Clamp01(_lookAroundSettings.SmoothValue() * Clock::DeltaTime());
        if (LengthSquared(remaining) < kTinyAmount) co_return;
        co_await NextFrame();
    }
}

Routine RTFocusCamera::DoSmoothZoom(float scroll) {
    float remaining = CalculateScrollZoomAmount(scroll);
    while (true) {
        Zoom(remaining);
        const Ref<Camera> view = TargetCamera();
        // Read in every frame because it depends on the projection in use; without a main camera
        // the decay rate is 1.
        const float smooth = view ? _zoomSettings.GetZoomSmoothValue(*view) : 1;
        remaining -= remaining * Clamp01(smooth * Clock::DeltaTime());
        if (std::abs(remaining) < kTinyAmount) co_return;
        co_await NextFrame();
    }
}

void RTFocusCamera::StopCamTransform() {
    _genricCamTransformCrtn.Stop();
    _genricCamTransformCrtn = {};
    // The flag has to go with the routine: left set, it would keep blocking input and changes of
    // camera.
    _isDoingRotationSwitch = false;
}

// Stops the focus where it has got to. Clearing the flag lets CanCameraProcessInput and
// SetTargetCamera work again.
void RTFocusCamera::StopFocus() {
    _focusCrtn.Stop();
    _focusCrtn = {};
    _isDoingFocus = false;
}

}  // namespace Kuvo3
