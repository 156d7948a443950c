#include "platform/ik/two_bone.h"

namespace platform {
namespace {

/// Degrees away from straight, by the law of cosines in a form that stays exact at both ends of the range.
float BendFor(float upper, float lower, float distance) {
    const float longest = upper + lower, shortest = std::abs(upper - lower);
    // Folded flat, a limb of equal bones would have no direction left to be aimed by.
    distance = Clamp(distance, std::max(shortest, 1e-4f * longest), longest);
    return ToDegrees(2 * std::atan2(std::sqrt((longest - distance) * (longest + distance)),
                                    std::sqrt((distance - shortest) * (distance + shortest))));
}

Quat BendJoint(const TwoBones& bones, float distance) {
    const float upper = Length(bones.upper), lower = Length(bones.lower), slack = 1e-6f * (upper + lower);
    if (std::min(upper, lower) <= slack || Near(Length(bones.Span()), distance, slack)) return bones.joint;

    const Vec3 along = bones.upper / upper, onward = bones.joint * bones.lower / lower;
    const float present = Angle(along, onward), wanted = BendFor(upper, lower, distance);
    Vec3 presentAxis = Normalize(Cross(along, onward));
    if (presentAxis == kZero) presentAxis = bones.hinge;
    // A limb that is modelled a little crooked goes over to its hinge gradually as it bends further.
    const float towardsHinge = InverseLerp(present, 4 * present + 1e-3f, wanted);
    const Vec3 axis = Quat::AngleAxis(SignedAngle(presentAxis, bones.hinge, along) * towardsHinge, along) * presentAxis;
    return Quat::AngleAxis(wanted, axis) * Quat::AngleAxis(-present, presentAxis) * bones.joint;
}

}  // namespace

TwoBoneRotations SolveTwoBones(const TwoBones& bones, Quat frame, float distance) {
    const Quat joint = BendJoint(bones, distance);
    const Quat upper = frame * Inverse(Quat::Look(bones.upper + joint * bones.lower, bones.hinge));
    return {upper, upper * joint};
}

}  // namespace platform
