/*
 * Times one animation frame of a skeleton: sampling 223 curves at an advancing time, then reading
 * 56 world matrices. The setup builds the bones and the clip side by side, so that each curve's
 * path leads to a bone below the root. One sampler serves all iterations, which keeps the binding
 * out of the timing.
 */
#include <benchmark/benchmark.h>

#include "platform/animation/clip_sampler.h"
#include "platform/counted_allocations.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scene_object.h"

namespace platform {
namespace {

// Values stay within 0.25 of the centre, and the phase sets the curves apart.
Curve Wobble(float centre, int phase) {
    Curve curve;
    for (int frame = 0; frame <= 120; ++frame)
        curve.AddKey({frame / 24.0f, centre + std::sin(frame * 0.3f + phase) / 4});
    return curve;
}

/// Five seconds with a key on every frame: a rotation for each of 55 bones, and a position for the first.
void SampleClipAndReadWorldMatrices(benchmark::State& state) {
    const Runtime runtime;
    std::vector<Transform*> bones{&SceneObject::Create("root")->GetTransform()};
    std::vector<std::string> paths{""};
    AnimationClip clip;
    clip.loop = true;
    for (int i = 1; i <= 55; ++i) {
        // Bone 5 hangs under 2, and 2 under 1, so its path is "1/2/5"; the root's own name is in
        // no path.
        const int parent = i / 2;
        bones.push_back(&SceneObject::Create(std::to_string(i), bones[parent])->GetTransform());
        paths.push_back(parent == 0 ? "1" : fmt::format("{}/{}", paths[parent], i));
        for (const char axis : {'x', 'y', 'z', 'w'}) {
            // With w around 1 and the others around 0, each rotation stays near the identity.
            clip.SetCurve(paths[i], fmt::format("localRotation.{}", axis), Wobble(axis == 'w', i + axis));
        }
    }
    for (const char axis : {'x', 'y', 'z'}) clip.SetCurve("1", fmt::format("localPosition.{}", axis), Wobble(0, axis));

    ClipSampler sampler;
    float time = 0;
    sampler.Sample(clip, *bones[0], time);  // The first sample binds the curves to the bones.
    const CountedAllocations allocations(state);
    for (auto _ : state) {
        time = Repeat(time + 1 / 60.0f, clip.Length());
        sampler.Sample(clip, *bones[0], time);
        for (const Transform* bone : bones) benchmark::DoNotOptimize(&bone->LocalToWorld());
    }
    state.SetLabel("target 10 us");
}
BENCHMARK(SampleClipAndReadWorldMatrices)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
