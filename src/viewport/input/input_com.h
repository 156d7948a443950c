#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Resources.pb.h"
#include "platform/canvas/canvas.h"
#include "platform/humanoid/human_bone.h"
#include "platform/physics/collider.h"
#include "platform/physics/raycast.h"
#include "platform/runtime/routine.h"

namespace Kuvo3 {

class ArchiveBase;
class ArchiveCamera;
class ObjTranInfo;

/// Who has a touch: the interface, the gizmo, the rig's handles, or else the camera.
enum class CtrlLayer { UI, Subline, IKOrFK, Camera };

/// What a tap does: select, or report something to bind to.
enum class InputMode { Standard, FindEntity, FindAdsorb, FindConstraint = FindEntity, FindPath = 4 };

/// The angle of a rotation in degrees, as the gesture thresholds measure it: 0 when it is all but none.
float GestureAngle(Quat rotation);

/// Where a screen point lies in the view. In the view mode `Camera` the picture is scaled by `rect.width` from
/// `(rect.x, rect.y)`; while that factor is 0 (no page is open) points are left as they are.
Vec3 MapToView(Vec3 point, bool isViewModeCamera, const Rect& rect);

/// The input service of the 3D view. Once per frame it reads one to three fingers (the mouse counts as the first),
/// decides at each one-finger touch-down which layer owns the touch, and turns what the fingers do into gestures:
/// taps, double taps, long presses and one- and two-finger drags. It raises each as an event, tells the host when a
/// drag begins and ends, and drives the view camera with the gestures that reach the camera layer.
///
/// A desktop's mouse has two ways of its own over the view, beside its left button as the first finger: the wheel
/// zooms towards or away from the point under the pointer, and a right- or middle-drag pans the view so that the
/// point under the pointer stays under it. Neither is an undo step, as a two-finger pan or pinch is not.
///
/// It also counts idle frames, so that the painting service notices when the user has stopped.
class InputCom final : public ComSingleton<InputCom> {
public:
    /// Tells whether a layer owner's handle lies under a mapped pointer position.
    using HitTest = std::function<bool(Vec3 position)>;

    Event<> tickTimeout;  ///< Once, when no touch and no command came for 60 frames.
    Event<> tickReset;    ///< Whenever the idle count starts again.

    // One finger, outside the interface, with its position in the view. Handlers run in the order in which they
    // were added; the service's own notifications to the host come first.
    Event<Vec3> onClickDownEvt, onClickEvt, onClickUpEvt;
    Event<Vec3> onOneTouchBeginEvt, onOneTouchEndEvt;
    Event<Vec3, Vec2> onOneTouchMoveEvt;  ///< Also with this frame's movement in pixels.

    float clickDelay = 0.1f;  ///< From the release of a tap to its click, during which a new touch cancels it.
    bool isShowGL = true;     ///< Whether the overlays are drawn: gizmo, handles, range lines and boxes.
    InputMode inputMode = InputMode::Standard;
    bool isGrabObj = false;  ///< An object follows the pointer; no orbit starts meanwhile.

    // ---- Camera navigation: switches and speeds

    bool fps = false;             ///< The view has flown through its target point, which it now pushes ahead.
    bool canOptCamera = true;     ///< The master switch of all camera gestures and of picking.
    bool canRotateCamera = true;  ///< While false an orbit runs but leaves the view where it is.

