#include "platform/math/quat.h"

namespace platform {
namespace {

/// Unlike `Normalize`, keeps the direction of very short vectors: bones of a scaled-down model still point somewhere.
Vec3 DirectionOf(Vec3 v) {
    const float length = Length(v);
    return length > 1e-15f ? v / length : kZero;
}

}  // namespace

Quat Quat::Euler(Vec3 degrees) {
    const Vec3 half = degrees * ToRadians(0.5f);
    return Quat{0, std::sin(half.y), 0, std::cos(half.y)} * Quat{std::sin(half.x), 0, 0, std::cos(half.x)} *
           Quat{0, 0, std::sin(half.z), std::cos(half.z)};
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 unit = DirectionOf(axis);
    const float half = ToRadians(degrees) / 2;
    return unit == kZero ? Quat{} : ToQuat(ToVec4(unit * std::sin(half), std::cos(half)));
}

Quat Quat::FromTo(Vec3 from, Vec3 to) {
    const Vec3 a = DirectionOf(from), b = DirectionOf(to);
    if (a == kZero || b == kZero) return {};
    // Going by way of the sum keeps its precision near a half turn, where 1 + Dot(a, b) has none left.
    const Vec3 sum = a + b;
    if (LengthSquared(sum) < 1e-11f) return ToQuat(ToVec4(AnyPerpendicular(a)));
    return Normalize(ToQuat(ToVec4(Cross(a, sum), LengthSquared(sum) / 2)));
}

Quat Quat::Look(Vec3 forward, Vec3 up) {
    const Vec3 z = DirectionOf(forward);
    const Vec3 x = Normalize(Cross(DirectionOf(up), z));
    return x == kZero ? FromTo(kForward, z) : FromAxes(x, Cross(z, x), z);
}

Quat Quat::FromAxes(Vec3 r, Vec3 u, Vec3 f) {
    // Each row is the quaternion times four times one of its own components; the largest is the most precise.
    if (r.x + u.y + f.z > 0) return Normalize(Quat{u.z - f.y, f.x - r.z, r.y - u.x, 1 + r.x + u.y + f.z});
    if (r.x >= u.y && r.x >= f.z) return Normalize(Quat{1 + r.x - u.y - f.z, r.y + u.x, f.x + r.z, u.z - f.y});
    if (u.y >= f.z) return Normalize(Quat{r.y + u.x, 1 - r.x + u.y - f.z, u.z + f.y, f.x - r.z});
    return Normalize(Quat{f.x + r.z, u.z + f.y, 1 - r.x - u.y + f.z, r.y - u.x});
}

Vec3 Quat::EulerAngles() const {
    // (w + x, y - z) points along half of yaw minus roll and (w - x, y + z) along half of yaw plus roll, and their
    // lengths give the pitch. Unlike an arc sine this stays accurate at the poles, where one of the two vanishes.
    const double a = double{w} + x, b = double{y} - z, c = double{w} - x, d = double{y} + z;
    const double down = std::sqrt(a * a + b * b), up = std::sqrt(c * c + d * d);
    if (down + up == 0) return {};
    double difference = std::atan2(b, a), sum = std::atan2(d, c);
    double pitch = 2 * std::atan2(down, up) - std::numbers::pi / 2;
    constexpr double kPole = 1e-6;
    if (up < kPole * down) {
        sum = difference;
        pitch = std::numbers::pi / 2;
    } else if (down < kPole * up) {
        difference = sum;
        pitch = -std::numbers::pi / 2;
    }
    const auto reading = [](double radians) {
        const double degrees = std::remainder(radians * (180 / std::numbers::pi), 360);
        // Rounding noise just below zero would otherwise read as 359.99997.
        return std::abs(degrees) < 2e-5 || (degrees < 0 && degrees > -1e-4) ? 0 : Repeat(degrees, 360);
    };
    return {reading(pitch), reading(sum + difference), reading(sum - difference)};
}

float Angle(Quat a, Quat b) { return ToAngleAxis(Inverse(a) * b).degrees; }

Quat Lerp(Quat a, Quat b, float t) { return Normalize(ToQuat(Lerp(a.XYZW(), b.XYZW() * Sign(Dot(a, b)), t))); }

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    if (t == 0) return a;
    if (t == 1) return b;
    const AngleAndAxis turn = ToAngleAxis(Inverse(a) * b);
    return a * Quat::AngleAxis(turn.degrees * t, turn.axis);
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    if (Normalize(a) == kZero || Normalize(b) == kZero) return Lerp(a, b, t);
    return Slerp(Quat{}, Quat::FromTo(a, b), t) * Normalize(a) * Lerp(Length(a), Length(b), t);
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float degrees = Angle(from, to);
    return degrees <= std::max(maxDegrees, 0.0f) ? to : SlerpUnclamped(from, to, maxDegrees / degrees);
}

AngleAndAxis ToAngleAxis(Quat q) {
    const Vec3 axis = DirectionOf(q.XYZ()) * Sign(q.w);
    if (axis == kZero) return {};
    return {ToDegrees(2 * std::atan2(Length(q.XYZ()), std::abs(q.w))), axis};
}

SwingTwist SplitSwingTwist(Quat q, Vec3 unitAxis) {
    const Quat twist = Normalize(ToQuat(ToVec4(unitAxis * Dot(q.XYZ(), unitAxis), q.w)));
    return {q * Inverse(twist), twist};
}

}  // namespace platform
