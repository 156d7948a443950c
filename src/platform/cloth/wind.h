#pragma once

#include "platform/math/vec.h"

namespace platform {

/// Moving air, in the world.
struct Wind {
    enum class Shape {
        Directional,  ///< Along `direction`, everywhere.
        Radial,       ///< Outwards from `centre`, fading to nothing at `radius`.
    };

    Shape shape = Shape::Directional;
    Vec3 direction = kForward;
    Vec3 centre{};
    float radius = 0;
    float strength = 0;    ///< 5 is a breeze and 30 a gale.
    float turbulence = 0;  ///< From 0, a steady wind, to 1.

    bool operator==(const Wind&) const = default;
};

/// How the wind accelerates cloth at a point and a time, in metres per second squared. Its gusts repeat exactly.
Vec3 WindAcceleration(const Wind& wind, Vec3 point, double seconds);

}  // namespace platform
