/*
 * Holds a bone within a range around its rest rotation. The base class captures the rest, converts
 * to and from it and writes the bone; the four subclasses merely pass their settings to the
 * matching function on a rotation relative to rest.
 */
#include "platform/ik/rotation_limit.h"

#include "platform/ik/joint_limits.h"
#include "platform/scene/fields.h"

namespace platform {

void RotationLimit::OnCreate() {
    RestRotation();
    // The highest order there is, so that the limit acts on what the solvers of this phase have
    // left.
    RunIn(Phase::Solvers, &RotationLimit::Apply, std::numeric_limits<int>::max());
}

// Captured once and then kept, so later poses of the bone do not shift the range.
Quat RotationLimit::RestRotation() const {
    if (!rest_) rest_ = GetTransform().LocalRotation();
    return *rest_;
}

// With a rest of 30 degrees about some axis and a swing limit of 45, a local rotation of 100 is 70
// from rest, is cut to 45 and comes back as 75.
Quat RotationLimit::Limited(Quat localRotation) const {
    const Quat rest = RestRotation(), limited = rest * Limit(Inverse(rest) * localRotation);
    // A rotation that is allowed comes back bit for bit, so a limit never makes its bone creep.
    return Angle(limited, localRotation) > 1e-3f ? limited : localRotation;
}

void RotationLimit::Apply() { GetTransform().SetLocalRotation(Limited(GetTransform().LocalRotation())); }

void RotationLimit::Describe(Fields& fields) {
    fields("axis", axis);
    fields("rest", rest_);
}

Quat AngleLimit::Limit(Quat fromRest) const { return LimitToCone(fromRest, axis, limit, twistLimit); }

void AngleLimit::Describe(Fields& fields) {
    RotationLimit::Describe(fields);
    fields("limit", limit);
    fields("twistLimit", twistLimit);
}

Quat HingeLimit::Limit(Quat fromRest) const { return LimitToHinge(fromRest, axis, min, max); }

void HingeLimit::Describe(Fields& fields) {
    RotationLimit::Describe(fields);
    fields("min", min);
    fields("max", max);
}

Quat PolygonalLimit::Limit(Quat fromRest) const { return LimitToPolygon(fromRest, axis, points, twistLimit); }

void PolygonalLimit::Describe(Fields& fields) {
    RotationLimit::Describe(fields);
    fields("points", points);
    fields("twistLimit", twistLimit);
}

Quat SplineLimit::Limit(Quat fromRest) const { return LimitToSpline(fromRest, axis, swingCurve, twistLimit); }

void SplineLimit::Describe(Fields& fields) {
    RotationLimit::Describe(fields);
    fields("swingCurve", swingCurve);
    fields("twistLimit", twistLimit);
}

}  // namespace platform
