/*
 * Turns a particle effect at one moment of its run into a mesh of squares for a camera. Update
 * only moves a time forward; the particles are worked out from settings, time and gravity's local
 * direction when something asks for them, and are kept until one of these changes. Bounds, mesh
 * and fingerprint all read that one cache, whose revision counts the recalculations.
 */
#include "platform/particles/particle_emitter.h"

#include "platform/base/hasher.h"
#include "platform/rendering/camera.h"
#include "platform/runtime/clock.h"
#include "platform/scene/fields.h"

namespace platform {
namespace {

void AddSquare(Mesh& mesh, const Particle& particle, Quat view) {
    const Quat facing = view * Quat::AngleAxis(particle.angle, kForward);
    const auto first = static_cast<uint32_t>(mesh.positions.size());
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 0}, Vec2{1, 1}}) {
        mesh.positions.push_back(particle.position + facing * ToVec3(corner - Vec2{0.5f, 0.5f}) * particle.size);
        mesh.normals.push_back(view * kBack);
        mesh.uvs.push_back(corner);
        mesh.colors.push_back(particle.color);
    }
    // Both triangles share the edge between corners 1 and 2. With 4 positions already in the mesh,
    // they are 4, 5, 6 and 6, 5, 7.
    std::vector<uint32_t>& indices = mesh.subMeshes[0].indices;
    indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
}

}  // namespace

std::vector<Ref<ParticleEmitter>> ParticleEmitter::Family() const {
    return GetComponentsInChildren<ParticleEmitter>(Inactive::Include);
}

void ParticleEmitter::Play() {
    for (const Ref<ParticleEmitter>& emitter : Family()) emitter->playing_ = true;
}

void ParticleEmitter::Stop() {
    // OnStart would set playing_ again from playOnStart, so an emitter that is stopped before it
    // starts needs both cleared.
    for (const Ref<ParticleEmitter>& emitter : Family()) emitter->playing_ = emitter->playOnStart = false;
}

void ParticleEmitter::Seek(double seconds) {
    Stop();
    for (const Ref<ParticleEmitter>& emitter : Family()) emitter->time_ = seconds;
}

void ParticleEmitter::Update() {
    if (!playing_) return;
    time_ += Clock::DeltaTime();
    // Before the first birth there are no particles either, so the time must have passed the
    // duration too. With a duration of 5 and lifetimes of 2, the run ends at about 7.
    if (!settings.loop && time_ > settings.duration && Particles().empty()) playing_ = false;
}

const std::vector<Particle>& ParticleEmitter::Particles() const {
    const Moment now{settings, time_, GetTransform().InverseTransformDirection(kDown)};
    if (now != shown_) {
        shown_ = now;
        ParticlesAt(settings, time_, now.down, particles_);
        ++revision_;
    }
    return particles_;
}

float ParticleEmitter::SizeScale() const {
    const Vec3 scale = Abs(GetTransform().WorldScale());
    return std::max({scale.x, scale.y, scale.z});
}

Bounds ParticleEmitter::WorldBounds() const {
    const Transform& transform = GetTransform();
    const Vec3 first = transform.TransformPoint(Particles().empty() ? kZero : Particles().front().position);
    // A square of size 1 reaches 0.707 from its centre at whatever angle it is turned, so a box
    // 1.414 wide holds it for every camera.
    const Vec3 diagonal = kOne * (SizeScale() * std::numbers::sqrt2_v<float>);
    Bounds box{first, first};
    for (const Particle& particle : Particles()) {
        box.Encapsulate(Bounds::FromCenter(transform.TransformPoint(particle.position), diagonal * particle.size));
    }
    return box;
}

Shared<const Mesh> ParticleEmitter::MeshFor(const Camera& camera) const {
    byDepth_ = Particles();
    if (byDepth_.empty()) return nullptr;
    const float scale = SizeScale();
    for (Particle& particle : byDepth_) {
        particle.position = GetTransform().TransformPoint(particle.position);
        particle.size *= scale;
    }
    // Far ones first, so that they blend correctly.
    const Quat view = camera.GetTransform().Rotation();
    const Vec3 back = view * kBack;
    // For a camera at the origin, particles 5 and 2 ahead give -5 and -2, so the farther one is
    // drawn first.
    std::ranges::sort(byDepth_, {}, [back](const Particle& particle) { return Dot(particle.position, back); });

    // Each call refills this same mesh, so a result shows its camera only until the next call.
    Mesh& mesh = *squares_;
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.colors.clear();
    mesh.subMeshes.resize(1);
    mesh.subMeshes[0].indices.clear();
    for (const Particle& particle : byDepth_) AddSquare(mesh, particle, view);
    mesh.MarkChanged();
    return squares_;
}

uint64_t ParticleEmitter::ShapeFingerprint() const {
    // Brings revision_ up to date first; otherwise a changed time or setting would still give the
    // old value.
    Particles();
    return Hasher().Add(InstanceId(), GetTransform().LocalToWorld(), revision_).Value();
}

void ParticleEmitter::Describe(Fields& fields) {
    Renderer::Describe(fields);
    fields("settings", settings);
    fields("playOnStart", playOnStart);
    fields("time", time_);
}

}  // namespace platform
