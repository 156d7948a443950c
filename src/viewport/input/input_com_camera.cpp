// Camera navigation: what the gestures do to the view camera, and the camera moves that other services ask for.

#include "actor/poses/pose_component.h"
#include "common/tools/command_keys.h"
#include "common/utils/euler_angles.h"
#include "common/utils/value_mapping.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/canvas/event_system.h"
#include "platform/input/input.h"
#include "platform/math/smoothing.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/tween.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/focus/rt_focus_camera.h"
#include "viewport/input/input_com.h"
#include "viewport/input/pointer_navigation.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

/// Where the wheel stops going in, in metres from the point under the pointer, and the shortest orbit that it leaves.
constexpr float kClosestToPointer = 0.05f;
/// The depth of the pan and zoom for a pointer that shows nothing, while the orbit target lies closer than this.
constexpr float kShallowestPointerDepth = 1;

constexpr float kZoomMax = 0.005f, kRotateXMax = 0.24f, kRotateYMax = 0.28f, kRollMax = 0.4f, kMoveMax = 0.0005f;

CameraCom& Cameras() { return *World::Com<CameraCom>(); }

/// The render camera that shows the view; empty before the first scene has made the layers.
Ref<Camera> ViewCamera() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    return layers ? layers->mainCamera() : nullptr;
}

/// The same, while it shows a virtual camera. A view that shows none is nobody's to move: the next camera to be chosen
/// puts it where that camera stands, and there is no camera to take the move or its undo step.
Ref<Camera> MovableView() { return Cameras().curArchive ? ViewCamera() : nullptr; }

/// Whether the unit vector `a` points the way of the unit vector `b`, to a few thousandths of a degree.
bool IsAlong(Vec3 a, Vec3 b) { return Dot(a, b) >= 1 - 1e-6f; }

Vec3 DirectionOrZero(Vec3 from, Vec3 to) {
    const float distance = Distance(from, to);
    return distance > 1e-5f ? (to - from) / distance : Vec3{};
}

/// Has the camera that a glide began on take the view's pose at each of its steps, so that a save during the glide
/// holds where the view really is. Once another camera is current the glide is no longer its.
std::function<void()> FollowViewOn(Ref<ArchiveCamera> moved) {
    return [moved] {
        CameraCom& cameras = Cameras();
        if (moved && cameras.curArchive == moved) cameras.UpdateArchiveCameraPos();
    };
}

}  // namespace

// ---- Guards

bool InputCom::IsCameraLocked() const {
    const Ref<ArchiveCamera> camera = Cameras().curArchive;
    return camera && camera->IsLock();
}

bool InputCom::IsTargetCamera() const {
    const pb::CameraNode* node = Cameras().GetCurVCameraNode();
    return node && node->istargetcamera();
}

bool InputCom::CanTilt() const {
    const pb::CameraNode* node = Cameras().GetCurVCameraNode();
    return node && node->canlateraltilt() && !node->istargetcamera() && !IsCameraLocked();
}

// ---- Speeds

void InputCom::SetZoomScale(int inputV) { zoomScale = KuvoUtils::ToLerp(inputV, 0, kZoomMax); }
int InputCom::GetZoomScale() const { return KuvoUtils::ToOneHundredInt(zoomScale, 0, kZoomMax); }

void InputCom::SetRotationScale(int inputV) {
    rotateSpeedX = KuvoUtils::ToLerp(inputV, 0, kRotateXMax);
    rotateSpeedY = KuvoUtils::ToLerp(inputV, 0, kRotateYMax);
}
int InputCom::GetRotationScale() const { return KuvoUtils::ToOneHundredInt(rotateSpeedX, 0, kRotateXMax); }

void InputCom::SetRotationZScale(int inputV) { rotationZScale = KuvoUtils::ToLerp(inputV, 0, kRollMax); }
int InputCom::GetRotationZScale() const { return KuvoUtils::ToOneHundredInt(rotationZScale, 0, kRollMax); }

