/*
 * Finds the handle under the pointer and runs the drag that moves, turns or scales the target.
 * Picking measures the pointer ray against the handle lists and leaves the winner in `nearAxis`; a
 * touch then starts from whatever that holds, while the follow and slide entries set it
 * themselves. The drag is a routine spanning frames: it maps the pointer to a point on a plane,
 * hands each frame's share of the travel to the step of the present mode, applies the limits and
 * raises the events. `isTransforming`, `nearAxis`, `slidesLevel` and `freePosition_` outlive the
 * routine's own `Drag`, so they must be released when it ends.
 */
#include <algorithm>
#include <limits>

#include "common/utils/euler_angles.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "platform/base/scoped.h"
#include "platform/input/input.h"
#include "platform/math/smoothing.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/archive/archive_base.h"
#include "viewport/ar/ar_subline_com.h"
#include "viewport/bounds/bound_box_com.h"
#include "viewport/drawing/ext_vector3.h"
#include "viewport/drawing/geometry.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

// The distance of a handle that has no points, so large that it fails the threshold tests in
// `HandleNearest`.
constexpr float kFarAway = std::numeric_limits<float>::max();
namespace AnimEvent {
/// Asks an animation that records to key the frame.
constexpr EventKey<> ONRECORD{"RECORD_FRAME"};
}  // namespace AnimEvent

/// Pixels of pointer motion in the units that the free-rotation speeds are tuned for.
constexpr float kPointerAxisPerPixel = 0.1f;

/// Whole steps of 15 degrees towards zero.
float StepAngle(float degrees) {
    // 37 degrees gives 15 * floor(2.47) = 30, and -37 gives -30. Anything short of 15 either way
    // gives 0, which `StepRotate` takes as a sign to wait for more movement.
    if (degrees > 0) return 15 * std::floor(degrees / 15);
    if (degrees < 0) return 15 * std::ceil(degrees / 15);
    return 0;
}

}  // namespace

/// The state of one drag, from the touch that started it to the release.
struct ModelSublineCom::Drag {
    // Runs parallel to `optList`: entry i is the local transform of object i before the drag, kept
    // for the undo entry.
    std::vector<pb::NodeTransform> originNodes;
    std::vector<Ref<Transform>> optList;
    // Taken before the first step and handed to each scale step, so that they all work from the
    // same starting scales of the children.
    ExtTransform::ChildScales childScaleDic;
    // Scale steps multiply this rather than the present scale, so that rounding and clamping do
    // not build up over the drag.
    Vec3 originalScale;
    // The handle's length before it has grown; scale steps divide by it.
    float startLen = 0;
    // The drag plane is laid through this point rather than `pivotPoint`, which follows the target
    // and would shift the plane under the pointer.
    Vec3 originalPivot;
    bool isAny = false;
    // The handle's world direction, the normal of the drag plane turned towards the camera, and
    // the unit direction of the axis as it lies in that plane.
    Vec3 axis, planeNormal, projectedAxis;
    // `allMouseOffset` is the pointer's whole travel from `startPos`, and `curMouseOffset` the
    // part already applied. They differ while smoothing lags behind, with `vel` as the speed that
    // it carries between frames.
    Vec3 previousMousePosition, vel, allMouseOffset, curMouseOffset;
    // Pointer motion of a free turn that has not been used yet.
    float mouseX = 0, mouseY = 0;
    Ray mouseRay;
    Vec3 startPos;
    // `isEnd` means that the button is up while smoothing may still be catching up.
    bool isStartMove = false, isEnd = false;
    // Zero stands for no hit on the drag plane, and the step is then left out.
    Vec3 mousePosition;
};

Ray ModelSublineCom::PointerRay() const {
    return myCamera().ScreenPointToRay(World::Com<InputCom>()->MousePosition().XY());
}

// ---- Measures

float ModelSublineCom::ClosestDistanceFromMouseToLines(const std::vector<Vec3>& points) const {
    if (points.size() < 2) return kFarAway;
    const Ray ray = PointerRay();
    float nearest = kFarAway;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const IntersectPoints closest =
            Geometry::ClosestPointsOnSegmentToLine(points[i], points[i + 1], ray.origin, ray.direction);
        nearest = std::min(nearest, Distance(closest.first, closest.second));
    }
    return nearest;
}

