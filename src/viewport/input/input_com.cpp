#include "viewport/input/input_com.h"

#include <cmath>
#include <utility>

#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/canvas/event_system.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/rendering/drafts.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

constexpr int kIdleFrames = 60;

}  // namespace

float GestureAngle(Quat rotation) {
    const float w = std::min(std::abs(rotation.w), 1.0f);
    return w > 0.999999f ? 0 : 2 * std::acos(w) * 57.29578f;
}

Vec3 MapToView(Vec3 point, bool isViewModeCamera, const Rect& rect) {
    // Before the view has been placed there is no offset rectangle yet, and a factor of 0 would put every touch on the
    // corner of the picture.
    if (!isViewModeCamera || rect.width == 0) return point;
    return {(point.x - rect.x) * rect.width, (point.y - rect.y) * rect.width, point.z * rect.width};
}

void InputCom::OnCreate() {
    // The view's own interface (the orientation cube, the editor's pages) needs an event system to be touched at all,
    // and the layer pick below needs one to tell the interface from the scene.
    if (!EventSystem::Current()) GetObject().AddComponent<EventSystem>();
    onOneTouchBeginEvt.Add(this, &InputCom::SendOneTouchBeginInfo);
    onOneTouchEndEvt.Add(this, &InputCom::SendOneTouchEndInfo);
    startMoveDis = static_cast<float>(Screen::Get().size.x) * 0.02f;
    defaultRotate = Quat::Look({0, -1, 0}, {0, 0, 1});
    Screen::Get().pauseChanged.Add(this, &InputCom::OnPause);
}

void InputCom::OnDestroy() {
    Screen::Get().pauseChanged.Remove(this, &InputCom::OnPause);
    Drafts().gesture = false;
}

void InputCom::Update() {
    const int count = static_cast<int>(Input::Pointers().size());
    // Only a single finger turns the orbit; a movement from before a second finger came down must not go on.
    touchDelta = {};
    MouseNavigation();
    if (count >= 1 && count <= 3) {
        SetTickCounting();
        oneFinger();
        twoFinger();
        threeFinger();
    }
    TrackDrag();
    Tick();
}

// A drag changes the view in most frames, not all: a finger may rest for a frame, and the first move has no frame
// before it. While one lasts, the view stays drafted instead of flashing to full quality and back.
void InputCom::TrackDrag() {
    bool down = false;
    for (const Touch& touch : Input::Pointers()) {
        down = down || touch.IsDown();
        dragging_ = dragging_ || touch.phase == TouchPhase::Moved;
    }
    dragging_ = dragging_ && down;
    Drafts().gesture = dragging_;
}

void InputCom::Tick() {
    if (tick_ == 1) tickTimeout.Raise();
    if (tick_ > 0) --tick_;
}

void InputCom::SetTickCounting() {
    tick_ = kIdleFrames;
    tickReset.Raise();
}

void InputCom::OnPause(bool isPaused) {
    if (!isPaused) return;
    // The host gets its end of the drag, whatever the fingers were doing when the application went away.
    SendOneTouchEnd({});
}

// ---- Positions and layers

Vec3 InputCom::GetPosByCamera(Vec3 screenPoint) const {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!layers) return screenPoint;
    return MapToView(screenPoint, layers->IsViewModeCamera(), layers->OffsetRect());
}

Vec3 InputCom::MousePosition() const { return GetPosByCamera(ToVec3(Input::PointerPosition())); }

void InputCom::RegistCtrlLayer(CtrlLayer layer, HitTest isSelectEvent) { ctrlDir[layer] = std::move(isSelectEvent); }

CtrlLayer InputCom::GetCtrlLayer(Vec3 position) {
    const Ref<EventSystem> events = EventSystem::Current();
    if (!events || events->Selected() || events->IsPointerOverUi()) return CtrlLayer::UI;
    EventSystem::Raycast(Input::PointerPosition(), _raycastResults);
    if (!_raycastResults.empty()) return CtrlLayer::UI;
    for (const CtrlLayer layer : {CtrlLayer::Subline, CtrlLayer::IKOrFK}) {
        const auto test = ctrlDir.find(layer);
        if (test != ctrlDir.end() && test->second && test->second(position)) return layer;
    }
    return CtrlLayer::Camera;
}

// ---- Notifications to the host

// While camera gestures are off (in AR mode, or while a background picture is edited) fingers move no camera, and the
// host is told only that they touched; so too for one finger that cannot move the camera, as on a locked camera, in a
// view of a fixed side, while the camera may not turn before a viewing hands over its free camera, or while it draws a
// rectangle selection, which the host hears of on its own.
void InputCom::SendOneTouchBeginInfo(Vec3) { SendOneTouchInfo(pb::TouchInfoBy3D::Begin); }
void InputCom::SendOneTouchEndInfo(Vec3) { SendOneTouchInfo(pb::TouchInfoBy3D::End); }

void InputCom::SendOneTouchInfo(pb::TouchInfoBy3D::TouchType type) {
    switch (ctrlLayer_) {
        case CtrlLayer::Subline:
        case CtrlLayer::IKOrFK: return SendTouchInfo(type, Report::Selection);
        case CtrlLayer::Camera: {
            // The end names what the begin named, whatever keys were let go of in between.
            const bool isCamera = type == pb::TouchInfoBy3D::Begin
                                      ? *(isCameraDrag_ = OneFingerMovesCamera())
                                      : std::exchange(isCameraDrag_, std::nullopt).value_or(OneFingerMovesCamera());
            if (!isCamera) return SendTouchInfo(type, Report::Nothing);
            cameraOperType = pb::TouchInfoBy3D::Rotate;
            return SendTouchInfo(type, Report::Camera);
        }
        case CtrlLayer::UI: return SendTouchInfo(type, Report::Nothing);
    }
}

void InputCom::SendTwoTouchBeginInfo() {
    SendTouchInfo(pb::TouchInfoBy3D::Begin, canOptCamera ? Report::Camera : Report::Nothing);
}
void InputCom::SendTwoTouchEndInfo() {
    SendTouchInfo(pb::TouchInfoBy3D::End, canOptCamera ? Report::Camera : Report::Nothing);
}

void InputCom::SendTouchInfo(pb::TouchInfoBy3D::TouchType type, Report about) {
    pb::TouchInfoBy3D info;
    // The left button drags as the first finger does, and is counted as one.
    info.set_touchcount(static_cast<int>(Input::Pointers().size()));
    info.set_touchtype(type);
    if (about == Report::Selection) {
        const ObjSelectCom& selection = *World::Com<ObjSelectCom>();
        if (!selection.selectTranList.empty()) {
            if (const Ref<ArchiveBase> archive = selection.selectTranList.front()->archiveBase) {
                info.set_operindex(archive->index);
                *info.mutable_changenode() = archive->Archive();
            }
            info.set_opertype(static_cast<pb::TouchInfoBy3D::OperType>(World::Com<ModelSublineCom>()->transformType));
        }
    } else if (about == Report::Camera) {
        // After a scene load, before a camera is chosen, there is none, and the host hears only the count and the
        // kind of touch.
        if (const Ref<ArchiveCamera> camera = CameraCom::FindCamera(World::Com<CameraCom>()->curVCameraId)) {
            info.set_operindex(camera->index);
            *info.mutable_changenode() = camera->Archive();
            info.set_opertype(cameraOperType);
        }
    }
    ProtocalTools::SendProtocal(pb::Command::TouchInfoBy3D, info);
}

}  // namespace Kuvo3