void InputCom::SetMoveScale(int inputV) { moveScale = KuvoUtils::ToLerp(inputV, 0, kMoveMax); }
int InputCom::GetMoveScale() const { return KuvoUtils::ToOneHundredInt(moveScale, 0, kMoveMax); }

// ---- Orbit angles

void InputCom::UpdateCameraAngleData() {
    if (const Ref<Camera> view = ViewCamera()) SetCameraAngleData(view->GetTransform().Rotation());
}

void InputCom::SetCameraAngleData(Quat rotation) {
    // Every rotation has two readings, a half turn of roll apart, and the plain one of a view orbited past a quarter
    // turn of pitch is the one upside down. The orbit adds the finger's pitch to these angles and never rolls, so they
    // must be the reading with the roll that the view had: a view then turns the same way, whatever read it again.
    // At a quarter turn of pitch, where yaw and roll turn about the same line, the roll is kept as it was.
    const Vec3 last{eulerAngles_x, eulerAngles_y, eulerAngles_z};
    Vec3 angles = KuvoUtils::CalculateEuler(last, rotation);
    const Vec3 other = KuvoUtils::MakePositive({180 - angles.x, angles.y + 180, angles.z + 180});
    if (std::abs(DeltaAngle(last.z, other.z)) < std::abs(DeltaAngle(last.z, angles.z))) angles = other;
    eulerAngles_x = angles.x;
    eulerAngles_y = angles.y;
    eulerAngles_z = angles.z;
}

// ---- Routines

void InputCom::StopGestureRoutines() {
    StopClick();
    cameraOptCor.Stop();
    smoothCor_.Stop();
    OnViewAtRest();
}

void InputCom::SettleCameraGlide() {
    if (!cameraStepAtRest_) return;
    cameraOptCor.Stop();
    smoothCor_.Stop();
    OnViewAtRest();
}

void InputCom::WhenViewAtRest(std::function<void()> action) {
    if (!cameraOptCor.IsRunning() && !smoothCor_.IsRunning()) return action();
    cameraStepAtRest_ = [earlier = std::move(cameraStepAtRest_), action = std::move(action)] {
        if (earlier) earlier();
        action();
    };
}

void InputCom::OnViewAtRest() {
    if (const std::function<void()> record = std::exchange(cameraStepAtRest_, nullptr)) record();
}

void InputCom::EndCameraMoveAtRest() {
    // A view that glides on after the release has ended its move, and is keyed, only when it comes to rest.
    WhenViewAtRest([camera = Cameras().curArchive] {
        CameraCom& cameras = Cameras();
        if (cameras.curArchive == camera) cameras.OnCameraMoveEnd();
    });
}

void InputCom::StopCameraOptCoroutine() {
    StopGestureRoutines();
    grabCor_.Stop();
    isGrabObj = false;
}

void InputCom::StopViewTweens() {
    if (const Ref<Camera> view = ViewCamera()) StopTweens(view->GetTransform());
}

// ---- One finger

// The same choices as the gestures' own, below.
bool InputCom::OneFingerMovesCamera() const {
    if (!canOptCamera || IsCameraLocked()) return false;
    // A rectangle selection takes the drag from the camera: one that runs, or one that the drag begins in its mode.
    const ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    if (selection.startLasso || selection.selectMode == pb::SetSelectionMode::Lasso) return false;
    if (CommandKeys::IsHeld(Key::LeftShift)) return CanTilt();
    if (CommandKeys::IsHeld(Key::LeftAlt)) return !IsTargetCamera();
    if (CommandKeys::IsHeld(Key::Space)) return true;
    const Ref<Camera> view = MovableView();
    return canRotateCamera && !isGrabObj && !(view && view->orthographic) && !IsFigureUnder(lastPos);
}