float ModelSublineCom::ClosestDistanceFromMouseToPlanes(const std::vector<Vec3>& points) const {
    if (points.size() < 4) return kFarAway;
    const Ray ray = PointerRay();
    float nearest = kFarAway;
    // The list is read four points at a time, one quad each.
    for (size_t i = 0; i + 3 < points.size(); i += 4) {
        // The first three corners give the plane, so a quad's points have to lie in one plane, and
        // those three must not be in line.
        const Plane plane = Plane::Through(points[i], Cross(points[i + 1] - points[i], points[i + 2] - points[i]));
        const std::optional<float> hit = plane.Raycast(ray);
        if (!hit) continue;
        // Measuring to the centre makes the threshold a radius around it; the quad's edges play no
        // part.
        const Vec3 centre = (points[i] + points[i + 1] + points[i + 2] + points[i + 3]) / 4;
        nearest = std::min(nearest, Distance(ray.PointAt(*hit), centre));
    }
    return nearest;
}

bool ModelSublineCom::IsInCenter(const std::vector<Vec3>& points) const {
    if (points.size() < 2) return false;
    const Ray ray = PointerRay();
    const Vec3 v = pivotPoint - ray.origin;
    const float length = Length(v) * Length(ray.direction);
    const float angle = length < 1e-15f ? 0 : ToRadians(Angle(v, ray.direction));
    // The distance times the sine is how far the ray passes from the pivot at right angles. A
    // pivot 10 units away and 3 degrees off the ray is missed by about 0.52, which counts as
    // inside if `points[1]` lies 0.6 from the pivot.
    return Length(v) * std::sin(angle) < Distance(pivotPoint, points[1]);
}

// ---- Picking

void ModelSublineCom::HandleNearest(float x, float y, float z, float all, float threshold) {
    // Ties go to x, then to y. If nothing is near enough `nearAxis` keeps its value, so the caller
    // has to clear it first.
    if (x <= z && x <= y && x <= threshold) {
        // With a single handle, the ring in the x list stands for a free turn instead of a turn
        // about x.
        nearAxis = transformType == pb::Rotate && contrlType == ContrlType::SingleAxis ? Axis::Any : Axis::X;
    } else if (y <= z && y <= x && y <= threshold) {
        nearAxis = Axis::Y;
    } else if (z <= y && z <= x && z <= threshold) {
        nearAxis = Axis::Z;
    } else if (transformType == pb::Rotate && targetObj) {
        // The outer ring gets its chance once no axis has won. With a threshold of 0.2, x at 0.15
        // beats the ring at 0.1, but x at 0.3 leaves it to the ring.
        if (all <= z && all <= y && all <= x && all <= threshold) {
            nearAxis = Axis::Cut;
        } else if (contrlType == ContrlType::ThreeAxis && !centerVectors.circle.empty() && !circlesLines.all.empty() &&
                   ClosestDistanceFromMouseToLines(centerVectors.circle) <
                       Distance(centerVectors.circle.front(), circlesLines.all.front())) {
            nearAxis = Axis::Any;
        }
    }
}

void ModelSublineCom::HandleNearestLines(const AxisVectors& handles, float threshold) {
    HandleNearest(ClosestDistanceFromMouseToLines(handles.x), ClosestDistanceFromMouseToLines(handles.y),
                  ClosestDistanceFromMouseToLines(handles.z), ClosestDistanceFromMouseToLines(handles.all), threshold);
}

void ModelSublineCom::HandleNearestPlanes(const AxisVectors& handles, float threshold) {
    HandleNearest(ClosestDistanceFromMouseToPlanes(handles.x), ClosestDistanceFromMouseToPlanes(handles.y),
                  ClosestDistanceFromMouseToPlanes(handles.z), ClosestDistanceFromMouseToPlanes(handles.all),
                  threshold);
}

