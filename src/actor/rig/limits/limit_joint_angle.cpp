/*
 * Gives a bone either a hinge or a swing cone, and fills it from a shared table of limits.
 * `InitInfo` chooses the kind, derives the axis from the skeleton as it is posed at that moment,
 * and records the bone before `UpdateInfo` looks up its entry. Later changes to the table need
 * only another `UpdateInfo`, which keeps the component and its axis.
 */
#include "actor/rig/limits/limit_joint_angle.h"

#include "actor/rig/fk/bone_kinds.h"
#include "platform/base/engine_local.h"
#include "platform/ik/rotation_limit.h"

namespace KuvoLab {
namespace {

using enum BonePath;

struct Limits {
    std::map<BonePath, BoneLimitInfo> limitDic;

    Limits() {
        // Every bone that passes `Contains` gets an entry with the default limits here, which is
        // what lets `UpdateInfo` use `at` for an installed bone without checking.
        for (int number = 0; number < static_cast<int>(End); ++number) {
            const auto path = static_cast<BonePath>(number);
            if (LimitJointAngle::Contains(path)) limitDic[path].path = path;
        }
    }
};

Vec3 SwingAxis(const Transform& bone, BonePath path) {
    if (path == Hips) return kZero;
    if (path == Spine2 || path == Head) return kUp;
    // The cone points along the bone, towards its first child. A bone without children carries on
    // the line from its parent instead.
    if (bone.ChildCount() > 0) return bone.Child(0).Position() - bone.Position();
    return bone.Parent() ? bone.Position() - bone.Parent()->Position() : kUp;
}

Vec3 HingeAxis(const Transform& bone, BonePath path) {
    if (IsBetween(path, LeftHandThumb2, LeftHandThumb3) || IsBetween(path, RightHandThumb2, RightHandThumb3))
        return kUp;
    if (IsBetween(path, LeftForeArm, RightForeArm)) return bone.Up();
    if (!IsBetween(path, LeftLeg, RightLeg) || bone.ChildCount() == 0 || !bone.Parent()) return kZero;
    // A knee shows its axis only while it is a little bent.
    const Vec3 normal = Cross(bone.Child(0).Position() - bone.Position(), bone.Parent()->Position() - bone.Position());
    return Length(normal) > 1e-5f ? Normalize(normal) : kZero;
}

}  // namespace

bool LimitJointAngle::Contains(BonePath bone) { return bone > None && bone < LeftEye && DigitJoint(bone) != kTipJoint; }

bool LimitJointAngle::IsHinge(BonePath bone) {
    return IsBetween(bone, LeftForeArm, RightForeArm) || IsBetween(bone, LeftLeg, RightLeg) ||
           IsBetween(DigitJoint(bone), 2, 3);
}

std::map<BonePath, BoneLimitInfo>& LimitJointAngle::GetBoneLimitInfo() { return EngineLocal<Limits>().limitDic; }

void LimitJointAngle::SetBoneLimitInfo(BonePath bone, const BoneLimitInfo& info) {
    if (bone != Hips && Contains(bone)) GetBoneLimitInfo()[bone] = info;
}

std::array<CurveKey, 5> LimitJointAngle::defaultKeys() {
    return {{{0, 30}, {90, 30}, {180, 30}, {270, 30}, {360, 30}}};
}

void LimitJointAngle::InitInfo(BonePath bone) {
    if (!Contains(bone)) return;
    if (IsHinge(bone)) {
        limitScript = GetObject().AddComponent<HingeLimit>();
        limitScript->axis = HingeAxis(GetTransform(), bone);
    } else {
        limitScript = GetObject().AddComponent<SplineLimit>();
        limitScript->axis = SwingAxis(GetTransform(), bone);
    }
    path = bone;
    originalLocalRotation = limitScript->RestRotation();
    UpdateInfo();
}

void LimitJointAngle::UpdateInfo() {
    // Before `InitInfo` the path is still `None`, which has no entry, and `at` would throw.
    if (!limitScript) return;
    const BoneLimitInfo& info = GetBoneLimitInfo().at(path);
    if (const Ref<HingeLimit> hinge = limitScript.As<HingeLimit>()) {
        hinge->min = info.upLimit;
        hinge->max = info.leftLimit;
    } else if (const Ref<SplineLimit> cone = limitScript.As<SplineLimit>()) {
        // Up is repeated at the end because 0 and 360 degrees are the same direction. Limits of 90
        // up, 40 left, 60 down and 50 right give the keys 90, 40, 60, 50, 90, and the curve closes
        // without a jump.
        const float swings[] = {info.upLimit, info.leftLimit, info.downLimit, info.rightLimit, info.upLimit};
        std::array<CurveKey, 5> keys = defaultKeys();
        for (size_t i = 0; i < keys.size(); ++i) keys[i].value = swings[i];
        cone->swingCurve = Curve(keys);
        cone->twistLimit = info.twistLimit;
    }
}

void LimitJointAngle::UpdateLimit() {
    if (limitScript && limitScript->IsEnabled()) limitScript->Apply();
}

}  // namespace KuvoLab