void InputCom::OnCameraOneTouchBegin(Vec3) {
    if (!canOptCamera || ctrlLayer_ == CtrlLayer::Subline) return;
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    if (selection.selectMode == pb::SetSelectionMode::Lasso) return selection.OnLassoStart(pressScreenPoint_);

    const bool shift = CommandKeys::IsHeld(Key::LeftShift), alt = CommandKeys::IsHeld(Key::LeftAlt);
    const bool space = CommandKeys::IsHeld(Key::Space);
    const Ref<ArchiveCamera> camera = Cameras().curArchive;
    cameraTempNode = camera ? std::optional(camera->Archive()) : std::nullopt;
    // A grab goes on under a camera gesture until the finger is lifted: stopping it would lose its callback.
    StopGestureRoutines();
    // A drag that starts on a figure is about her, never the view: missing a handle by a little must not swing the
    // scene around. The keys' gestures and the other fingers' still move the view from anywhere.
    if (!shift && !alt && !space && !IsFigureUnder(lastPos)) OnCameraRotationOneTouchBegin();
    if (shift) OnRotationZTwoTouchBegin();
}

void InputCom::OnCameraOneTouchMove(Vec3, Vec2 delta) {
    if (!canOptCamera || ctrlLayer_ == CtrlLayer::Subline) return;
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    if (selection.startLasso) return selection.OnLassoing();

    if (CommandKeys::WasPressed(Key::LeftShift) || CommandKeys::WasPressed(Key::LeftAlt) ||
        CommandKeys::WasPressed(Key::Space)) {
        StopGestureRoutines();
    }
    if (CommandKeys::IsHeld(Key::LeftShift)) {
        OnRotationZOneTouchMove(delta);
    } else if (CommandKeys::IsHeld(Key::LeftAlt)) {
        DoMove({delta.x, delta.y, 0});
    } else if (CommandKeys::IsHeld(Key::Space)) {
        _doZoom(delta.y);
    }
    Cameras().UpdateArchiveCameraPos();
}

void InputCom::OnCameraOneTouchEnd(Vec3) {
    if (!canOptCamera || ctrlLayer_ == CtrlLayer::Subline) return;
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    if (selection.startLasso) return selection.OnLassoEnd();

    CameraCom& cameras = Cameras();
    // Without a snapshot from the start of a drag (a pause while no finger was down) there is nothing to undo.
    if (std::optional<pb::ArchiveNode> before = std::exchange(cameraTempNode, std::nullopt);
        before && cameras.curArchive) {
        std::function<void()> record = [camera = cameras.curArchive, before = std::move(*before)] {
            if (camera) Cameras().AddCameraCommit2(camera, before);
        };
        // The view glides on after the finger lifts. The step ends where it comes to rest, so that a redo brings
        // back the view that the user saw, not the one at the moment of the release.
        WhenViewAtRest(std::move(record));
    }
    cameras.UpdateArchiveCameraPos();
}

void InputCom::OnCameraRotationOneTouchBegin() {
    const Ref<Camera> view = MovableView();
    if (isGrabObj || !view || view->orthographic || IsCameraLocked()) return;
    if (const Ref<ArchiveCamera> camera = Cameras().curArchive) camera->StopCameraTween();
    cameraOptCor = StartRoutine(Orbit());
}