void ModelSublineCom::SetNearAxis() {
    // The handle stays fixed while it is dragged, even when the pointer crosses another one.
    if (isTransforming) return;
    nearAxis = Axis::None;
    if (!targetObj) return;
    const SublineSize& size = sublineSize;
    // Scaling the tolerances by this world length keeps them the same on screen at any distance.
    const float m = GetDistanceMultiplier();
    const float t = m * (size.minSelectedDistanceCheck() + size.lineWidth());
    switch (transformType) {
        case pb::Scale:
            // The centre is tested first, so it wins where the ends of the handles overlap it.
            if (IsInCenter(centerVectors.maxRing)) {
                nearAxis = Axis::Any;
            } else {
                HandleNearestPlanes(handleSquares, m * (size.minSelectedDistanceCheck() + size.boxSize()));
            }
            break;
        case pb::Move:
            if (IsInCenter(centerVectors.maxRing)) {
                nearAxis = Axis::Any;
            } else {
                HandleNearestLines(handleTriangles, m * (size.minSelectedDistanceCheck() + size.triangleSize()));
            }
            break;
        // Turning has rings alone, so it skips the test of the straight lines below. A lone ring
        // is picked within a quarter of the usual tolerance.
        case pb::Rotate: HandleNearestLines(circlesLines, contrlType == ContrlType::ThreeAxis ? t : 0.25f * t); return;
        default: return;
    }
    // The tips had their turn above with a tolerance of their own; the shafts are tried when
    // neither they nor the centre were hit.
    if (nearAxis == Axis::None) HandleNearestLines(handleLines, t);
}

bool ModelSublineCom::IsSelect(Vec3 pointer) {
    if (const Ref<ARSublineCom> ar = World::Com<ARSublineCom>(); ar && ar->isArModel && ar->IsSelect(pointer)) {
        return true;
    }
    // Has to come before `myCamera()`, which throws when there is no view camera.
    if (!HasView()) return false;
    // With the camera practically inside the target, the handles would take touches meant for the
    // view.
    if (targetObj && Distance(myCamera().GetTransform().Position(), targetObj->Position()) < 0.1f) return false;
    // The test also refreshes `nearAxis`, which `onOneTouchBegin` relies on when the touch is
    // passed to it.
    SetNearAxis();
    return nearAxis != Axis::None || isTransforming;
}

// ---- Starting

void ModelSublineCom::onOneTouchBegin(Vec3) {
    if (World::Com<InputCom>()->curCtrlLayer() != CtrlLayer::Subline) return;
    // The AR control is not greyed with the gizmo: the modes that a last target refused say nothing about the AR root.
    if (const Ref<ARSublineCom> ar = World::Com<ARSublineCom>(); ar && ar->canOpt()) return ar->StartOpt(myCamera());
    if (!interactable) return;
    if (interactableIgnoreColor && nearAxis != Axis::None && targetObj && !isTransforming) StartDrag();
}

void ModelSublineCom::SetStartFollow() {
    if (!interactable || !interactableIgnoreColor || !targetObj || isTransforming) return;
    nearAxis = Axis::Any;
    StartDrag();
}

void ModelSublineCom::SetStartSlide() {
    // Repeats the conditions of `SetStartFollow`, because the drag routine is what clears
    // `slidesLevel`: set without a drag to follow, it would leak into a later free move.
    if (!interactable || !interactableIgnoreColor || !targetObj || isTransforming || transformType != pb::Move) return;
    slidesLevel = true;
    SetStartFollow();
}

void ModelSublineCom::StartDrag() { StartRoutine(ITransformSelected()); }

Vec3 ModelSublineCom::GetNearAxisDirection(Vec3& otherAxis1, Vec3& otherAxis2, Axis nAxis) const {
    otherAxis1 = otherAxis2 = kZero;
    switch (nAxis) {
        case Axis::X:
            otherAxis1 = axisInfo.yDirection;
            otherAxis2 = axisInfo.zDirection;
            return axisInfo.xDirection;
        case Axis::Y:
            otherAxis1 = axisInfo.xDirection;
            otherAxis2 = axisInfo.zDirection;
            return axisInfo.yDirection;
        case Axis::Z:
            otherAxis1 = axisInfo.xDirection;
            otherAxis2 = axisInfo.yDirection;
            return axisInfo.zDirection;
        case Axis::Any: return kOne;
        // `Cut` ends here too. It has no axis of its own, and `StepRotate` turns it about the
        // normal of the drag plane.
        default: return kZero;
    }
}

