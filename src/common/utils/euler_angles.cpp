/*
 * Works with two sets of angles per transform: `inputAngle`, which runs on past 360, and
 * `realAngle`, the last reading taken from a rotation. The setters that take a reading measure its
 * change from `realAngle`, add that to `inputAngle` and only then store the reading, because
 * storing it first would lose the change. `CalculateEuler` chooses between the two Euler readings
 * of a rotation by their distance from known angles. The limit functions below keep a twist or a
 * single angle within bounds.
 */
#include "common/utils/euler_angles.h"

#include "common/utils/rotate_extend.h"
#include "messages/Common.pb.h"
#include "platform/base/engine_local.h"

namespace Kuvo3::KuvoUtils {
namespace {

/// A control moves less than this between two readings, so a larger change has passed 360.
constexpr float kLargestStep = 200;
/// Below this cosine of the X angle, rounding would decide how a turn is shared between Y and Z.
constexpr double kLockedCosine = 1e-4;

struct SharedHinge {
    float lastAngle = 0;
};

// Adds the component when it is missing, so even a call that only reads angles can change the
// object.
RotateExtend& AnglesOf(Transform& target) { return *target.GetObject().GetOrAddComponent<RotateExtend>(); }

float Atan2Degrees(double y, double x) { return static_cast<float>(std::atan2(y, x) * (180 / std::numbers::pi)); }

bool IsNegligible(float delta) { return 360 - std::abs(delta) < 0.1f || std::abs(delta) < 0.01f; }

// The signed short way through 360: 350 to 10 gives 20, and 10 to 350 gives -20. Equal angles
// would give -360, so callers test for a large change first.
float AcrossFullTurn(float last, float current) { return last > current ? 360 - last + current : current - last - 360; }

// Undoing the X and Z turns leaves a pure turn about Y, which is read from where it sends the
// forward axis. The typed `z` may be 720 or more, hence the folding.
Vec3 LockedReading(Quat rotation, float x, float z) {
    const Vec3 forward = rotation * Inverse(Quat::Euler(x, 0, z)) * kForward;
    return PerAxis([](float angle) { return Repeat(angle, 360); }, Vec3{x, Atan2Degrees(forward.x, forward.z), z});
}

// `angle` is the running angle from the previous call and is updated in place. With both bounds 0
// it stays untouched.
Quat AdvanceHinge(float& angle, Quat rotation, Vec3 axis, float min, float max) {
    if (min == 0 && max == 0) return {};
    // Brings the turned axis back onto itself, which leaves only the twist about it.
    const Quat withoutSwing = Quat::FromTo(rotation * axis, axis) * rotation;
    // Cycling the components gives a perpendicular for a coordinate axis, as (1, 0, 0) becomes (0,
    // 0, 1), but not for every axis: (1, 1, 1) would stay parallel.
    const Vec3 across{axis.y, axis.z, axis.x};
    // Seen from the frame already turned by `angle`, so the arc tangent yields just the remaining
    // change, within half a turn. From 350, a twist of 10 adds 20 and gives 370 before clamping.
    const Vec3 turned = Inverse(Quat::AngleAxis(angle, axis) * Quat::Look(across, axis)) * withoutSwing * across;
    angle = Clamp(angle + Atan2Degrees(turned.x, turned.z), min, max);
    return Quat::AngleAxis(angle, axis);
}

/// Whether the angle is on the open arc that runs up from `from`, through 360, to `to`.
bool IsOnWrappingArc(float angle, float from, float to) {
    return (angle > from && angle < 360) || (angle > 0 && angle < to);
}

// Splits the forbidden arc at its middle. For bounds 30 and 90 the middle is 240, so 100 goes to
// 90 and 300 goes to 30.
std::optional<float> NearerBoundOutsideArc(float angle, float min, float max) {
    const float middle = Conculat(min, max);
    if (min < max ? min <= angle && angle <= max : IsOnWrappingArc(angle, min, max)) Log("在区域内 inArea");
    const bool toMin = min > middle ? middle <= angle && angle < min : IsOnWrappingArc(angle, middle, min);
    const bool toMax = max < middle ? max < angle && angle < middle : IsOnWrappingArc(angle, max, middle);
    if (toMin) Log("在区域内 toMin");
    if (toMax) Log("在区域内 toMax");
    if (!toMin && !toMax) return std::nullopt;
    return toMax ? max : min;
}

}  // namespace

Vec3 GetInpectorEulers(Transform& target) { return AnglesOf(target).inputAngle; }
void ResetInpectorEulers(Transform& target) { AnglesOf(target).Reset(); }
void SyncInpectorEulers(Transform& target) { AnglesOf(target).Sync(); }

// Both sets go together, since the next change is measured from `realAngle` and added to
// `inputAngle`.
void CopyInpectorEulers(Transform& target, Transform& source) {
    AnglesOf(target).inputAngle = AnglesOf(source).inputAngle;
    AnglesOf(target).realAngle = AnglesOf(source).realAngle;
}

void SetInpectorEulers(Transform& target, Axis axis, float angle) {
    AnglesOf(target).SetAngle(static_cast<int>(axis) - static_cast<int>(Axis::X), angle);
    UpdateRealEulerAngleByChannelBox(target);
}

void SetInpectorEulers(Transform& target, Vec3 angles) {
    RotateExtend& kept = AnglesOf(target);
    const float delta = angles.x - kept.realAngle.x;
    kept.inputAngle.x += std::abs(delta) < 10 ? delta : AcrossFullTurn(kept.realAngle.x, angles.x);
    // Y and Z are stored as well, so their change never reaches the typed angles.
    kept.realAngle = angles;
}

void SetInpectorEulersByCtrl(Transform& target, Vec3 angles) {
    RotateExtend& kept = AnglesOf(target);
    for (int axis = 0; axis < 3; ++axis) {
        const float last = kept.realAngle[axis], delta = angles[axis] - last;
        // The old reading stays too, so slow drift adds up: after steps of 0.004, the third is
        // 0.012 away and counts.
        if (IsNegligible(delta)) continue;
        kept.inputAngle[axis] = ClampCtrlInput(delta, kLargestStep, kept.inputAngle[axis], last, angles[axis]);
        kept.realAngle[axis] = angles[axis];
    }
}

void UpdateRealEulerAngleByChannelBox(Transform& target) {
    UpdateRealEulerAngleByChannelBox(target, GetInpectorEulers(target));
}

void UpdateRealEulerAngleByChannelBox(Transform& target, Vec3 last) {
    AnglesOf(target).realAngle = CalculateEuler(last, target.LocalRotation());
}

Vec3 CalculateEuler(Vec3 last, Quat rotation) {
    // Entries of the rotation matrix. In doubles, and in the form that does not need a quaternion of exactly unit
    // length, they stay accurate close to a quarter turn about X.
    const double x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    // For the order z, x, y, `m12` is minus the sine of X, and the other four are sines and
    // cosines of Z and Y times the cosine of X.
    const double m10 = 2 * (x * y + w * z), m11 = w * w - x * x + y * y - z * z, m12 = 2 * (y * z - w * x);
    const double m02 = 2 * (x * z + w * y), m22 = w * w - x * x - y * y + z * z;
    const double cosine = std::hypot(m10, m11);
    // Sine and cosine both vanish only for a quaternion of no length, which has no angles to read.
    if (cosine == 0 && m12 == 0) return kZero;
    if (cosine < kLockedCosine) return LockedReading(rotation, m12 < 0 ? 90 : 270, last.z);

    // Flipping the sign of the cosine gives the other reading of the same rotation: (30, 0, 0) is
    // also (150, 180, 180).
    const auto reading = [&](double sign) {
        return Vec3{Atan2Degrees(-m12, sign * cosine), Atan2Degrees(sign * m02, sign * m22),
                    Atan2Degrees(sign * m10, sign * m11)};
    };
    return GetMinimumEulerDistance(last, reading(1), reading(-1));
}

Vec3 GetMinimumEulerDistance(Vec3 last, Vec3 a, Vec3 b) {
    // A NaN distance to `b` selects `a`, and one to `a` alone fails the comparison and selects
    // `b`.
    const float toA = AngularDistance(last, a), toB = AngularDistance(last, b);
    return MakePositive(toA < toB || std::isnan(toB) ? a : b);
}

float AngularDistance(Vec3 a, Vec3 b) {
    // The chord for 350 degrees is as long as that for 10, and 180 gives the longest, 2.
    return Length(PerAxis([](float angle) { return 2 * std::sin(ToRadians(angle) / 2); }, b - a));
}

Vec3 MakePositive(Vec3 angles) {
    // `fmod` keeps the sign, so 360 is added first: -90 becomes 270, but -400 would end at -40.
    return PerAxis([](float angle) { return std::fmod(angle + 360, 360.0f); }, angles);
}

float ClampCtrlInput(float delta, float offset, float input, float last, float current) {
    // With an offset of 200, a reading that goes from 350 to 10 has a delta of -340, so a typed
    // 710 becomes 730.
    return input + (std::abs(delta) <= offset ? delta : AcrossFullTurn(last, current));
}

float CheckOver(float delta, float real, float e) { return IsNegligible(delta) ? real : e; }

Quat LimitHinge(pb::ChannelBoxNode& node, Quat rotation, Vec3 axis) {
    float angle = node.midvalue();
    const Quat limited = AdvanceHinge(angle, rotation, axis, node.minvalue(), node.maxvalue());
    // The getter returns a copy. Without storing the angle, the next call would lose count of full
    // turns.
    node.set_midvalue(angle);
    return limited;
}

Quat LimitHinge(Quat rotation, Vec3 axis, float min, float max) {
    return AdvanceHinge(EngineLocal<SharedHinge>().lastAngle, rotation, axis, min, max);
}

float Conculat(float min, float max) {
    // Bounds 300 and 60 wrap, so 60 counts as 420: the allowed middle is 360, and the opposite
    // point is 180.
    const float middle = (min + (min > 180 && max < 180 ? max + 360 : max)) / 2 - 180;
    return middle < 0 ? middle + 360 : middle;
}

bool CheckAxisEulers(float& angle, float min, float max, bool limitMin, bool limitMax) {
    std::optional<float> bound;
    if (limitMin && limitMax) {
        // Two bounds enclose an arc that may pass 360. A single bound is a plain comparison, so
        // with only a minimum of 30, 350 stays.
        bound = NearerBoundOutsideArc(angle, min, max);
    } else if (limitMin && angle < min) {
        bound = min;
    } else if (limitMax && angle > max) {
        bound = max;
    }
    angle = bound.value_or(angle);
    return bound.has_value();
}

Quat CaculateLocalRotation(Quat srcRot, Quat scrRot2, Quat srcWorldRot, Quat tarRot, Quat tarWorldRot) {
    // `srcWorldRot` cancels out for unit quaternions, which leaves the step from `srcRot` to
    // `scrRot2`. When the two are equal, the result is `tarRot`.
    const Quat change = Inverse(srcWorldRot * srcRot) * (srcWorldRot * scrRot2);
    return Inverse(tarWorldRot) * change * tarWorldRot * tarRot;
}

}  // namespace Kuvo3::KuvoUtils