Routine InputCom::Orbit() {
    const std::function<void()> followView = FollowViewOn(Cameras().curArchive);
    float velocityY = 0, velocityX = 0;
    float goalY = eulerAngles_y, goalX = eulerAngles_x;
    bool ended = false;
    while (true) {
        if (Input::WasReleased(MouseButton::Left)) {
            ended = true;
        } else if (!ended) {
            goalY += touchDelta.x * rotateSpeedX;
            goalX -= touchDelta.y * rotateSpeedY;
        }
        const float dt = Clock::DeltaTime();
        eulerAngles_y = SmoothDamp(eulerAngles_y, goalY, velocityY, smoothTime, dt);
        eulerAngles_x = SmoothDamp(eulerAngles_x, goalX, velocityX, smoothTime, dt);

        const Ref<Camera> view = MovableView();
        if (canRotateCamera && view) {
            // The view turns about the target point, keeping where it stands from it as seen from the view: straight
            // behind it as a rule, but not once the camera has been turned where it stands, as by its typed angles
            // or the gizmo, where putting it back behind the point would throw the view across the scene.
            const Vec3 target = Cameras().targetPos();
            Transform& transform = view->GetTransform();
            const Vec3 seen = Inverse(transform.Rotation()) * (transform.Position() - target);
            const Quat r = Quat::Euler(eulerAngles_x, eulerAngles_y, eulerAngles_z);
            // Turned off its fixed side, the view no longer looks along it, and what flies it to a point must turn
            // it there rather than slide it back onto the side's axis.
            const Ref<ArchiveCamera> camera = Cameras().curArchive;
            if (camera && camera->IsShortcutViewType() && !IsAlong(r * kForward, -camera->GetDirByShortcutViewType())) {
                camera->SetShortcutViewType(pb::DefaultView);
            }
            transform.SetWorldPose({target + r * seen, r});
            followView();
        }
        if (ended && std::abs(goalY - eulerAngles_y) < stopVelocity && std::abs(goalX - eulerAngles_x) < stopVelocity) {
            OnViewAtRest();
            co_return;
        }
        co_await NextFrame();
    }
}

void InputCom::OnRotationZOneTouchMove(Vec2 delta) {
    const Ref<Camera> view = MovableView();
    if (!view || !CanTilt()) return;
    Transform& transform = view->GetTransform();
    transform.SetRotation(transform.Rotation() * Quat::AngleAxis(delta.y * rotationZScale, {0, 0, -1}));
    SetCameraAngleData(transform.Rotation());
}

// ---- Pan and zoom

void InputCom::DoMove(Vec3 delta) {
    const Ref<Camera> view = MovableView();
    if (!view || IsCameraLocked() || IsTargetCamera()) return;
    CameraCom& cameras = Cameras();
    Transform& transform = view->GetTransform();
    const Vec3 v = transform.TransformVector(delta) * moveScale;
    const float k = view->orthographic ? view->orthographicSize : fps ? moveScaleInFps : cameras.targetDis();
    transform.SetPosition(transform.Position() - v * k);
    cameras.SetTargetPos(cameras.targetPos() - v * k);
}

void InputCom::_doZoom(float x) {
    const Ref<Camera> view = MovableView();
    if (!view || IsCameraLocked()) return;
    if (view->orthographic) {
        const float size = view->orthographicSize - zoomScale * x * view->orthographicSize;
        view->orthographicSize = size < 0.1f ? 0.1f : std::min(size, 10.0f);
        return;
    }
    CameraCom& cameras = Cameras();
    Transform& transform = view->GetTransform();
    const float distance = cameras.targetDis();
    const float e = distance == 0 ? 0.1f : distance;
    // The view goes in and out along what it looks at, by a share of its distance from the target. The target lies
    // straight ahead unless the camera was turned where it stands, as by typed angles; towards a target off to one
    // side the picture would slide across instead. On the target itself the sign of `x` alone says in or out.
    const Vec3 step = transform.Forward() * x * (fps ? zoomScaleFps : zoomScale) * e;

    const Vec3 next = transform.Position() + step;
    if (Length(next) > maxDisition) return;
    transform.SetPosition(next);
    // Close to the target the view would stall, and a long step would leave the target behind it, so that the view
    // looked away from what it turns about: the target is pushed on ahead and the view flies through.
    if (x > 0 && Dot(cameras.targetPos() - next, transform.Forward()) <= 0.1f) {
        cameras.SetTargetPos(cameras.targetPos() + step);
        fps = true;
    } else {
        fps = false;
    }
}

// ---- The desktop's mouse