    float lookAtTime = 0.5f;  ///< Seconds of a look-at glide.
    /// A zoom step per pixel, as a share of the target distance; the second while flying through.
    float zoomScale = 0.0025f;
    float zoomScaleFps = 0.01f;
    float maxDisition = std::numeric_limits<float>::max();  ///< How far from the origin a zoom may take the view.
    float smoothTime = 0.1f;                                ///< Of the orbit's glide and of damped two-finger pans.
    float zoomSmoothTime = 0.08f;                           ///< The share of a damped zoom that is taken in each frame.
    float stopVelocity = 0.001f;                            ///< Below this the glides come to rest.
    float rotateSpeedX = 0.12f, rotateSpeedY = 0.14f;       ///< Degrees per pixel.
    /// The orbit's yaw, pitch and roll, from which it rebuilds the view's rotation.
    float eulerAngles_y = 0, eulerAngles_x = 0, eulerAngles_z = 0;
    float rotationZScale = 0.2f;  ///< Degrees of roll per pixel of a one-finger roll.
    float touchEnableAngle = 10;  ///< Degrees that two fingers turn before they roll the view.
    Quat zRotateDelta;            ///< What two fingers have turned since they came down.
    /// A pan step per pixel, as a share of the target distance, or of the distance `moveScaleInFps` while flying.
    float moveScale = 0.00025f;
    float moveScaleInFps = 10;

    void CanOptCamera(bool value) { canOptCamera = value; }
    void CanRotateCamera(bool value) { canRotateCamera = value; }

    /// The preferences page's speeds, from 0 to 100; 50 at first.
    void SetZoomScale(int inputV);
    int GetZoomScale() const;
    void SetRotationScale(int inputV);
    int GetRotationScale() const;
    void SetRotationZScale(int inputV);
    int GetRotationZScale() const;
    void SetMoveScale(int inputV);
    int GetMoveScale() const;

    // ---- Pointer state and layers

    CtrlLayer curCtrlLayer() const { return ctrlLayer_; }
    /// Hands the rest of the touch in progress to that layer.
    void SetCurCtrlLayer(CtrlLayer layer) { ctrlLayer_ = layer; }
    /// The press in progress has done its work elsewhere, as the one that stands the AR scene on a surface has: its
    /// release taps nothing.
    void SpendPress();
    /// The owner's test for touch-downs; a later one for the same layer replaces it.
    void RegistCtrlLayer(CtrlLayer layer, HitTest isSelectEvent);
    /// The pointer (the mouse, or the first finger) in the view.
    Vec3 MousePosition() const;
    /// Where the one finger or the mouse button that is down was pressed, in the view, as `MousePosition` gives it.
    Vec3 PressPosition() const { return pressPosition_; }
    /// A screen point in the view.
    Vec3 GetPosByCamera(Vec3 screenPoint) const;
    /// Restarts the idle counter at 60 frames.
    void SetTickCounting();
    int tick() const { return tick_; }
    /// The kind of the camera gesture in progress, as the host is told.
    pb::TouchInfoBy3D::OperType cameraOperType = pb::TouchInfoBy3D::Move;

    /// Stops the routines that are moving the view and the pending tap, and ends a grab.
    void StopCameraOptCoroutine();
    /// Stops the view's glide after a lifted gesture and records what waits for it (the drag's undo step, the end of
    /// the camera's move) where the view stands, so that a camera undo or redo starts from there. Nothing happens
    /// while nothing waits.
    void SettleCameraGlide();

    // ---- Camera moves for other services

    /// Reads the view camera's angles again, after something else has turned it.
    void UpdateCameraAngleData();
    /// Takes a rotation for the angles from which orbiting goes on, in [0, 360): of its two readings the one whose roll
    /// is nearer to the roll so far, so that a view turned over the top goes on turning as it did.
    void SetCameraAngleData(Quat rotation);
    /// Turns the view to the point and, unless `dis` is 0, moves it to that distance. `tback` runs when the turn
    /// completes; not at all when the camera may not be moved.
    void DoLookAt(Vec3 tPos, float dis, std::function<void()> tback = {}, bool resetUp = false);
    /// Glides the view to a pose from which it looks at `tPos`.
    void DoLookAt(Vec3 cPos, Quat cRotate, std::function<void()> tback, Vec3 tPos);
    /// Rolls the view by what two fingers turned, once they have turned past the dead zone since they came down.
    void DoRotationZ(Quat rotateDelta);
    /// Starts counting the two-finger turn again.
    void OnRotationZTwoTouchBegin();
    void OnRotationZOneTouchMove(Vec2 delta);

    // ---- Selection, for every service that selects for the user

