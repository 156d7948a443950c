/*
 * Times whole frames under different post-processing settings. PostFrame builds the same small
 * scene for each case, lets the case's function change the profile, the pipeline or the scene, and
 * then draws and reads back frames. The functions run once, before the first frame, and need the
 * Runtime that PostFrame has made by then.
 */
#include <benchmark/benchmark.h>

#include "platform/geometry/primitives.h"
#include "platform/post/ambient_occlusion.h"
#include "platform/post/volume.h"
#include "platform/post/volumetric_light.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

/// A frame of 540 by 960 pixels with a ball on a floor. What an effect costs is its difference from `Nothing`.
void PostFrame(benchmark::State& state, void (*setUp)(VolumeProfile&)) {
    Runtime runtime;
    const auto camera = SceneObject::Create()->AddComponent<Camera>();
    camera->target = RenderTarget::Take({.size = {540, 960}});
    camera->postProcessing = true;
    for (const Shared<Mesh>& mesh : {MakePlaneMesh(), MakeSphereMesh()}) {
        const auto renderer = SceneObject::Create()->AddComponent<MeshRenderer>();
        renderer->mesh = mesh;
        renderer->materials = {MakeShared<Material>("Kuvo/Unlit")};
    }
    const auto volume = SceneObject::Create()->AddComponent<Volume>();
    volume->profile = MakeShared<VolumeProfile>();
    setUp(*volume->profile);

    float side = 0.02f;
    const auto draw = [&] {
        // The sign flips at each frame, so x goes -0.02, 0.02, -0.02 and no frame repeats the one
        // before.
        camera->GetTransform().SetPosition({side = -side, 1, -3});
        runtime.RunFrame();
        // Reading the picture back brings the device's work into the measured time.
        benchmark::DoNotOptimize(camera->target->Read());
    };
    // Two untimed frames show both camera positions once, so first-use costs stay out of the loop.
    draw();
    draw();
    for (auto _ : state) draw();
    state.SetLabel("target: NothingActive as fast as Nothing");
}

void Nothing(VolumeProfile&) {}
void Outline(VolumeProfile& profile) { profile.GetOrAdd<ToonScreenOutline>().intensity.Override(1); }
void Glow(VolumeProfile& profile) { profile.GetOrAdd<Bloom>().intensity.Override(1); }
void Smear(VolumeProfile& profile) { profile.GetOrAdd<MotionBlur>().intensity.Override(1); }
// This effect is a feature of the pipeline, not a part of the profile.
void Occlusion(VolumeProfile&) { Pipeline::Get().FindFeature<ScreenSpaceAmbientOcclusion>()->active = true; }

void Grading(VolumeProfile& profile) {
    profile.GetOrAdd<ColorAdjustments>().contrast.Override(20);
    profile.GetOrAdd<WhiteBalance>().temperature.Override(20);
    profile.GetOrAdd<Vignette>().intensity.Override(0.4f);
    profile.GetOrAdd<FilmGrain>().intensity.Override(0.2f);
}

void Bokeh(VolumeProfile& profile) {
    profile.GetOrAdd<DepthOfField>().mode.Override(DepthOfField::Mode::Bokeh);
    // GetOrAdd finds the component added above, so both overrides land on the same one.
    profile.GetOrAdd<DepthOfField>().focalLength.Override(200);
}

// The other cases have no light, so the difference from Nothing includes the lamp itself.
void Haze(VolumeProfile&) {
    const auto lamp = SceneObject::Create();
    lamp->AddComponent<Light>();
    lamp->AddComponent<VolumetricLight>();
}

// Covers two ways of being off: two effects are inactive as a whole, while the blur stays active
// but its intensity of 1 no longer overrides anything.
void NothingActive(VolumeProfile& profile) {
    for (const auto setUp : {Outline, Glow, Smear}) setUp(profile);
    profile.Find<ToonScreenOutline>()->active = profile.Find<Bloom>()->active = false;
    profile.Find<MotionBlur>()->intensity.overrides = false;
}

// The argument serves as both the case's name and the function passed, giving names such as
// PostFrame/Glow.
#define POST_BENCHMARK(setUp) \
    BENCHMARK_CAPTURE(PostFrame, setUp, setUp)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

POST_BENCHMARK(Nothing);
POST_BENCHMARK(NothingActive);
POST_BENCHMARK(Outline);
POST_BENCHMARK(Grading);
POST_BENCHMARK(Glow);
POST_BENCHMARK(Smear);
POST_BENCHMARK(Bokeh);
POST_BENCHMARK(Occlusion);
POST_BENCHMARK(Haze);

}  // namespace
}  // namespace platform