void InputCom::MouseNavigation() {
    const bool panHeld = Input::IsHeld(MouseButton::Right) || Input::IsHeld(MouseButton::Middle);
    // The mouse's pan ends with its button, as two fingers end with their lifting: an animated camera is keyed then.
    if ((!panHeld || !canOptCamera) && std::exchange(panAnchor_, std::nullopt) && std::exchange(panMoved_, false)) {
        Cameras().OnCameraMoveEnd();
    }
    const bool panPressed = Input::WasPressed(MouseButton::Right) || Input::WasPressed(MouseButton::Middle);
    const float notches = Input::WheelDelta().y;
    if (!panAnchor_ && !panPressed && notches == 0) return;
    // The fingers and the left button have the view to themselves, and so has a focus camera that takes the mouse.
    const Ref<RTFocusCamera> focus = RTFocusCamera::Get();
    if (focus && focus->hasMouseDevice) return panAnchor_.reset();
    if (!canOptCamera || !Input::Touches().empty() || Input::IsHeld(MouseButton::Left)) return;
    if (panAnchor_) {
        MousePan();
    } else if (panPressed && !IsPointerOverInterface()) {
        BeginMousePan();
    }
    // A wheel over a panel scrolls the panel.
    if (notches != 0 && !IsPointerOverInterface()) ZoomAboutPointer(notches);
}

bool InputCom::IsPointerOverInterface() {
    const Ref<EventSystem> events = EventSystem::Current();
    if (!events || events->IsPointerOverUi()) return true;
    EventSystem::Raycast(Input::PointerPosition(), _raycastResults);
    return !_raycastResults.empty();
}

Ray InputCom::PointerRay(const Camera& view) const {
    const Vec3 pointer = MousePosition();
    return view.ScreenPointToRay({pointer.x, pointer.y});
}

Vec3 InputCom::PointUnderPointer(const Camera& view) const {
    const Ray ray = PointerRay(view);
    if (const std::optional<RayHit> hit = ShownHit(ray)) return hit->point;
    const Transform& transform = view.GetTransform();
    const float targetDepth = Dot(Cameras().targetPos() - transform.Position(), transform.Forward());
    return PointerNavigation::PointAtDepth(transform.Position(), transform.Forward(), ray,
                                           std::max(targetDepth, kShallowestPointerDepth));
}

void InputCom::ZoomAboutPointer(float notches) {
    const Ref<Camera> view = MovableView();
    if (!view || IsCameraLocked()) return;
    StopGestureRoutines();
    StopViewTweens();
    CameraCom& cameras = Cameras();
    Transform& transform = view->GetTransform();
    const Vec3 position = transform.Position(), forward = transform.Forward();
    float share = PointerNavigation::WheelShare(notches);
    SetTickCounting();
    // Each turn of the wheel is a zoom of its own, ended where it lands, as a pinch is when its fingers lift.
    const auto landed = [&cameras] {
        cameras.UpdateArchiveCameraPos();
        cameras.OnCameraMoveEnd();
    };

    if (IsTargetCamera()) {
        // A target camera keeps looking at its target, so it only comes closer to it or backs away.
        if (Distance(position, cameras.targetPos()) * (1 - share) < kClosestToPointer) return;
        transform.SetPosition(position + (cameras.targetPos() - position) * share);
        return landed();
    }
    const Vec3 point = PointUnderPointer(*view);
    if (view->orthographic) {
        const float size = std::clamp(view->orthographicSize * (1 - share), 0.1f, 10.0f);
        share = 1 - size / view->orthographicSize;
        view->orthographicSize = size;
        // The picture shrinks about the pointer: the view slides towards it by the same share, across the view.
        const Vec3 across = (point - position) - forward * Dot(point - position, forward);
        transform.SetPosition(position + across * share);
        cameras.SetTargetPos(cameras.targetPos() + across * share);
        return landed();
    }
    // Along the line from the view to the point, the point stays where the pointer is.
    const Vec3 next = position + (point - position) * share;
    if (Length(next) > maxDisition || Distance(next, point) < kClosestToPointer) return;
    transform.SetPosition(next);
    cameras.SetTargetPos(next +
                         forward * std::max(Distance(position, cameras.targetPos()) * (1 - share), kClosestToPointer));
    fps = false;
    landed();
}

