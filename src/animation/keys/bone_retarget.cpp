#include "animation/keys/bone_retarget.h"

#include <cmath>

#include "common/utils/euler_angles.h"

namespace Kuvo3 {

Vec3 BoneRetarget::Position(Vec3 source, float ratio) const {
    // The offset from rest lives in the parent's T-pose space; it turns with the parent onto the receiving skeleton.
    return tgtPos + (Inverse(tgtPar) * srcPar) * (source - srcPos) * ratio;
}

Quat BoneRetarget::Rotation(Quat source) const {
    return Inverse(tgtPar) * srcPar * source * Inverse(SrcWorld()) * TgtWorld();
}

Vec3 BoneRetarget::EulerAngles(Vec3 source) const {
    // The reading nearest to the source's own angles, turns included: keys of one curve then take the same branch,
    // and the frames between them turn as the source's do.
    Vec3 angles = KuvoUtils::CalculateEuler(KuvoUtils::MakePositive(source), Rotation(Quat::Euler(source)));
    for (int axis = 0; axis < 3; ++axis) angles[axis] += 360 * std::round((source[axis] - angles[axis]) / 360);
    return angles;
}

float HipsRatio(Vec3 srcHips, Vec3 tgtHips) {
    const float source = Length(srcHips), target = Length(tgtHips);
    const float ratio = target / source;
    return source > 1e-6f && std::isfinite(ratio) && target > 1e-6f ? ratio : 1.0f;
}

}  // namespace Kuvo3
