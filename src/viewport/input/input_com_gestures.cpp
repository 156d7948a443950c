// How touches become gestures: the one-, two- and three-finger steps and what each gesture sets going.

#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/runtime/clock.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

// All comparisons are strict: a hold of exactly a second is no long press, a tap of exactly 0.2 s no click.
constexpr double kLongPressSeconds = 1.0;
constexpr double kTapSeconds = 0.2;

double SinceThen(double then) { return Clock::Time() - then; }

bool AnyIn(std::span<const Touch> touches, TouchPhase phase) {
    return std::ranges::any_of(touches, [phase](const Touch& touch) { return touch.phase == phase; });
}

bool AllIn(std::span<const Touch> touches, TouchPhase phase) {
    return std::ranges::all_of(touches, [phase](const Touch& touch) { return touch.phase == phase; });
}

/// Whether no finger stays down after this frame.
bool AllLifted(std::span<const Touch> touches) {
    return std::ranges::all_of(touches, [](const Touch& touch) {
        return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Cancelled;
    });
}

}  // namespace

void InputCom::oneFinger() {
    const std::span<const Touch> touches = Input::Pointers();
    if (touches.size() != 1) return;
    const Touch& touch = touches[0];
    touchDelta = touch.delta;
    const Vec3 p = GetPosByCamera(ToVec3(touch.position));

    if (touch.phase == TouchPhase::Began) {
        Log("单指操作 按下{}", touch.clickCount);
        StopClick();
        // A window may have been resized since the last touch.
        startMoveDis = static_cast<float>(Screen::Get().size.x) * 0.02f;
        startTouchCount = 1;
        startClickCount = touch.clickCount;
        isMove = false;
        leftOver_ = false;
        // The fixed steps come before this in a frame, so a press may be spent in the frame in which it begins.
        if (pressSpentIn_ != Clock::Frame()) pressSpentIn_ = -1;
        pressPosition_ = p;
        pressScreenPoint_ = touch.position;
        ctrlLayer_ = GetCtrlLayer(p);
        if (ctrlLayer_ == CtrlLayer::UI) return;
        lastPos = p;
        SendClickDown(p);
        if (ctrlLayer_ == CtrlLayer::Subline && SinceThen(startTimer) > kLongPressSeconds) {
            isMove = true;
            SendOneTouchBegin(p);
        }
        startTimer = Clock::Time();
        return;
    }
    if (ctrlLayer_ == CtrlLayer::UI) return;

    switch (touch.phase) {
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // The finger that stays after a gesture of more was pressed on nothing of its own: where the fingers
            // began, or on a handle that it has left. It neither drags, nor holds, nor taps until it lifts.
            if (leftOver_) break;
            if (isMove) {
                SendOneTouchMove(p, touch.delta);
            } else if (Length(Vec2(p.x - lastPos.x, p.y - lastPos.y)) > startMoveDis) {
                Log("单指操作 开始移动: {}", Length(Vec2(p.x - lastPos.x, p.y - lastPos.y)));
                isMove = true;
                SendOneTouchBegin(p);
            } else if (SinceThen(startTimer) > kLongPressSeconds && ctrlLayer_ == CtrlLayer::Subline) {
                // On the gizmo a long press does nothing: a finger that rests on a handle takes hold of it, as a
                // touch-down after a pause does, so that the drag that follows moves it.
                isMove = true;
                SendOneTouchBegin(p);
            } else if (SinceThen(startTimer) > kLongPressSeconds) {
                SendLoogClick(1);
                startTouchCount = -1;
                isMove = true;
            }
            break;
        case TouchPhase::Ended:
            Log("单指操作 抬起{}", startClickCount);
            EndOneFinger(p, /*mayClick=*/true);
            break;
        case TouchPhase::Cancelled:
            // The system took the finger away: the gesture ends as on a release, but nothing was tapped.
            EndOneFinger(p, /*mayClick=*/false);
            break;
        case TouchPhase::Began: break;
    }
}

void InputCom::SpendPress() { pressSpentIn_ = Clock::Frame(); }