void InputCom::BeginMousePan() {
    const Ref<Camera> view = MovableView();
    if (!view || IsCameraLocked() || IsTargetCamera()) return;
    StopGestureRoutines();
    StopViewTweens();
    panAnchor_ = PointUnderPointer(*view);
    panMoved_ = false;
}

void InputCom::MousePan() {
    const Ref<Camera> view = MovableView();
    if (!view || IsCameraLocked() || IsTargetCamera()) return panAnchor_.reset();
    Transform& transform = view->GetTransform();
    const Vec3 move = PointerNavigation::PanKeepingUnderPointer(transform.Position(), transform.Forward(),
                                                                PointerRay(*view), *panAnchor_);
    if (LengthSquared(move) == 0) return;
    SetTickCounting();
    CameraCom& cameras = Cameras();
    transform.SetPosition(transform.Position() + move);
    cameras.SetTargetPos(cameras.targetPos() + move);
    cameras.UpdateArchiveCameraPos();
    panMoved_ = true;
}

// ---- Two fingers

void InputCom::OnCameraTwoTouchBegin() {
    if (!canOptCamera) return;
    StopGestureRoutines();
    OnRotationZTwoTouchBegin();
    if (PreferenceSettingCom::Values().isFingerDamp) smoothCor_ = StartRoutine(SmoothTwoFinger());
}

void InputCom::OnCameraTwoTouchMove(Vec2 posDelta, float disDelta, Quat rotateDelta) {
    if (!canOptCamera) return;
    if (PreferenceSettingCom::Values().isFingerDamp) {
        m_quaList.push_back(rotateDelta);
        m_posList.push_back(posDelta);
        m_disList.push_back(disDelta);
    } else {
        _doZoom(disDelta);
        DoMove({posDelta.x, posDelta.y, 0});
        DoRotationZ(rotateDelta);
    }
    Cameras().UpdateArchiveCameraPos();
}

void InputCom::OnRotationZTwoTouchBegin() {
    if (CanTilt()) zRotateDelta = Quat{};
}

void InputCom::DoRotationZ(Quat rotateDelta) {
    const Ref<Camera> view = MovableView();
    if (!view || !CanTilt()) return;
    // The fingers must turn past the dead zone before the view rolls; what they turned inside it is never applied.
    if (GestureAngle(zRotateDelta) < touchEnableAngle) zRotateDelta = zRotateDelta * rotateDelta;
    if (GestureAngle(zRotateDelta) > touchEnableAngle) {
        Transform& transform = view->GetTransform();
        transform.SetRotation(transform.Rotation() * Inverse(rotateDelta));
        SetCameraAngleData(transform.Rotation());
    }
}

Routine InputCom::SmoothTwoFinger() {
    const std::function<void()> followView = FollowViewOn(Cameras().curArchive);
    m_quaList.clear();
    m_posList.clear();
    m_disList.clear();
    Quat rotation;
    Vec2 pan, panVelocity;
    float zoom = 0;
    while (true) {
        Quat stepRotation;
        Vec2 stepPan;
        float stepZoom = 0;
        if (!m_quaList.empty()) {
            stepRotation = m_quaList.front();
            stepPan = m_posList.front();
            stepZoom = m_disList.front();
            m_quaList.erase(m_quaList.begin());
            m_posList.erase(m_posList.begin());
            m_disList.erase(m_disList.begin());
        }
        rotation = Slerp(rotation, stepRotation, smoothTime);
        pan = SmoothDamp(pan, stepPan, panVelocity, smoothTime, Clock::DeltaTime());
        zoom += (stepZoom - zoom) * Clamp01(zoomSmoothTime);

        _doZoom(zoom);
        DoMove({pan.x, pan.y, 0});
        DoRotationZ(rotation);
        followView();

        if (!isMove && GestureAngle(rotation) < stopVelocity && Length(pan) < stopVelocity &&
            std::abs(zoom) < stopVelocity) {
            Log("操作结束");
            OnViewAtRest();
            co_return;
        }
        co_await NextFrame();
    }
}