Vec3 ModelSublineCom::GetWorldPosByMouse(const Ray& mouseRay, Vec3 planeNormal, Vec3 planePoint) const {
    // Just free moves swap the plane; a handle drag keeps the one chosen at its start.
    if (transformType == pb::Move && nearAxis == Axis::Any) {
        if (magnetismType() == pb::TranInfo::Grid) {
            // Grid moves read the pointer on the world's ground plane at height 0, whatever the
            // height of the pivot.
            planeNormal = kUp;
            planePoint = kZero;
        } else if (moveAllIgnoreY || slidesLevel) {
            // The plane turns level but still passes through the given point, so the object keeps
            // its height.
            planeNormal = kUp;
        }
    }
    return Geometry::LinePlaneIntersect(mouseRay.origin, mouseRay.direction, planePoint, planeNormal);
}

// ---- The drag

Routine ModelSublineCom::ITransformSelected() {
    // Only the drag that was started as a slide slides.
    ScopeExit level([this] { slidesLevel = false; });
    // The routine keeps its own reference, since `targetObj` may be changed between frames.
    Ref<Transform> target = targetObj;
    Drag d;
    for (const auto& info : World::Com<ObjSelectCom>()->selectTranList) {
        // Skipping an empty entry here, before either list grows, keeps the two lists in step.
        if (!info->transform) continue;
        d.optList.push_back(info->transform);
        d.originNodes.push_back(ProtocalTools::ArchiveLocalTransform(*info->transform));
    }
    d.childScaleDic = ExtTransform::GetChildLossyScale(*target);

    const std::array<bool, 3> locked = LockedAxes();
    const bool anyLocked = locked[0] || locked[1] || locked[2];
    switch (nearAxis) {
        case Axis::X:
        case Axis::Y:
        case Axis::Z:
            // The subtraction relies on X, Y and Z following one another in the enum: Y gives
            // index 1. Leaving here is still early enough that `isTransforming` has not been set.
            if (locked[static_cast<int>(nearAxis) - static_cast<int>(Axis::X)]) co_return;
            break;
        default:
            // A free drag or a turn in the view plane may affect all three axes, so a single
            // locked one refuses it.
            if (anyLocked) co_return;
            break;
    }

    // Must come before `GetHandleLength` below, whose result grows with this amount; otherwise
    // `startLen` would include an earlier drag's growth.
    totalScaleAmount = 0;
    d.originalScale = target->LocalScale();
    d.startLen = GetHandleLength(nearAxis, true);
    totalRotationAmount = {};
    d.originalPivot = pivotPoint;
    d.isAny = nearAxis == Axis::Any;
    Vec3 other1, other2;
    d.axis = GetNearAxisDirection(other1, other2, nearAxis);
    // A free drag uses the plane that faces the view, a handle drag one at right angles to the
    // line of sight to the pivot.
    d.planeNormal = d.isAny ? -myCamera().GetTransform().Forward() : -ViewDirectionTo(d.originalPivot);
    d.projectedAxis = d.axis;
    // The normal is zero when the pivot lies at the camera, and the division below would fail.
    if (LengthSquared(d.planeNormal) >= std::numeric_limits<float>::min()) {
        // Takes away the part of the axis that points out of the plane. Axis (1, 0, 0) with normal
        // (0.6, 0, 0.8) becomes (0.64, 0, -0.48), and (0.8, 0, -0.6) once normalized.
        d.projectedAxis -= d.planeNormal * (Dot(d.axis, d.planeNormal) / LengthSquared(d.planeNormal));
    }
    d.projectedAxis = Normalize(d.projectedAxis);
    // A drag begins once the pointer has gone some way from its press, and one frame's events may have taken it
    // further: it is measured from the press, so that the object keeps to the pointer from where it was taken.
    const Ref<InputCom> input = World::Com<InputCom>();
    const Vec3 pressed = Input::IsHeld(MouseButton::Left) ? input->PressPosition() : input->MousePosition();
    d.mouseRay = myCamera().ScreenPointToRay(pressed.XY());
    d.startPos = GetWorldPosByMouse(d.mouseRay, d.planeNormal, d.originalPivot);
    ohterHit.reset();  // A surface snap of an earlier drag must not pull this one.
    freePosition_ = target->Position();
    Vec3 takenAt = target->Position();
    isTransforming = true;
    // A drag that is stopped, or fails, still lets the next one start.
    ScopeExit unlock([this] {
        isTransforming = false;
        totalRotationAmount = {};
        totalScaleAmount = 0;
        freePosition_.reset();
    });

    // Read once, so that changing the preference halfway does not switch the drag's way of ending.
    const bool damped = PreferenceSettingCom::Values().isCtrlDamp;
    // The gizmo may be pointed at another object meanwhile. When the selection hands the move to a selected object
    // that holds the target, so that the two are not moved twice, the drag goes on with it; any other, such as one
    // that a host selects, is not this drag's, whose undo step knows nothing of it.
    const auto held = [&] {
        if (!target) return false;
        if (targetObj.Get() == target.Get()) return true;
        if (!targetObj || !target->IsChildOf(targetObj) || std::ranges::find(d.optList, targetObj) == d.optList.end()) {
            return false;
        }
        // Grid steps count the pointer's travel so far from where the holder stands, which it has not left yet.
        if (freePosition_) *freePosition_ += targetObj->Position() - takenAt;
        // With the old target taken at x = 1, 2 units of travel and a holder at 5, the free
        // position goes from 3 to 7, the holder's place plus the travel. A further handover is
        // then counted from this holder.
        takenAt = targetObj->Position();
        target = targetObj;
        return true;
    };
    bool stepOnly = false;  // This frame goes straight to the step, with the values of the frame before.
    while (true) {
        // The object may have gone in the frame that the drag waited for.
        if (!held() || !HasView()) break;
        if (!stepOnly) {
            if (!d.isEnd && !Input::IsHeld(MouseButton::Left)) {
                d.isEnd = true;
                // Without smoothing nothing is left to apply. With it, the loop runs on until the
                // target has caught up.
                if (!damped) break;
            }
            d.mouseRay = PointerRay();
            d.mousePosition = GetWorldPosByMouse(d.mouseRay, d.planeNormal, d.originalPivot);
            if (!d.isStartMove && !d.isEnd) {
                // A squared length of 1e-10 is a travel of 0.00001 units. Until that is passed no
                // start event is raised, and a tap leaves no undo entry.
                if (LengthSquared(d.mousePosition - d.startPos) >= 1e-10f) {
                    onStartOpt.Raise(target);
                    d.isStartMove = true;
                }
                co_await NextFrame();
                stepOnly = true;
                continue;
            }
        }
        stepOnly = false;

        bool heldBack = false;
        // The first pass has no earlier position and merely records one. A frame whose ray misses
        // the plane is passed over as well, instead of throwing the target towards the world
        // origin.
        if (d.previousMousePosition != kZero && d.mousePosition != kZero) {
            const Vec3 before = d.curMouseOffset;
            // After the release the goal stands still, so the remaining passes only let smoothing
            // reach it.
            if (!d.isEnd) d.allMouseOffset = d.mousePosition - d.startPos;
            d.curMouseOffset =
                damped ? SmoothDamp(d.curMouseOffset, d.allMouseOffset, d.vel, smoothTime, Clock::DeltaTime())
                       : d.allMouseOffset;
            const Vec3 mPos = d.startPos + d.curMouseOffset;
            // Steps get just the newly applied part: with 0.4 applied before and 0.7 now, the
            // delta is 0.3.
            const Vec3 delta = d.curMouseOffset - before;
            std::optional<Vec3> change;
            switch (transformType) {
                case pb::Move: change = StepMove(d, mPos, delta); break;
                case pb::Rotate: change = StepRotate(d, mPos, delta, heldBack); break;
                default: change = StepScale(d, delta, heldBack); break;
            }
            // The step has raised events, and a listener may have destroyed or replaced the
            // target, so it is checked again before it is used.
            if (!change || !held()) break;
            if (heldBack) {
                // Gives the movement back so that it adds up. A snapped scale drag of 0.06 is held
                // back; with the pointer at 0.12 in the next frame, the delta is the full 0.12 and
                // passes the limit of 0.1.
                d.curMouseOffset = before;
                d.mousePosition = d.previousMousePosition;
            }
            CheckLock(*target, transformType);
            if (d.isStartMove) onInOpt.Raise(target, *change);
        }

        d.previousMousePosition = d.mousePosition;
        if (const Ref<BoundBoxCom> boxes = World::Com<BoundBoxCom>()) boxes->DrawTargetBounds();
        ProtocalTools::SendProtocal(pb::Command::OnTransformChangeBy3D);
        // After the release a held-back step would wait for movement that can no longer come.
        if (d.isEnd && (heldBack || Length(d.curMouseOffset - d.allMouseOffset) < 0.01f)) {
            Log("滑动结束");
            break;
        }
        co_await NextFrame();
        d.mousePosition = kZero;
    }

    // From here the clean-up is done by hand. Left to the guards, it would run after the waits
    // below and could wipe the state of a drag begun in the meantime.
    unlock.Dismiss();
    level.Dismiss();
    totalRotationAmount = {};
    totalScaleAmount = 0;
    isTransforming = false;
    freePosition_.reset();  // Before the wait below, in which the next drag may begin.
    const bool recordsFrame = d.isStartMove && !onEndOpt.IsEmpty();
    if (recordsFrame) onEndOpt.Raise(target);
    // The handle and the slide are let go before the wait: a finger that comes down meanwhile has picked the handle
    // of its own drag, or started a slide of its own.
    nearAxis = Axis::None;
    slidesLevel = false;
    if (recordsFrame) {
        co_await NextFrame();
        co_await NextFrame();
        EventManager::Post(AnimEvent::ONRECORD);
    }
    UpdatePivotPoint();
    // Also reached when the target was lost halfway, so what the drag had changed by then can
    // still be undone.
    if (d.isStartMove) {
        Log("添加Opt UpdateTran");
        World::Com<ObjSelectCom>()->SaveListUpdateTranOpt(d.optList, d.originNodes);
    }
}