    /// Has the object follow the pointer over the ground grid, and calls `action` when it is put down.
    void StartGrabObj(Transform& target, std::function<void()> action);
    void SelectTargetObject(Ref<GoEntity> entity, bool startOpt, bool isSendSelectEvt, bool isAddToHistory);
    void UnSelectTargetObject(bool isAddToHistory);
    /// Records a selection step, from `oGe` to the selection as it is now.
    void AddSelectHistory(const std::vector<Shared<ObjTranInfo>>& oGe);
    /// Selects, or in a find mode binds, what is under a confirmed tap at `position` in the view.
    void CameraOnClick(Vec3 position);
    /// The nearest hit of the ray on something that the view shows. An object that the view's switches leave out of
    /// the picture, as all props may be, keeps its colliders; taps and flights go through it to what is seen behind.
    static std::optional<RayHit> ShownHit(const Ray& ray, float maxDistance = kInfinity,
                                          LayerMask layers = kRaycastLayers);
    /// Whether a figure is what the view shows at `position`: a handle of her own, or her body.
    bool IsFigureUnder(Vec3 position) const;
    /// A find mode is on: a chosen object is reported to the host as a binding target instead of being selected.
    bool IsFind() const { return inputMode != InputMode::Standard; }
    /// Reports `hitTran`, chosen in a find mode, as a binding target. Returns whether a find mode was on.
    bool FindTargetState(Transform& hitTran, Vec3 hitPos);
    /// Sends `BindObject` with `BindResult` unless the object is selected itself.
    void SendBindResult(ArchiveBase& ab, Ref<Transform> hitTran, HumanBone hbb);
    /// Ends the find mode: taps select again, and the bone overlay shows the selected actor again, or nobody, where the
    /// pick had bound it to another actor to choose one of her bones.
    void EndFind();

    // ---- The gesture steps, public for the gesture tables; only the frame step calls them

    void oneFinger();
    void twoFinger();
    void threeFinger();

    void SendOneTouchBeginInfo(Vec3 vec);
    void SendOneTouchEndInfo(Vec3 vec);
    void SendTwoTouchBeginInfo();
    void SendTwoTouchEndInfo();

private:
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void Tick();
    void OnPause(bool isPaused);
    /// Tells the drafts whether a finger drags now, from its first move until it lifts.
    void TrackDrag();

    CtrlLayer GetCtrlLayer(Vec3 position);
    /// Ends a one-finger gesture on release, or on cancel, which never clicks.
    void EndOneFinger(Vec3 position, bool mayClick);

    // Gesture dispatch
    void SendClickDown(Vec3 position);
    void SendClickUp(Vec3 position);
    void SendOneTouchBegin(Vec3 position);
    void SendOneTouchMove(Vec3 position, Vec2 delta);
    void SendOneTouchEnd(Vec3 position);
    void SendDoubleClick(Vec3 position, int fingerCount);
    void SendLoogClick(int fingerCount);
    void SendTwoTouchBegin(bool move, bool zoom, bool rot);
    void SendTwoTouchMove(Vec2 posDelta, float disDelta, Quat rotateDelta);
    void SendTwoTouchEnd();
    Routine IClick(Vec3 position, int fingerCount);
    void StopClick();

    /// What a drag notification names: the first selected object, the current camera, or nothing.
    enum class Report { Selection, Camera, Nothing };
    void SendOneTouchInfo(pb::TouchInfoBy3D::TouchType type);
    void SendTouchInfo(pb::TouchInfoBy3D::TouchType type, Report about);

    // Camera navigation
    bool IsCameraLocked() const;
    bool IsTargetCamera() const;
    bool CanTilt() const;
    /// Whether a one-finger drag that begins now on the camera's layer can move the camera: by the orbit, or by the
    /// roll, pan or zoom of a held key. A rectangle selection, a grab, a figure under the finger, a locked camera or a
    /// view without perspective leave it where it is.
    bool OneFingerMovesCamera() const;
    void OnCameraOneTouchBegin(Vec3 position);
    void OnCameraOneTouchMove(Vec3 position, Vec2 delta);
    void OnCameraOneTouchEnd(Vec3 position);
    void OnCameraRotationOneTouchBegin();
    void OnCameraRotationOneTouchEnd() {}
    void OnCameraTwoTouchBegin();
    void OnCameraTwoTouchMove(Vec2 posDelta, float disDelta, Quat rotateDelta);
    void DoMove(Vec3 delta);
    void _doZoom(float x);

