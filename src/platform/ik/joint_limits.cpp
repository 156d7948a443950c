/*
 * Limits a joint's rotation by splitting it into a swing of the axis and a twist about it,
 * limiting each and joining them again. The cone, polygon and spline share that path and differ
 * only in the function that limits the swing. The hinge drops the swing and keeps just an angle.
 */
#include "platform/ik/joint_limits.h"

#include "platform/animation/curve.h"

namespace platform {
namespace {

// Keeps the axis and cuts the angle: 50 degrees with a limit of 30 become 30. A negative limit
// counts as 0.
Quat AtMost(Quat rotation, float degrees) { return RotateTowards({}, rotation, std::max(degrees, 0.0f)); }

template <class LimitSwing>
Quat LimitSwingAndTwist(Quat rotation, Vec3 axis, float maxTwist, LimitSwing limitSwing) {
    axis = Normalize(axis);
    if (axis == kZero) return rotation;
    const auto [swing, twist] = SplitSwingTwist(rotation, axis);
    return limitSwing(swing, axis) * AtMost(twist, maxTwist);
}

/// Whether `direction` lies in the triangle that three directions span on the sphere.
bool IsBetween(Vec3 direction, Vec3 a, Vec3 b, Vec3 c) {
    // The sign tells which way round the corners run, so either order works. At 0 the triangle is
    // flat and contains nothing.
    const float sense = Dot(Cross(a, b), c);
    const auto inside = [&](Vec3 from, Vec3 to) { return Dot(Cross(from, to), direction) * Sign(sense) >= -1e-6f; };
    return sense != 0 && inside(a, b) && inside(b, c) && inside(c, a);
}

Vec3 NearestOnArc(Vec3 direction, Vec3 from, Vec3 to) {
    const Vec3 normal = Cross(from, to);
    const Vec3 onCircle = Normalize(ProjectOnPlane(direction, normal));
    // The projected point counts only between both ends of the arc. Otherwise the nearer end is
    // the answer.
    if (Dot(Cross(from, onCircle), normal) > 0 && Dot(Cross(onCircle, to), normal) > 0) return onCircle;
    return Dot(direction, from) >= Dot(direction, to) ? from : to;
}

}  // namespace

Quat LimitToCone(Quat rotation, Vec3 axis, float maxSwing, float maxTwist) {
    return LimitSwingAndTwist(rotation, axis, maxTwist, [&](Quat swing, Vec3) { return AtMost(swing, maxSwing); });
}

Quat LimitToHinge(Quat rotation, Vec3 axis, float min, float max) {
    axis = Normalize(axis);
    if (axis == kZero) return rotation;
    const float degrees = ToDegrees(2 * std::atan2(Dot(rotation.XYZ(), axis), rotation.w));
    // Measured from the middle of the range, an angle outside it goes to the nearer end.
    const float middle = (min + max) / 2;
    // From -30 to 90 the middle is 30: an angle of 200 lies 170 above it and ends at 90, while 230
    // lies 160 below it and ends at -30.
    return Quat::AngleAxis(Clamp(middle + DeltaAngle(middle, degrees), min, max), axis);
}

Quat LimitToPolygon(Quat rotation, Vec3 axis, std::span<const Vec3> points, float maxTwist) {
    return LimitSwingAndTwist(rotation, axis, maxTwist, [&](Quat swing, Vec3 unitAxis) {
        if (points.size() < 3) return swing;
        const Vec3 direction = swing * unitAxis;
        // Starting from the last point closes the outline, as the first edge then runs from the
        // last point to the first.
        Vec3 from = Normalize(points.back()), nearest = from;
        for (const Vec3 point : points) {
            const Vec3 to = Normalize(point);
            // The outline is tested as a fan of triangles, each spanned by the axis and one edge.
            // Lying in one of them is enough.
            if (IsBetween(direction, unitAxis, from, to)) return swing;
            const Vec3 candidate = NearestOnArc(direction, std::exchange(from, to), to);
            if (Dot(candidate, direction) > Dot(nearest, direction)) nearest = candidate;
        }
        return Quat::FromTo(unitAxis, nearest);
    });
}

Quat LimitToSpline(Quat rotation, Vec3 axis, const Curve& maxSwing, float maxTwist) {
    return LimitSwingAndTwist(rotation, axis, maxTwist, [&](Quat swing, Vec3 unitAxis) {
        // The cross product is the direction in which the swing first moves the axis, seen here in
        // a frame that looks along it. Straight left gives 90; straight right gives -90, which
        // `Repeat` makes 270.
        const Vec3 towards = Inverse(Quat::Look(unitAxis)) * Cross(ToAngleAxis(swing).axis, unitAxis);
        return AtMost(swing, maxSwing.Evaluate(Repeat(ToDegrees(std::atan2(-towards.x, towards.y)), 360)));
    });
}

}  // namespace platform
