/*
 * Builds a world-space `Wind` from the object's transform and the zone's fields, afresh on each
 * call.
 */
#include "platform/cloth/wind_zone.h"

#include "platform/scene/fields.h"

namespace platform {

Wind WindZone::GetWind() const {
    // A turn about z would leave forward as it is, hence the 0.
    const Vec3 direction = GetTransform().TransformDirection(Quat::Euler(angleX, angleY, 0) * kForward);
    return {shape, direction, GetTransform().Position(), radius, strength, turbulence};
}

void WindZone::Describe(Fields& fields) {
    fields("shape", shape);
    fields("angleX", angleX);
    fields("angleY", angleY);
    fields("radius", radius);
    fields("strength", strength);
    fields("turbulence", turbulence);
}

}  // namespace platform