    // The desktop's mouse
    void MouseNavigation();
    bool IsPointerOverInterface();
    Ray PointerRay(const Camera& view) const;
    /// What the pointer shows: the surface that its ray meets, or else its point at the orbit target's depth.
    Vec3 PointUnderPointer(const Camera& view) const;
    void ZoomAboutPointer(float notches);
    void BeginMousePan();
    void MousePan();
    void CameraOnDoubleClick(Vec3 position);
    Routine Orbit();
    Routine SmoothTwoFinger();
    /// Stops what camera gestures replace: the tap, the orbit and the smoothing, but not a grab. A glide that stops
    /// records its waiting undo step where it stopped.
    void StopGestureRoutines();
    /// Runs the action once the view has come to rest after a lifted gesture: at once when it glides no more, else
    /// when its glide ends or is stopped.
    void WhenViewAtRest(std::function<void()> action);
    /// Runs what waits for the view to come to rest, if anything does.
    void OnViewAtRest();
    /// Tells the camera service that a camera move ended, once the view has come to rest.
    void EndCameraMoveAtRest();
    /// Stops what was set going on the view camera's transform by an earlier look-at.
    void StopViewTweens();

    // Picking
    /// `FindTargetState` with the bone of a figure taken under `pointer`, a position in the view: where a tap was,
    /// which a mouse may have left by the time the tap is confirmed.
    bool FindTargetAt(Transform& hitTran, Vec3 pointer);
    void OnClickNullObj();
    void OnOptSelectHistory(const std::vector<Shared<ObjTranInfo>>& nInfo);
    Vec3 GetCameraRayPosOnGrid() const;
    Routine Grab(Ref<Transform> target, std::function<void()> action);

    CtrlLayer ctrlLayer_ = CtrlLayer::UI;
    /// Whether the host was told that the one-finger drag under way is the camera's; none between drags.
    std::optional<bool> isCameraDrag_;
    std::map<CtrlLayer, HitTest> ctrlDir;
    std::vector<UiHit> _raycastResults;

    int tick_ = 0;
    bool dragging_ = false;
    float startMoveDis = 0;
    double startTimer = 0;
    double towClickEndTimer = 0;
    int startTouchCount = 0;
    int startClickCount = 0;
    bool isMove = false;
    bool leftOver_ = false;      ///< The one finger down is what is left of a gesture of two or three.
    bool clickUpOwed_ = false;   ///< A click-down went out for the press in progress, and its click-up has not.
    int64_t pressSpentIn_ = -1;  ///< The frame in which the press in progress was spent; -1 while it is not.
    Vec3 lastPos;
    Vec3 pressPosition_;
    Vec2 pressScreenPoint_;  ///< The same point on the screen, where a rectangle selection begins.
    float lastDis = 0;
    Quat lastRotate;
    Quat defaultRotate;
    Vec2 touchDelta;

    RoutineHandle iClick, cameraOptCor, smoothCor_, grabCor_;
    std::optional<Vec3> panAnchor_;  // The point that a right- or middle-drag keeps under the pointer.
    bool panMoved_ = false;          // That drag has moved the view.
    std::optional<RayHit> hitInfo;
    Ref<Transform> findShownActor_;  // The actor whose bones a binding pick has shown.
    std::optional<pb::ArchiveNode> cameraTempNode;
    std::function<void()> cameraStepAtRest_;  // What waits for the view to come to rest after a lifted gesture.
    std::vector<Quat> m_quaList;
    std::vector<Vec2> m_posList;
    std::vector<float> m_disList;
};

}  // namespace Kuvo3
