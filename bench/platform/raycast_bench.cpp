/*
 * Times single rays against 1000 colliders, 250 of each of four kinds, scattered and turned at
 * random in a cube 20 units wide. Rays start outside the cube and aim at random points within it.
 */
#include "platform/physics/raycast.h"

#include <random>

#include <benchmark/benchmark.h>

#include "platform/geometry/primitives.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

/// With the argument 1, something has moved before every ray, as it has during a drag.
void RayAmongAThousandColliders(benchmark::State& state) {
    const Runtime runtime;
    // The default seed gives the same scene on every run, so results can be compared.
    std::mt19937 random;
    std::uniform_real_distribution within(-10.0f, 10.0f);
    const auto anywhere = [&] { return Vec3{within(random), within(random), within(random)}; };
    const auto mesh = MakeSphereMesh();
    Ref<SceneObject> object;
    for (int i = 0; i < 1000; ++i) {
        object = SceneObject::Create();
        // Coordinates up to 10 times 18 give angles up to 180 degrees either way.
        object->GetTransform().SetLocal({anywhere(), Quat::Euler(anywhere() * 18)});
        if (i % 4 == 0) object->AddComponent<BoxCollider>();
        if (i % 4 == 1) object->AddComponent<SphereCollider>();
        if (i % 4 == 2) object->AddComponent<CapsuleCollider>();
        if (i % 4 == 3) object->AddComponent<MeshCollider>()->SetMesh(mesh);
    }
    for (auto _ : state) {
        // This is the last object made, a mesh collider since 999 % 4 is 3; the others stay still.
        if (state.range(0)) object->GetTransform().SetPosition(anywhere());
        benchmark::DoNotOptimize(Raycast(Ray::Through({0, 0, -30}, anywhere())));
    }
    state.SetLabel("target 20 us");
}
BENCHMARK(RayAmongAThousandColliders)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
