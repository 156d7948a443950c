#pragma once

#include <vector>

#include "platform/math/color.h"

namespace platform {

class Fields;

/// Each particle draws a value of its own from between the two.
struct RandomRange {
    float min = 0, max = 0;

    void Describe(Fields& fields);
    bool operator==(const RandomRange&) const = default;
};

/// An effect, in the emitter's space, in metres, seconds and degrees.
struct ParticleSettings {
    float duration = 5;  ///< How long it emits.
    bool loop = true;    ///< Whether it then emits again, with new particles.
    float rate = 10;     ///< Particles per second.
    int burst = 0;       ///< Further particles at the start of each run.
    int maxParticles = 1000;
    uint32_t seed = 0;

    Vec3 area;          ///< Particles start anywhere in the ellipsoid with these radii.
    float spread = 25;  ///< The half angle of the cone about +y that they fly off in; 180 is all round.
    RandomRange lifetime{2, 2};
    RandomRange speed{1, 1};
    RandomRange size{0.1f, 0.1f};
    RandomRange spin;  ///< Per second. Particles that spin start at any angle.

    float gravity = 0;  ///< Negative values lift.
    float drag = 0;     ///< Per second.

    Color startColor = kWhite, endColor = kWhite;
    float growth = 1;                   ///< The size at the end of life, as a multiple of the first.
    float fadeIn = 0, fadeOut = 0.25f;  ///< Shares of the lifetime.

    void Describe(Fields& fields);
    bool operator==(const ParticleSettings&) const = default;
};

struct Particle {
    Vec3 position;
    float size = 0;
    float angle = 0;
    Color color;

    bool operator==(const Particle&) const = default;
};

/// Fills `particles` with those that are alive at a time, youngest first; the oldest give way to `maxParticles`. Every
/// flight is worked out in closed form, so any time costs the same and always gives the same.
void ParticlesAt(const ParticleSettings& settings, double seconds, Vec3 down, std::vector<Particle>& particles);

}  // namespace platform
