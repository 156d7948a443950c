#pragma once

#include "platform/particles/particles.h"
#include "platform/rendering/renderer.h"

namespace platform {

/// Shows an effect at a point of its run, as squares that face the camera. Give it a material, usually of the shader
/// "Kuvo/Particle". The particles move and scale with the object, while their gravity stays the world's.
///
/// `Play`, `Stop` and `Seek` also reach the emitters below this one, and work on inactive objects too.
class ParticleEmitter final : public Renderer {
public:
    ParticleEmitter() { castShadows = false; }

    ParticleSettings settings;
    bool playOnStart = true;

    /// Runs on from `Time` with the clock.
    void Play();
    /// Holds the picture, and keeps it from starting by itself.
    void Stop();
    /// Stops, and shows what a run from the start shows after that many seconds: always the same.
    void Seek(double seconds);

    bool IsPlaying() const { return playing_; }
    double Time() const { return time_; }

    /// The particles that show now, in the object's own space.
    const std::vector<Particle>& Particles() const;

    Bounds WorldBounds() const override;
    Shared<const Mesh> MeshFor(const Camera& camera) const override;
    Mat4 MeshToWorld() const override { return {}; }
    uint64_t ShapeFingerprint() const override;
    void Describe(Fields& fields) override;

private:
    /// All that the particles depend on.
    struct Moment {
        ParticleSettings settings;
        double time = -1;
        Vec3 down;

        bool operator==(const Moment&) const = default;
    };

    void OnStart() override { playing_ |= playOnStart; }
    void Update() override;
    std::vector<Ref<ParticleEmitter>> Family() const;
    float SizeScale() const;

    double time_ = 0;
    bool playing_ = false;

    mutable Moment shown_;
    mutable std::vector<Particle> particles_;
    mutable uint64_t revision_ = 0;
    mutable std::vector<Particle> byDepth_;
    Shared<Mesh> squares_ = MakeShared<Mesh>();
};

}  // namespace platform
