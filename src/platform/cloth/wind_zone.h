#pragma once

#include "platform/cloth/wind.h"
#include "platform/rendering/listed.h"

namespace platform {

/// Blows on all cloth and spring bones while it runs. The winds of several zones add up.
class WindZone final : public Listed<WindZone> {
public:
    Wind::Shape shape = Wind::Shape::Directional;
    /// A directional wind blows along the object's +z turned by these Euler angles.
    float angleX = 0, angleY = 0;
    float radius = 1;  ///< Of a radial wind, in metres whatever the object's scale.
    float strength = 5;
    float turbulence = 0;

    Wind GetWind() const;

    void Describe(Fields& fields) override;
};

}  // namespace platform