// ---- Looking at things

void InputCom::CameraOnDoubleClick(Vec3 position) {
    const Ref<Camera> view = MovableView();
    if (!canOptCamera || !view) return;
    const std::optional<RayHit> hit = ShownHit(view->ScreenPointToRay({position.x, position.y}));
    hitInfo = hit;
    if (!hit) return;

    std::function<void()> record;
    if (const Ref<ArchiveCamera> camera = Cameras().curArchive) {
        // The flight is the camera's move: it is keyed where it lands, as a drag is where its glide comes to rest.
        record = [camera, before = camera->Archive()] {
            CameraCom& cameras = Cameras();
            cameras.AddCameraCommit2(camera, before);
            if (camera && cameras.curArchive == camera) cameras.OnCameraMoveEnd();
        };
    }
    // Close to a figure the view only turns, so that it does not jump into the body.
    const bool onActor = bool(hit->collider->GetComponentInParent<PoseComponent>(Inactive::Include));
    const float distance = onActor && hit->distance <= 3 ? 0.0f : 3.0f;
    DoLookAt(hit->point, distance, record, false);
}

void InputCom::DoLookAt(Vec3 tPos, float dis, std::function<void()> tback, bool resetUp) {
    const Ref<Camera> view = MovableView();
    if (!view || IsTargetCamera() || IsCameraLocked()) return;
    CameraCom& cameras = Cameras();
    Transform& transform = view->GetTransform();
    if (LengthSquared(transform.Position() - tPos) < 1e-10f) transform.SetPosition(tPos + transform.Forward());

    const Vec3 up = resetUp ? kUp : transform.Up();
    cameras.SetTargetPos(tPos);
    StopViewTweens();
    Vec3 dir = DirectionOrZero(tPos, transform.Position());
    const Ref<ArchiveCamera> camera = cameras.curArchive;
    const std::function<void()> followView = FollowViewOn(camera);

    // A view on a fixed side only slides along it; one turned off it since, by typed angles or the orientation cube,
    // turns towards the point like any other, or the point would be left out of the picture.
    if (camera && camera->IsShortcutViewType() && IsAlong(transform.Forward(), -camera->GetDirByShortcutViewType())) {
        dir = camera->GetDirByShortcutViewType();
        if (dis != 0) {
            TweenPosition(transform, tPos + dir * dis,
                          {.seconds = lookAtTime, .onStep = followView, .onComplete = tback});
        }
    } else {
        TweenLookAt(transform, tPos, up, {.seconds = lookAtTime, .onStep = followView, .onComplete = tback});
        if (dis != 0) TweenPosition(transform, tPos + dir * dis, {.seconds = lookAtTime, .onStep = followView});
    }
    SetCameraAngleData(Quat::Look(-dir, up));
}

void InputCom::DoLookAt(Vec3 cPos, Quat cRotate, std::function<void()> tback, Vec3 tPos) {
    const Ref<Camera> view = MovableView();
    if (!view || IsTargetCamera() || IsCameraLocked()) return;
    Transform& transform = view->GetTransform();
    if (LengthSquared(transform.Position() - cPos) < 1e-10f) {
        if (tback) tback();
        return;
    }
    StopViewTweens();
    const Vec3 d = tPos - cPos;
    CameraCom& cameras = Cameras();
    const std::function<void()> followView = FollowViewOn(cameras.curArchive);
    const auto arrive = [tback, cPos, reach = Length(d), view] {
        if (tback) tback();
        if (view) Cameras().SetTargetPos(cPos + view->GetTransform().Forward() * reach);
    };
    TweenPosition(transform, cPos, {.seconds = lookAtTime, .onStep = followView});
    TweenRotation(transform, cRotate, {.seconds = lookAtTime, .onStep = followView, .onComplete = arrive});
    SetCameraAngleData(Quat::Look(d, kUp));
    cameras.UpdateArchiveCameraPos();
}

}  // namespace Kuvo3