void InputCom::EndOneFinger(Vec3 p, bool mayClick) {
    mayClick = mayClick && pressSpentIn_ < 0;
    if (isMove) {
        SendOneTouchEnd(p);
    } else if (startTouchCount == static_cast<int>(Input::Pointers().size())) {
        if (mayClick && startClickCount == 2) {
            SendDoubleClick(p, 1);
        } else if (mayClick && SinceThen(startTimer) < kTapSeconds) {
            iClick = StartRoutine(IClick(p, 1));
        }
        startTouchCount = -1;
    }
    SendClickUp(p);
    EndCameraMoveAtRest();
    isMove = false;
}

void InputCom::twoFinger() {
    const std::span<const Touch> touches = Input::Pointers();
    if (touches.size() != 2 || ctrlLayer_ == CtrlLayer::UI) return;
    const Vec3 p1 = GetPosByCamera(ToVec3(touches[0].position));
    const Vec3 p2 = GetPosByCamera(ToVec3(touches[1].position));
    const Vec3 m = (p1 + p2) / 2.0f;
    const float d = Distance(p1, p2);
    const Quat q = d > 1e-5f ? Quat::Look(p2 - p1, {0, 0, 1}) : defaultRotate;

    if (AnyIn(touches, TouchPhase::Began)) {
        Log("两指 按下");
        StopClick();
        // A one-finger drag that a second finger joins ends here: the host hears its end, and an orbit is closed as
        // its own camera step, before the fingers pinch or pan.
        if (isMove && startTouchCount == 1) {
            const auto held =
                std::ranges::find_if(touches, [](const Touch& touch) { return touch.phase != TouchPhase::Began; });
            SendOneTouchEnd(held != touches.end() ? GetPosByCamera(ToVec3(held->position)) : lastPos);
        }
        // A lasso belongs to one finger; the second one ends it rather than leave it to take over the next drag.
        if (ObjSelectCom& selection = *World::Com<ObjSelectCom>(); selection.startLasso) selection.OnLassoEnd();
        startTimer = Clock::Time();
        startTouchCount = 2;
        leftOver_ = true;
        startClickCount = Input::ClickCount();
        isMove = false;
        lastPos = m;
        lastDis = d;
        lastRotate = q;
    }

    // A lifted finger always ends the gesture, even when the other one moved in the same frame.
    if (AnyIn(touches, TouchPhase::Ended) || AnyIn(touches, TouchPhase::Cancelled)) {
        Log("两指 抬起");
        const bool mayClick = !AnyIn(touches, TouchPhase::Cancelled);
        if (startTouchCount == static_cast<int>(touches.size()) && !isMove) {
            if (mayClick && SinceThen(towClickEndTimer) < kTapSeconds) {
                SendDoubleClick({}, 2);
            } else if (mayClick && SinceThen(startTimer) < kTapSeconds) {
                iClick = StartRoutine(IClick(lastPos, 2));
            }
            startTouchCount = -1;
        }
        EndCameraMoveAtRest();
        isMove = false;
        SendTwoTouchEnd();
        towClickEndTimer = Clock::Time();
        // When both lift together, the press of the finger that came first ends here, and what it began must hear so.
        if (clickUpOwed_ && AllLifted(touches)) SendClickUp(m);
        return;
    }

    if (AllIn(touches, TouchPhase::Stationary)) {
        if (startTouchCount == 2 && SinceThen(startTimer) > kLongPressSeconds) {
            SendLoogClick(2);
            startTouchCount = -1;
        }
    } else if (AnyIn(touches, TouchPhase::Moved)) {
        const Quat turned = q * Inverse(lastRotate);
        if (isMove) {
            SendTwoTouchMove({m.x - lastPos.x, m.y - lastPos.y}, d - lastDis, turned);
            lastPos = m;
            lastDis = d;
            lastRotate = q;
        } else {
            const bool zoom = std::abs(d - lastDis) > startMoveDis;
            const bool move = Distance(m, lastPos) > startMoveDis;
            const bool rot = GestureAngle(turned) > touchEnableAngle;
            if (zoom || move || rot) {
                Log("两指 开始移动{}{}{}", zoom ? "True" : "False", move ? "True" : "False", rot ? "True" : "False");
                isMove = true;
                lastPos = m;
                lastDis = d;
                lastRotate = q;
                SendTwoTouchBegin(move, zoom, rot);
            }
        }
    }
}

