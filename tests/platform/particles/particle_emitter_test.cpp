/*
 * Seeks or plays a particle emitter to known times and checks the particles, bounds, fingerprint
 * and meshes that it derives from its settings. The fixture puts one emitter on a new object and
 * keeps a reference to its settings. Edits count at the next query without another Seek, as the
 * particle limit, drag and seed show.
 */
#include "platform/particles/particle_emitter.h"

#include "platform/rendering/camera.h"
#include "support/graphics_test.h"

namespace platform {
namespace {

class ParticleTest : public RuntimeTest {
protected:
    ParticleEmitter& emitter = *SceneObject::Create()->AddComponent<ParticleEmitter>();
    ParticleSettings& settings = emitter.settings;
};

TEST_F(ParticleTest, CountsFollowRateBurstLifetimeAndLooping) {
    settings.duration = 1;
    settings.burst = 5;
    settings.lifetime = {0.5f, 0.5f};
    // At 0.75 the burst has outlived its 0.5 seconds, so the five alive come from the steady rate.
    // Emission ends at 1, so at 1.25 just the three born after 0.75 remain.
    const std::tuple<bool, double, size_t> cases[] = {
        {false, -1, 0},   {false, 0, 5}, {false, 0.35, 8},    {false, 0.75, 5},
        {false, 1.25, 3}, {false, 2, 0}, {true, 1000.25, 10},
    };
    for (const auto& [loop, time, count] : cases) {
        settings.loop = loop;
        emitter.Seek(time);
        EXPECT_EQ(emitter.Particles().size(), count) << time;
    }
    settings.maxParticles = 4;
    EXPECT_EQ(emitter.Particles().size(), 4u);
}

TEST_F(ParticleTest, FliesAlongTheObjectAndFallsInTheWorld) {
    settings.rate = settings.spread = 0;
    settings.burst = 1;
    settings.gravity = 4;
    emitter.GetTransform().SetEulerAngles({90, 0, 0});
    emitter.Seek(1);
    // With one particle the centre is its position: after a second, gravity gives -4 / 2 = -2 in
    // world y.
    EXPECT_THAT(emitter.WorldBounds().Center(), IsNear(Vec3{0, -2, 1}));
    settings.drag = 1;
    // Drag 1 cuts the flight to 1 - 1/e = 0.6321 and the fall to 4/e = 1.4715.
    EXPECT_THAT(emitter.WorldBounds().Center(), IsNear(Vec3{0, -1.4715f, 0.6321f}));
}

TEST_F(ParticleTest, SeekingRepeatsWhatPlayingShowedAndHoldsItWithTheChildren) {
    const auto child = SceneObject::CreateInactive("sparks", emitter.GetTransform())->AddComponent<ParticleEmitter>();
    settings.lifetime = {1, 3};
    // Twelve steps of 0.25 seconds reach 3, the time sought again below.
    RunFrames(12, 0.25);
    const std::vector<Particle> played = emitter.Particles();
    ASSERT_GT(played.size(), 10u);

    emitter.Seek(40);
    EXPECT_NE(emitter.Particles(), played);
    emitter.Seek(3);
    const uint64_t fingerprint = emitter.ShapeFingerprint();
    // The child missed the playing and the Seek, yet must show its parent's time.
    child->GetObject().SetActive(true);
    RunFrames(5);
    EXPECT_EQ(emitter.Particles(), played);
    EXPECT_EQ(emitter.ShapeFingerprint(), fingerprint);
    EXPECT_EQ(child->Time(), 3);

    settings.seed = 1;
    EXPECT_NE(emitter.ShapeFingerprint(), fingerprint);
    EXPECT_NE(emitter.Particles(), played);
}

TEST_F(ParticleTest, SquaresFaceTheCameraFromFarToNear) {
    const auto camera = SceneObject::Create()->AddComponent<Camera>();
    camera->GetTransform().SetEulerAngles({0, 90, 0});
    settings.spin = {10, 90};
    emitter.Seek(2);
    const Mesh& mesh = *emitter.MeshFor(*camera);
    mesh.Validate();
    ASSERT_EQ(mesh.TriangleCount(), 40);
    const std::vector<uint32_t>& indices = mesh.subMeshes[0].indices;
    float depth = kInfinity;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vec3 a = mesh.positions[indices[i]], b = mesh.positions[indices[i + 1]],
                   c = mesh.positions[indices[i + 2]];
        EXPECT_THAT(Normalize(Cross(b - a, c - a)), IsNear(kLeft));
        // The camera looks along +x, so x is the depth and may not grow; the tolerance absorbs
        // rounding between two triangles of one square.
        EXPECT_LE(a.x, std::exchange(depth, a.x) + 1e-5f);
    }
}

TEST_F(ParticleTest, DrawsSoftDiscsThatCoverOrGlow) {
    settings.rate = 0;
    settings.burst = 1;
    settings.size = {2, 2};
    settings.startColor = kRed;
    const auto camera = SceneObject::Create()->AddComponent<Camera>();
    Material material("Kuvo/Particle");
    const auto draw = [&] {
        const auto target = RenderTarget::Take({{65, 65}});
        const Gpu::TargetScope scope(target);
        Gpu::Clear(kBlue);
        Gpu::DrawMesh(*emitter.MeshFor(*camera), emitter.MeshToWorld(), material);
        return target->Read();
    };
    EXPECT_THAT(draw().At(32, 32), IsColor({255, 0, 0, 255}));
    EXPECT_THAT(draw().At(4, 4), IsColor({0, 0, 255, 255}));
    material.SetFloat("_Glow", 1);
    // Glow adds red to the blue behind it instead of covering it, hence magenta.
    EXPECT_THAT(draw().At(32, 32), IsColor({255, 0, 255, 255}));
}

}  // namespace
}  // namespace platform
