#pragma once

#include "core/prelude.h"

namespace Kuvo3 {

/// One humanoid bone on the skeleton that keys were made on (`src`) and on the one that receives them (`tgt`): its
/// rest local placement and the world rotation of its parent in the T-pose. What is unknown stays zero or identity.
struct BoneRetarget {
    Vec3 srcPos, srcScale, tgtPos, tgtScale;
    Quat srcRot, srcPar, tgtRot, tgtPar;

    Quat SrcWorld() const { return srcPar * srcRot; }
    Quat TgtWorld() const { return tgtPar * tgtRot; }

    /// The receiving bone's local position for a source local position. `ratio` scales the offset from rest, for
    /// hips that stand at another height.
    Vec3 Position(Vec3 source, float ratio = 1) const;
    /// The receiving bone's local rotation for a source local rotation: the same turn away from the T-pose in the
    /// world.
    Quat Rotation(Quat source) const;
    /// The same as typed angles, those nearest to the source's angles.
    Vec3 EulerAngles(Vec3 source) const;
    Vec3 Scale(Vec3 source) const { return tgtScale + source - srcScale; }
};

/// How much further the receiving hips lie from the origin than the source's; 1 when either is unknown.
float HipsRatio(Vec3 srcHips, Vec3 tgtHips);

}  // namespace Kuvo3
