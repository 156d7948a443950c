/*
 * Tells which boxes a light can reach, sums up its state in a fingerprint, and names its fields.
 */
#include "platform/rendering/light.h"

#include "platform/base/hasher.h"
#include "platform/scene/fields.h"

namespace platform {

bool Light::Reaches(const Bounds& box) const {
    const Vec3 position = GetTransform().Position();
    // A spot's cone is not looked at, so a box behind the light but within its range counts as
    // reached. A box exactly at the range does not.
    return type == LightType::Directional || Distance(box.ClosestPoint(position), position) < range;
}

uint64_t Light::Fingerprint() const {
    return Hasher()
        .Add(GetTransform().WorldPose(), type, color, intensity, range, spotAngle, innerSpotAngle, shadows)
        .Add(shadowStrength, cookie ? cookie->Version() : 0, cookieSize, cullingMask)
        .Value();
}

void Light::Describe(Fields& fields) {
    fields("type", type);
    fields("color", color);
    fields("intensity", intensity);
    fields("range", range);
    fields("spotAngle", spotAngle);
    fields("innerSpotAngle", innerSpotAngle);
    fields("shadows", shadows);
    fields("shadowStrength", shadowStrength);
    fields("cookie", cookie);
    fields("cookieSize", cookieSize);
    fields("cullingMask", cullingMask);
}

}  // namespace platform
