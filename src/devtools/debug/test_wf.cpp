#include "devtools/debug/test_wf.h"

#include "common/tools/utils.h"
#include "core/world/world.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "render/pipelines/pipeline_base.h"

namespace Kuvo3::Test {

void TestWF::OnStart() {
    // A copy of the shared material, since each capture sets its own size on it.
    const Shared<Material> shared = Resources::Load<Material>("Shader/Painting/kuvo3_Painting_DepthCut");
    if (!shared) throw Error("There is no depth-cut material");
    material = MakeShared<Material>(*shared);
}

void TestWF::Update() {
    if (KuvoLab::Kuvo3TestCom::DebugKeyPressed(Key::A)) StartRoutine(Capture());
}

namespace {

// The camera that renders the view: the free view's own in the free view, where the page's camera is switched off.
Ref<Camera> ViewCamera() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    return layers && layers->layers ? layers->mainCamera() : Camera::Main();
}

}  // namespace

Routine TestWF::Capture() {
    const Ref<Camera> camera = ViewCamera();
    if (!camera) throw Error("There is no main camera to capture");
    if (!mainRT || mainRT->Size() != Vec2Int{width, height}) {
        const TargetDescription description{.size = {width, height}, .depth = true};
        mainRT = RenderTarget::Take(description, "TestWF main");
        outputRT = RenderTarget::Take(description, "TestWF output");
    }
    if (material) {
        material->SetFloat("_Width", static_cast<float>(width));
        material->SetFloat("_Height", static_cast<float>(height));
    }
    // The view draws into a target of its own, which it has back afterwards.
    const Shared<RenderTarget> shown = camera->target;
    camera->target = mainRT;
    co_await EndOfFrame();
    if (isDepthCut && material) {
        Gpu::Blit(mainRT, outputRT, *material, 2);
    } else {
        Gpu::Blit(mainRT, outputRT);
    }
    co_await EndOfFrame();
    if (camera) camera->target = shown;
    tex2d = Utils::CreateTex2DWithRtByHDR(outputRT);
    if (image) image->texture = tex2d;
    // Shown only: an empty path writes no file.
    Utils::TexOutput(tex2d, name, {});
}

}  // namespace Kuvo3::Test
