#include "platform/cloth/wind.h"

namespace platform {
namespace {

constexpr float kAccelerationPerStrength = 0.5f;

/// From -1 to 1: two waves whose periods never line up.
float Flutter(double phase) { return static_cast<float>(0.6 * std::sin(phase) + 0.4 * std::sin(2.37 * phase + 1.3)); }

}  // namespace

Vec3 WindAcceleration(const Wind& wind, Vec3 point, double seconds) {
    Vec3 direction = wind.direction;
    float force = wind.strength * kAccelerationPerStrength;
    if (wind.shape == Wind::Shape::Radial) {
        direction = Normalize(point - wind.centre);
        force *= SmoothStep(InverseLerp(std::max(wind.radius, 0.0f), 0, Distance(wind.centre, point)));
    }
    if (force == 0 || wind.turbulence <= 0) return direction * force;

    // The phase depends on the place, so neighbouring strands move alike but not as one.
    const double phase = 3 * seconds - Dot(point, Vec3{4, 3, 5});
    const Vec3 eddy{Flutter(1.3 * phase + 2), Flutter(1.7 * phase + 4), Flutter(1.1 * phase + 6)};
    return (direction + (direction * Flutter(phase) + eddy) * (0.5f * Clamp01(wind.turbulence))) * force;
}

}  // namespace platform