Vec3 ModelSublineCom::StepMove(Drag& d, Vec3 mPos, Vec3 delta) {
    // The travel is measured along the axis as it lies in the drag plane but applied along the
    // true axis. With the projected axis (0.8, 0, -0.6), a delta of (1.6, 0, -1.2) measures 2 and
    // moves the target by (2, 0, 0) along x.
    if (!d.isAny) delta = d.axis * Dot(delta, d.projectedAxis);
    if (!isSkipUpdate) TranslatePositionByMagnetism(mPos, delta, d.mouseRay);
    onInOptByMove.Raise(targetObj, delta);
    return delta;
}

std::optional<Vec3> ModelSublineCom::StepRotate(Drag& d, Vec3 mPos, Vec3 delta, bool& heldBack) {
    const float m = GetDistanceMultiplier();
    Vec3 rotationAxis = d.axis;
    float angle = 0;
    // Dividing by the gizmo's world size makes the same motion on screen turn equally far at any
    // distance. At a speed of 500 and a size of 5, moving 0.1 along the tangent gives 10 degrees.
    const auto along = [&](Vec3 tangent) { return Dot(delta, Normalize(tangent)) * rotateSpeedMultiply / m; };
    const bool stepped = magnetismType() == pb::TranInfo::Ctrl || isGlobalUniformRotate;
    if (nearAxis == Axis::Cut) {
        rotationAxis = d.planeNormal;
        // The tangent is at right angles to the line from pointer to pivot, so circling the pivot
        // keeps turning the target.
        angle = along(Cross(d.originalPivot - mPos, d.planeNormal));
    } else if (d.isAny) {
        const Vec2 pointer = Input::PointerDelta() * kPointerAxisPerPixel;
        // Moving up or down turns about the camera's right axis, moving sideways about its up
        // axis, hence the swap. The sums grow until a turn uses them, so that slow motion can
        // still reach a whole step.
        d.mouseX += pointer.y;
        d.mouseY += pointer.x;
        const Vec3 turn = myCamera().GetTransform().TransformDirection({d.mouseX, -d.mouseY, 0});
        const AngleAndAxis parts = ToAngleAxis(Quat::Euler(turn));
        rotationAxis = parts.axis;
        angle = parts.degrees * (stepped ? allRotateSpeedMultiplyGlobal : allRotateSpeedMultiply);
    } else {
        // The cross product of parallel vectors is zero and has no direction, so the normal stands
        // in for it.
        Vec3 tangent = ExtVector3::IsParallel(d.axis, d.planeNormal) ? d.planeNormal : Cross(d.axis, d.planeNormal);
        if (ExtVector3::IsVertical(d.axis, d.planeNormal, 0.8f)) {
            const Vec3 hit =
                Geometry::LinePlaneIntersect(d.mouseRay.origin, d.mouseRay.direction, d.originalPivot, d.axis);
            // Here the tangent is taken on the ring itself, where the pointer ray meets the ring's
            // own plane, and so follows the pointer around it.
            tangent = Cross(d.originalPivot - hit, d.axis);
        }
        angle = along(tangent);
    }
    if (stepped) {
        angle = StepAngle(angle);
        if (angle == 0) {
            // The drag loop gives the travel back, so 9 degrees now and 18 in all by the next
            // frame make one step of 15. The 3 degrees left over are dropped.
            heldBack = true;
        } else {
            d.mouseX = d.mouseY = 0;
        }
    } else {
        d.mouseX = d.mouseY = 0;
    }
    const Ref<Transform> target = targetObj;
    if (!target) return std::nullopt;

    // The channel box keeps the angles as they were typed. The new rotation is read as near to them as it can be,
    // so that a box typed (100, 0, 0) and turned about z reads (100, 0, z) rather than the same rotation's other
    // reading, (80, 180, 180 + z).
    const auto followTyped = [&target] {
        const Vec3 typed = KuvoUtils::GetInpectorEulers(*target);
        KuvoUtils::SetInpectorEulersByCtrl(*target, KuvoUtils::CalculateEuler(typed, target->LocalRotation()));
    };
    const Vec3 before = target->LocalEulerAngles();
    // Multiplying from the left turns the target about a world axis rather than one of its own.
    target->SetRotation(ExtTransform::ShownTurn(*target, Quat::AngleAxis(angle, rotationAxis)) * target->Rotation());
    followTyped();
    Vec3 limit;
    // Setting the limit changes the rotation once more, so the typed angles have to be brought in
    // line a second time.
    if (angle != 0 && World::Com<ChannelBoxCom>()->CheckRotationLimit(*target, pb::Rotate, limit)) {
        target->SetLocalEulerAngles(limit);
        followTyped();
    }
    onInOptByRotate.Raise(target, rotationAxis, angle);
    return target->LocalEulerAngles() - before;
}

