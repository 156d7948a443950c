/*
 * Puts an aim constraint on an eye bone and steers the gaze through that constraint's rotation
 * offset. The constructor finds how the bone's axes lie, and the resulting AxisType decides which
 * offset angles the two pad directions turn. Pad, gizmo and direct setters all write the same
 * offset, so the last one wins.
 */
#include "actor/rig/fk/eye_aim_cst.h"

#include "common/timers/global_time_com.h"
#include "common/utils/geometry.h"
#include "platform/constraints/constraint.h"
#include "posing/channel_box/channel_box_com.h"
#include "scene/archive/archive_base.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace KuvoLab {
namespace {

using AxisType = EyeAimCst::AxisType;

/// The Euler angles that one degree along each side of the pad turns.
struct PadAxes {
    Vec3 x, y;
};

constexpr PadAxes PadAxesOf(AxisType type) {
    switch (type) {
        case AxisType::Vriod: return {{0, 0, -1}, {1, 0, 0}};
        case AxisType::MMD: return {{1, 0, 0}, {0, 0, 1}};
        default: return {{0, -1, 0}, {-1, 0, 0}};
    }
}

AxisType LayoutOf(Vec3 up, Vec3 forward, Vec3 right) {
    // The comparisons are exact, and a bone that matches no layout falls to Ohter, which the pad
    // treats like Standard.
    if (up == kLeft && forward == kUp) return AxisType::MMD;
    if (up == kForward && forward == kUp && right == kLeft) return AxisType::Vriod;
    if (up == kUp && forward == kForward && right == kRight) return AxisType::Standard;
    return AxisType::Ohter;
}

// The channel box can only take the eye once its actor is complete.
void ForbidLater(Ref<AimConstraint> aim, pb::ChannelAxis channel) {
    GlobalTimeCom::RunOnce(Ref<const Object>(aim), GlobalTimeCom::TimerMinInterval_ms, [=] {
        // The eye may be gone by the time the timer fires.
        if (!aim) return;
        // The path below the actor names the eye's record in the scene file, so that a load finds the eye again.
        const ObjTranInfo eye(aim->GetTransform(), ObjType::FK);
        World::Com<ChannelBoxCom>()->SetForbidden(eye, channel, true);
    });
}

}  // namespace

EyeAimCst::EyeAimCst(Transform& eyeBone, Transform& tar) : eye(eyeBone) {
    pb::ChannelAxis yaw{}, roll{}, pitch{};
    up = KuvoVectorUtils::GetNearAxis(eyeBone, kUp, yaw);
    forward = KuvoVectorUtils::GetNearAxis(eyeBone, kForward, roll);
    right = KuvoVectorUtils::GetNearAxis(eyeBone, kRight, pitch);
    axisType = LayoutOf(up, forward, right);

    cst = eyeBone.GetObject().AddComponent<AimConstraint>();
    // Taking the aim axis from the present direction to the target means a zero offset leaves the
    // eye as it stands.
    cst->aimVector = eyeBone.InverseTransformDirection(tar.Position() - eyeBone.Position());
    cst->upVector = up;
    cst->worldUpObject = tar;
    cst->sources = {{tar}};
    cst->active = true;
    // Blocks the channel of the axis nearest to world forward.
    ForbidLater(cst, roll);
}

Vec2 EyeAimCst::GetEyeCtrlAngle() const {
    const PadAxes axes = PadAxesOf(axisType);
    // Inverts the pad setter: on a Standard eye, x = 0.75 stores -15 degrees about Y, the dot
    // product gives 15, and (15 + 30) / 60 is 0.75 again.
    return Vec2{Dot(cst->offset, axes.x) + maxAngle, Dot(cst->offset, axes.y) + maxAngle} / (2 * maxAngle);
}

void EyeAimCst::SetEyeCtrlAngle(float xPre, float yPre) {
    const PadAxes axes = PadAxesOf(axisType);
    // Replaces the whole offset, so a turn about the axis that the pad does not cover is lost.
    cst->offset = axes.x * Lerp(-maxAngle, maxAngle, xPre) + axes.y * Lerp(-maxAngle, maxAngle, yPre);
}

void EyeAimCst::SetEyeCtrlAngle(Vec3, float rotateAmount) {
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    if (gizmo.transformSpace() == TransformSpace::Global) return;
    Vec3 turned = cst->offset;
    if (gizmo.nearAxis == Axis::X) turned.x += rotateAmount;
    if (gizmo.nearAxis == Axis::Y) turned.y += rotateAmount;
    if (gizmo.nearAxis == Axis::Z) turned.z += rotateAmount;
    // Each component is limited to maxAngle by itself: 28 plus a step of 5 stops at 30.
    cst->offset = Max(Min(turned, kOne * maxAngle), kOne * -maxAngle);
}

Vec3 EyeAimCst::CstRotationOffset() const { return cst->offset; }

void EyeAimCst::SetCstRotationOffset(Vec3 degrees) { cst->offset = degrees; }

}  // namespace KuvoLab
