/*
 * Works out which particles of an effect are alive at a given time, without stepping through the
 * time before it. ParticlesAt walks back over the births, and Fly computes each particle's state
 * from its age alone. A particle's random values come from a Dice made from the seed, its run and
 * its index, so it keeps them at whatever time it is asked for.
 */
#include "platform/particles/particles.h"

#include "platform/scene/fields.h"

namespace platform {
namespace {

/// Bounds the work for settings that come from a file, however many of their particles are already dead.
constexpr int kMaxCandidates = 200'000;

/// The random numbers of one particle, which depend on nothing but which one it is.
class Dice {
public:
    Dice(uint32_t seed, int64_t run, int64_t index) {
        for (const int64_t part : {int64_t{seed}, run, index}) state_ = Next() ^ static_cast<uint64_t>(part);
    }

    // The top 24 bits fit a float exactly, so the fraction runs from 0 to just below 1. A fraction
    // of 0.5 between 2 and 4 gives 3.
    float Between(float low, float high) { return Lerp(low, high, static_cast<float>(Next() >> 40) / (1 << 24)); }
    float From(RandomRange range) { return Between(range.min, range.max); }

    /// Evenly spread over the directions within that angle of up.
    Vec3 Direction(float degrees) {
        // Bands of equal height on a sphere have equal areas, so an even height gives an even
        // spread. 180 degrees allows heights from -1 to 1, and 0 degrees only straight up.
        const float height = Between(std::cos(ToRadians(degrees)), 1);
        const float around = Between(0, 2 * kPi), radius = std::sqrt(std::max(1 - Square(height), 0.0f));
        return {radius * std::cos(around), height, radius * std::sin(around)};
    }

    Vec3 PointInBall() {
        const Vec3 direction = Direction(180);
        // Volume grows with the cube of the radius: half of the points must lie beyond 0.794, the
        // cube root of 0.5. Without the root they would crowd at the centre.
        return direction * std::cbrt(Between(0, 1));
    }

private:
    uint64_t Next() {
        uint64_t bits = state_ += 0x9E3779B97F4A7C15;
        for (int round = 0; round < 2; ++round) bits = (bits ^ bits >> 32) * 0xD6E8FEB86659FD93;
        return bits ^ bits >> 32;
    }

    uint64_t state_ = 0;
};

Vec3 Travel(Vec3 velocity, Vec3 acceleration, float drag, float age) {
    if (drag < 1e-3f) return (velocity + acceleration * (age / 2)) * age;
    // The distance covered per unit of starting speed while drag slows it: 0.632 for a drag and an
    // age of 1. The branch above keeps a tiny or zero drag out of the divisions.
    const float coasting = -std::expm1(-drag * age) / drag;
    return velocity * coasting + acceleration * ((age - coasting) / drag);
}

std::optional<Particle> Fly(const ParticleSettings& settings, Dice dice, float age, Vec3 down) {
    // All draws come from one sequence, so adding or reordering them changes the look of every
    // existing seed. The lifetime comes first, so that a dead particle costs a single draw.
    const float lifetime = dice.From(settings.lifetime);
    if (!(age < lifetime)) return std::nullopt;
    const float life = age / lifetime;

    const Vec3 start = dice.PointInBall() * settings.area;
    const Vec3 direction = dice.Direction(settings.spread);
    const float spin = dice.From(settings.spin);
    Particle particle;
    particle.position =
        start + Travel(direction * dice.From(settings.speed), down * settings.gravity, settings.drag, age);
    particle.size = dice.From(settings.size) * Lerp(1, settings.growth, life);
    particle.angle = spin == 0 ? 0 : dice.Between(0, 360) + spin * age;
    particle.color = Lerp(settings.startColor, settings.endColor, life);
    // With a fade of 0 the test never holds, so nothing is divided by 0. With a fadeOut of 0.25, a
    // life of 0.9 leaves 0.4 of the alpha.
    if (life < settings.fadeIn) particle.color.a *= life / settings.fadeIn;
    if (1 - life < settings.fadeOut) particle.color.a *= (1 - life) / settings.fadeOut;
    return particle;
}

}  // namespace

void ParticlesAt(const ParticleSettings& settings, double seconds, Vec3 down, std::vector<Particle>& particles) {
    particles.clear();
    if (!(seconds >= 0)) return;
    const double duration = std::max(settings.duration, 0.0f), rate = std::max(settings.rate, 0.0f);
    const double longestLife = std::max(settings.lifetime.min, settings.lifetime.max);

    // Walks back in time from the latest birth. The burst has the indices up to 0, the steady flow those above.
    int budget = kMaxCandidates;
    const int64_t latestRun = settings.loop && duration > 0 ? ToInt<int64_t>(seconds / duration) : 0;
    // Runs use up the budget too, so that a long row of runs without particles also ends.
    for (int64_t run = latestRun; run >= 0 && budget > 0; --run, --budget) {
        const double sinceStart = std::max(seconds - run * duration, 0.0);
        if (sinceStart - duration > longestLife) return;
        // Particle 1 is born 1 / rate after the start. At a rate of 10 and 0.35 seconds, the
        // latest is 3. The small addition still counts a birth that rounding puts just short of
        // its index, and the clamp below keeps its age from going negative.
        const int64_t latest = ToInt<int64_t>(std::min(sinceStart, duration) * rate + 1e-4);
        // A burst of 3 has the indices 0, -1 and -2, all born as the run starts.
        for (int64_t index = latest; index > -int64_t{std::max(settings.burst, 0)}; --index) {
            const double age = std::max(sinceStart - (index > 0 ? index / rate : 0), 0.0);
            // Ages only grow from here on, through the earlier runs too, so the whole walk can
            // end.
            if (age > longestLife || --budget < 0 || std::ssize(particles) >= settings.maxParticles) return;
            if (const auto particle = Fly(settings, {settings.seed, run, index}, static_cast<float>(age), down)) {
                particles.push_back(*particle);
            }
        }
    }
}

void RandomRange::Describe(Fields& fields) {
    fields("min", min);
    fields("max", max);
}

void ParticleSettings::Describe(Fields& fields) {
    fields("duration", duration);
    fields("loop", loop);
    fields("rate", rate);
    fields("burst", burst);
    fields("maxParticles", maxParticles);
    fields("seed", seed);
    fields("area", area);
    fields("spread", spread);
    fields("lifetime", lifetime);
    fields("speed", speed);
    fields("size", size);
    fields("spin", spin);
    fields("gravity", gravity);
    fields("drag", drag);
    fields("startColor", startColor);
    fields("endColor", endColor);
    fields("growth", growth);
    fields("fadeIn", fadeIn);
    fields("fadeOut", fadeOut);
}

}  // namespace platform
