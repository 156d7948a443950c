#include <benchmark/benchmark.h>

#include "platform/geometry/primitives.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/pipeline.h"
#include "platform/runtime/runtime.h"

namespace platform {
namespace {

constexpr int kBones = 100;
constexpr float kHeight = 1.7f;

/// A ball of 30,000 triangles, drawn out to the size of a person, on a chain of bones.
Shared<Mesh> MakeFigureMesh() {
    const Shared<Mesh> mesh = MakeSphereMesh(0.5f, 174);
    for (Vec3& position : mesh->positions) {
        const float along = Clamp((position.y + 0.5f) * (kBones - 1), 0, kBones - 1.001f);
        const auto bone = ToInt<uint16_t>(along);
        mesh->boneWeights.push_back({{bone, uint16_t(bone + 1)}, {bone + 1 - along, along - bone}});
        position = (position + kUp / 2) * Vec3{0.55f, kHeight, 0.35f};
    }
    for (int i = 0; i < kBones; ++i) mesh->bindPoses.push_back(Mat4::Translate(kDown * (i * kHeight / kBones)));
    mesh->MarkChanged();
    return mesh;
}

/// A skinned figure that fills the screen's height, a sky, and a soft shadow on the floor.
struct Studio {
    explicit Studio(int qualityLevel) {
        Pipeline::Get().quality = RenderQuality::Preset(qualityLevel);
        Environment::Get().sky = MakeShared<Material>("Kuvo/Sky/Panorama");
        Environment::Get().sky->SetMainTexture(MakeShared<Texture2D>(Image(1024, 512, {150, 170, 200, 255})));

        figure->mesh = MakeFigureMesh();
        figure->materials = {MakeShared<Material>("Kuvo/DollSkin")};
        for (int i = 0; i < kBones; ++i) {
            const Ref<Transform> parent = i > 0 ? figure->bones.back() : figure->GetTransform();
            figure->bones.push_back(SceneObject::Create("bone", parent)->GetTransform());
            figure->bones.back()->SetPosition(kUp * (i * kHeight / kBones));
        }
        const auto floor = SceneObject::Create("floor")->AddComponent<MeshRenderer>();
        floor->mesh = MakePlaneMesh();
        floor->materials = {MakeShared<Material>("Kuvo/ShadowFloor")};

        const auto sun = SceneObject::Create("sun")->AddComponent<Light>();
        sun->type = LightType::Directional;
        sun->shadows = LightShadows::Soft;
        sun->GetTransform().SetEulerAngles({50, -30, 0});
        SceneObject::Create("camera")->AddComponent<Camera>()->GetTransform().SetPosition({0, 1, -2.2f});
    }

    /// Reading the screen waits for the device.
    void ShowFrame() {
        runtime.RunFrame(1.0 / 60);
        benchmark::DoNotOptimize(Gpu::ScreenTarget()->Read());
    }

    Runtime runtime;
    Ref<SkinnedMeshRenderer> figure = SceneObject::Create("figure")->AddComponent<SkinnedMeshRenderer>();
};

// Target: 25 ms at 540 x 960. The argument is the quality level.
void DrawMovingFigure(benchmark::State& state) {
    Studio studio(static_cast<int>(state.range(0)));
    studio.ShowFrame();
    for (auto _ : state) {
        studio.figure->bones[kBones / 2]->Rotate(Quat::Euler(0, 1, 0));
        studio.ShowFrame();
    }
    state.SetLabel("target 25 ms");
}
BENCHMARK(DrawMovingFigure)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// Target: 0.2 ms.
void SkipUnchangedFrame(benchmark::State& state) {
    Studio studio(1);
    studio.ShowFrame();
    for (auto _ : state) studio.runtime.RunFrame(1.0 / 60);
    state.SetLabel("target 0.2 ms");
}
BENCHMARK(SkipUnchangedFrame)->Unit(benchmark::kMillisecond);

// Target: 0.4 s with a warm shader cache. It includes the context only when it is the first to run.
void DrawFirstPicture(benchmark::State& state) {
    for (auto _ : state) Studio(1).ShowFrame();
    state.SetLabel("target 400 ms");
}
BENCHMARK(DrawFirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace platform
