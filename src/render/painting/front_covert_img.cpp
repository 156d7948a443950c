/*
 * Routes a camera's finished picture, once post-processing is over, to whoever waits for it: a PNG
 * shot, the page's layer target, a depth copy, a running capture or the page blend. `Fingerprint`
 * condenses the requests and page state behind that choice into one number, and `Render` reads the
 * same painting service and its capture component afresh for each camera. The copy into the layer
 * target has to precede the blend calls, which lay the page from it.
 */
#include "render/painting/front_covert_img.h"

#include "core/resources/res_com.h"
#include "platform/assets/resources.h"
#include "platform/base/hasher.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/shader.h"
#include "platform/post/volume.h"
#include "render/capture/shotcut.h"
#include "render/layers/layer_com.h"
#include "render/painting/graphics_utility.h"
#include "render/painting/painting_com.h"

namespace Kuvo3::Rendering {
namespace {

constexpr std::string_view kDepthCut = "Shader/Painting/kuvo3_Painting_DepthCut";
constexpr std::string_view kDepthOutput = "Shader/Painting/kuvo3_Painting_DepthOutput";
constexpr std::string_view kDepthCutShader = "kuvo3/Painting/DepthCut";

// The values are passed to `BlitSRT` as pass indices, so they must follow the order of the
// shader's passes.
enum DepthCutPass { kForPage = 0, kForFile = 1 };

}  // namespace

void RegisterPaintingResources() {
    Resources::Register<Material>(kDepthCut, [] { return MakeShared<Material>(kDepthCutShader); });
    Resources::Register<Material>(kDepthOutput, [] { return MakeShared<Material>("kuvo3/Painting/DepthOutput"); });
}

FrontCovertImgRenderFeature::FrontCovertImgRenderFeature()
    : material(Resources::Load<Material>(kDepthCut)), matDepth(Resources::Load<Material>(kDepthOutput)) {
    if (!Shader::Find(kDepthCutShader)) LogError("Shader not found.");
}

// The camera is ignored, so the value is the same for every camera; it is 0 without a painting
// service or while the switch is off. State that newly affects `Render` belongs in the hash too.
uint64_t FrontCovertImgRenderFeature::Fingerprint(const Camera&) {
    // A request of the painting service or of a capture is served by the next picture, so it must be drawn.
    const PaintingCom* painting = World::Com<PaintingCom>().Get();
    if (!painting || !VolumeStack::Switch<FrontCovertImg>().hasFrontCovert.Get()) return 0;
    const Shotcut* shot = painting->shotcut.Get();
    const bool flags[] = {painting->IsShotTo2D,           painting->isFinPageBlending, painting->preLoadTexDone,
                          shot && shot->isNeedShotCutPng, shot && shot->isShoting,     shot && shot->isDepthCopy,
                          painting->isStopping,           painting->stopBlending,      painting->isFocusMode};
    // So are the views of a comic page, which are blended again whenever what they show changes.
    const int views[] = {painting->miniVCameraID, painting->MainCameraNumber(), painting->curViewMode};
    // Only the address is hashed: a new texture object changes the value, new pixels in the same
    // one do not.
    const void* page = painting->bomTex.get();
    return Hasher().AddBytes(flags, sizeof flags).AddBytes(views, sizeof views).Add(page).Value();
}

void FrontCovertImgRenderFeature::Render(RenderStage stage, CameraFrame& frame) {
    if (stage != RenderStage::AfterPostProcess || !VolumeStack::Switch<FrontCovertImg>().hasFrontCovert.Get()) return;
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!painting || !layers || !layers->layers) return;
    const Camera& camera = frame.camera;
    const bool isBlended = layers->CheckDepthCutNeededCamera(camera);
    // The camera whose picture the view shows, which the modes that only move the view keep from the view before.
    const bool isMain = &camera == layers->ShownCamera().Get();
    const bool isMini = &camera == layers->cameraMini().Get();
    if (!isMain && !(isMini && isBlended)) return;
    const Ref<ResCom> resources = World::Com<ResCom>();
    const Shared<Texture> picture = frame.color;
    Properties depth;
    depth.SetTexture(ShaderIDs::kDepthTex, frame.depth);

    Shotcut* shot = painting->shotcut.Get();
    if (isMain && shot && shot->isNeedShotCutPng) {
        GraphicsUtility::BlitSRT(picture, shot->GetShotCutRT(), *material, kForFile);
        // Lowering the flag makes the request good for one picture; otherwise each later frame
        // would be spent on it and never reach the page.
        shot->isNeedShotCutPng = false;
        return;
    }
    if (isBlended) {
        // The member is shared by both cameras and keeps its old target when this block is
        // skipped, which is why the page blend below tests `isBlended` as well as `blendRT`.
        blendRT = painting->LayerTarget(isMini);
        if (blendRT) {
            if (painting->IsShotTo2D || painting->isFinPageBlending) {
                GraphicsUtility::BlitSRT(picture, blendRT, *material, kForPage, &depth);
            } else {
                Gpu::Blit(picture, blendRT);
            }
        }
    }
    // The mini camera stops here, so depth copies and captures are taken from the shown camera
    // alone.
    if (isMini) {
        if (blendRT) painting->BlendMiniViewAfterPost();
        return;
    }
    if (painting->IsDepthCopy()) {
        if (const Shared<RenderTarget> depthCopy = resources->GetDepthCopyRT()) {
            GraphicsUtility::BlitSRT(picture, depthCopy, *matDepth, 0, &depth);
        }
    }
    // Until the page's pictures are loaded, captures and blends wait, though the copies above have
    // already been made.
    if (!painting->preLoadTexDone) return;
    // A running capture takes the place of the page blend for this frame, and does not need
    // `isBlended`.
    if (painting->IsShoting()) {
        painting->ShotMainRTAfterPost();
    } else if (isBlended && blendRT) {
        painting->BlendPageAfterPost();
    }
}

}  // namespace Kuvo3::Rendering
