#pragma once

#include "platform/math/quat.h"

namespace platform {

/// Two bones and the joint between them.
struct TwoBones {
    Vec3 upper, lower;  ///< From each bone's start to its end, in its own space.
    Quat joint;         ///< The lower bone's rotation relative to the upper one.
    Vec3 hinge;         ///< In the upper bone's space: the unit axis about which a positive turn bends the joint.

    float FullLength() const { return Length(upper) + Length(lower); }
    /// From the limb's root to its tip, in the upper bone's space.
    Vec3 Span() const { return upper + joint * lower; }
};

struct TwoBoneRotations {
    Quat upper, lower;
};

/// Bends the joint until the tip is `distance` from the root, or as near to that as it gets, and lays the limb into
/// `frame`: root to tip along its z, the hinge along its y, so that the joint points to its -x. The lower bone keeps
/// its twist, and a limb that already lies so is not changed.
TwoBoneRotations SolveTwoBones(const TwoBones& bones, Quat frame, float distance);

}  // namespace platform
