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
    return KuvoUtils::CalculateEuler(tgtRot.EulerAngles(), Rotation(Quat::Euler(source)));
}

float HipsRatio(Vec3 srcHips, Vec3 tgtHips) {
    const float source = Length(srcHips), target = Length(tgtHips);
    const float ratio = target / source;
    return source > 1e-6f && std::isfinite(ratio) && target > 1e-6f ? ratio : 1.0f;
}

}  // namespace Kuvo3