void InputCom::threeFinger() {
    const std::span<const Touch> touches = Input::Pointers();
    if (touches.size() != 3 || ctrlLayer_ == CtrlLayer::UI) return;

    if (AnyIn(touches, TouchPhase::Began)) {
        StopClick();
        Log("三指 按下");
        startTimer = Clock::Time();
        startTouchCount = 3;
        leftOver_ = true;
        startClickCount = Input::ClickCount();
        isMove = false;
    }
    if (AllIn(touches, TouchPhase::Stationary)) {
        if (startTouchCount == 3 && SinceThen(startTimer) > kLongPressSeconds) {
            Log("三指 长按");
            SendLoogClick(3);
            startTouchCount = -1;
        }
    } else if (AnyIn(touches, TouchPhase::Moved)) {
        // Three fingers only tap and hold.
    } else if (AnyIn(touches, TouchPhase::Ended) || AnyIn(touches, TouchPhase::Cancelled)) {
        Log("三指 抬起");
        if (startTouchCount == 3) {
            if (startClickCount == 2) {
                SendDoubleClick({}, 3);
            } else if (SinceThen(startTimer) < kTapSeconds) {
                iClick = StartRoutine(IClick({}, 3));
            }
            startTouchCount = -1;
        }
        if (clickUpOwed_ && AllLifted(touches)) SendClickUp({});
    }
}

// ---- What the gestures do

void InputCom::SendClickDown(Vec3 position) {
    clickUpOwed_ = true;
    onClickDownEvt.Raise(position);
}

void InputCom::SendClickUp(Vec3 position) {
    clickUpOwed_ = false;
    onClickUpEvt.Raise(position);
}

void InputCom::SendOneTouchBegin(Vec3 position) {
    onOneTouchBeginEvt.Raise(position);
    OnCameraOneTouchBegin(position);
}

void InputCom::SendOneTouchMove(Vec3 position, Vec2 delta) {
    onOneTouchMoveEvt.Raise(position, delta);
    OnCameraOneTouchMove(position, delta);
}

void InputCom::SendOneTouchEnd(Vec3 position) {
    onOneTouchEndEvt.Raise(position);
    OnCameraOneTouchEnd(position);
}

void InputCom::SendDoubleClick(Vec3 position, int fingerCount) {
    switch (fingerCount) {
        case 1: Log("单指双击 推进聚焦"); return CameraOnDoubleClick(position);
        case 2:
            Log("双指双击 框显");
            EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("双指双击 框显"));
            return World::Com<ObjSelectCom>()->UpdateBoxSelect(pb::UpdateBoxShow::Auto, "", -1);
        default: return Log("三指双击 无");
    }
}

void InputCom::SendLoogClick(int fingerCount) {
    if (ctrlLayer_ == CtrlLayer::Subline) return;
    switch (fingerCount) {
        case 1:
            // The rectangle is drawn and ended by the camera's one-finger steps. While they are off, as while a
            // picture behind the scene is being placed, it would clear the selection and then never end.
            if (!canOptCamera) return;
            Log("单指长按 圈选");
            return World::Com<ObjSelectCom>()->OnLassoStart(pressScreenPoint_);
        case 2: return Log("双指长按 无");
        default:
            Log("三指长按 全选");
            return NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::SelectAllObj));
    }
}

void InputCom::SendTwoTouchBegin(bool move, bool zoom, bool rot) {
    OnCameraTwoTouchBegin();
    if (move || rot || zoom) {
        cameraOperType = move ? pb::TouchInfoBy3D::Move : rot ? pb::TouchInfoBy3D::Rotate : pb::TouchInfoBy3D::Scale;
    }
    SendTwoTouchBeginInfo();
}

void InputCom::SendTwoTouchMove(Vec2 posDelta, float disDelta, Quat rotateDelta) {
    OnCameraTwoTouchMove(posDelta, disDelta, rotateDelta);
}

void InputCom::SendTwoTouchEnd() { SendTwoTouchEndInfo(); }

Routine InputCom::IClick(Vec3 position, int fingerCount) {
    if (fingerCount != 1) co_return;
    co_await Seconds(clickDelay);
    CameraOnClick(position);
    onClickEvt.Raise(position);
}

void InputCom::StopClick() { iClick.Stop(); }

}  // namespace Kuvo3
