/*
 * Accumulates a rotation in a quaternion and turns it back into Euler angles each frame. A
 * rotation has two such readings, one for each sign of the cosine of x; `CalculateEuler` works out
 * both, keeps the one nearer to an earlier result and applies it to the object.
 */
#include "actor/rig/limits/rotation_display.h"

#include "common/tools/command_keys.h"
#include "common/utils/euler_angles.h"
#include "platform/scene/fields.h"

namespace KuvoLab {
namespace {

std::string Text(Vec3 angles) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", angles.x, angles.y, angles.z); }

/// The angles of a rotation matrix for which the cosine of x is `cosine`.
Vec3 Reading(const Mat4& m, float cosine) {
    // Changing the sign of the cosine turns x into 180 - x and shifts y and z by half a turn: (30,
    // 0, 0) and (150, 180, 180) are the same rotation.
    const Vec3 radians{std::atan2(-m[2].y, cosine), std::atan2(m[2].x / cosine, m[2].z / cosine),
                       std::atan2(m[0].y / cosine, m[1].y / cosine)};
    return radians * ToDegrees(1);
}

}  // namespace

void RotationDisplay::Update() {
    if (!CommandKeys::IsHeld(Key::O)) return;
    const auto step = platform::Quat::Euler(Axis * Amount);
    // Normalizing at each step keeps rounding errors from building up in the product.
    Quat = Normalize(Premultiply ? step * Quat : Quat * step);
    CalculateEuler();
}

void RotationDisplay::CalculateEuler() {
    M1 = Mat4::Rotate(Quat);
    VexaCurrentEulerChoice = Quat.EulerAngles();
    Log("{}", Text(VexaCurrentEulerChoice));
    const float cosine = std::hypot(M1[0].y, M1[1].y);
    AA = Reading(M1, cosine);
    BB = Reading(M1, -cosine);
    // The choice is made against the old `LastEuler`, before the exchange hands it the previous
    // `CurrentEuler`.
    LastEuler = std::exchange(CurrentEuler, GetMinimumEulerDistance(LastEuler, AA, BB));
    GetTransform().SetEulerAngles(CurrentEuler);
}

Vec3 RotationDisplay::GetMinimumEulerDistance(Vec3 last, Vec3 a, Vec3 b) {
    const float toA = KuvoUtils::AngularDistance(last, a), toB = KuvoUtils::AngularDistance(last, b);
    Log("{}:{} - {}:{}", Text(a), toA, Text(b), toB);
    // Comparisons with NaN are false, so the test below would pick `b` even when `b` is the
    // unusable one.
    if (std::isnan(toA) || std::isnan(toB)) return KuvoUtils::MakePositive(std::isnan(toA) ? b : a);
    Log("Chose {}", toA < toB ? 'A' : 'B');
    return KuvoUtils::MakePositive(toA < toB ? a : b);
}

void RotationDisplay::Describe(Fields& fields) {
    fields("Amount", Amount);
    fields("Axis", Axis);
    fields("Premultiply", Premultiply);
}

}  // namespace KuvoLab