Vec3 ModelSublineCom::StepScale(Drag& d, Vec3 delta, bool& heldBack) {
    if (magnetismType() == pb::TranInfo::Ctrl && Length(delta) < 0.1f) {
        delta = kZero;
        heldBack = true;
    }
    // For a free scale, moving right on screen enlarges the target and moving left shrinks it.
    const Vec3 direction = d.isAny ? myCamera().GetTransform().Right() : d.projectedAxis;
    const float amount = Dot(delta, Normalize(direction));
    // Has to precede the call of `GetHandleLength` below, which turns this amount into the new
    // length.
    totalScaleAmount += amount;

    Transform& target = *targetObj;
    const bool uniform = World::Com<ChannelBoxCom>()->IsUniform(targetArchive, targetObj);
    const Vec3 before = target.LocalScale();
    // A handle grown from 2 to 3 gives 1.5. A scale of (1, 2, 1) becomes (1.5, 3, 1.5) when
    // uniform or free, and (1.5, 2, 1) for a drag on x alone.
    const float factor = GetHandleLength(nearAxis, true) / d.startLen;
    Vec3 scale = d.originalScale * factor;
    if (!uniform && !d.isAny) {
        const Vec3 kept = d.originalScale;
        scale = ExtVector3::SetAxisValue(kept, scale, nearAxis);
    }
    if (!canMinusScale) scale = Max(scale, kOne * 0.05f);
    ExtTransform::SetKuvoScale(target, scale, d.childScaleDic);
    // Measured from the target after setting, so the events report what it really took on, the
    // lower bound included.
    const Vec3 change = target.LocalScale() - before;
    onInOptByScale.Raise(targetObj, change);
    onInOptAmount.Raise(targetObj, amount);
    return change;
}

}  // namespace Kuvo3
