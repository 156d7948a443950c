#include <benchmark/benchmark.h>

#include "platform/cloth/bone_cloth.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr int kLocks = 13, kBonesALock = 6;

/// Long hair as figures carry it: 13 locks of six spring bones down the back, among 20 bodies of a trunk and two legs,
/// while the figure turns and sways as a dance does. With the argument 1 every bone turns within limits of 5 degrees
/// towards the body and 30 away from it, as a long-haired figure's joints allow.
void HairOfADancingFigure(benchmark::State& state) {
    Runtime runtime;
    Transform& body = SceneObject::Create("body")->GetTransform();
    Transform& head = SceneObject::Create("head", &body)->GetTransform();
    head.SetLocalPosition({0, 1.5f, 0});

    std::vector<Ref<ClothCollider>> colliders;
    for (int i = 0; i < 20; ++i) {
        // A column of the trunk, then the two legs, each 10 bodies from the hips down.
        const float side = i < 4    ? 0
                           : i < 12 ? -0.1f
                                    : 0.1f,
                    height = i < 4 ? 1.3f - 0.15f * i : 0.85f - 0.1f * (i % 8);
        Transform& holder = SceneObject::Create("bone", &body)->GetTransform();
        holder.SetLocalPosition({side, height, 0});
        const Ref<ClothCollider> collider = holder.GetObject().AddComponent<ClothCollider>();
        collider->start = {-0.05f, 0, 0};
        collider->end = {0.05f, 0, 0};
        collider->radius = 0.1f;
        colliders.push_back(collider);
    }
    for (int lock = 0; lock < kLocks; ++lock) {
        Transform* parent = &head;
        for (int i = 0; i <= kBonesALock; ++i) {
            Transform& bone = SceneObject::Create("hair", parent)->GetTransform();
            bone.SetLocalPosition(i == 0 ? Vec3{0.02f * (lock - kLocks / 2), 0, -0.12f} : Vec3{0, -0.18f, 0});
            parent = &bone;
            if (i == kBonesALock) break;
            const Ref<SpringBone> spring = bone.GetObject().AddComponent<SpringBone>();
            spring->settings.stiffness = 0;
            spring->colliders = colliders;
            if (state.range(0)) spring->limits = {.low = {-5, -5, -30}, .high = {30, 5, 30}};
        }
    }
    runtime.RunFrame();

    int frame = 0;
    for (auto _ : state) {
        const float t = ++frame / 60.0f;
        body.SetLocal({{0.2f * std::sin(t), 0, 0}, Quat::Euler(10 * std::sin(3 * t), 40 * std::sin(t), 0)});
        runtime.RunFrame();
    }
    state.SetLabel("target 0.25 ms");
}
BENCHMARK(HairOfADancingFigure)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform
