#include <algorithm>

#include "animation/recording/record_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/tools/utils.h"
#include "core/resources/res_com.h"
#include "platform/graphics/gpu.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/drafts.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "render/painting/painting_com.h"
#include "render/pipelines/blend_pipelines.h"

namespace Kuvo3 {
namespace {

using Painting::PipelineContext;

/// The focus view's render laid into a target of the panel's size, as the focus view places it: scaled by the panel's
/// width, from the panel's lower left corner. A view of other proportions than the panel's reaches past the panel's
/// top, which is left out, or stops below it, which stays clear.
void FitFocusedRender(const Shared<RenderTarget>& render, const Rect& panel, const Shared<RenderTarget>& target) {
    const Vec2Int size = render->Size();
    if (size.x < 1 || size.y < 1 || !(panel.width >= 1 && panel.height >= 1)) return;
    const float scale = panel.width / static_cast<float>(size.x);
    const int rows = std::max(1, ToInt(std::round(panel.height / scale)));
    if (rows == size.y) return Gpu::Blit(render, target);
    const FloatImage picture = render->ReadFloats();
    FloatImage within(size.x, rows, kClear);
    for (int y = 0; y < std::min(rows, size.y); ++y) {
        std::copy_n(picture.pixels.begin() + static_cast<ptrdiff_t>(y) * size.x, size.x,
                    within.pixels.begin() + static_cast<ptrdiff_t>(y) * size.x);
    }
    Gpu::Blit(MakeShared<Texture2D>(std::move(within)), target);
}

/// A pair of view targets of one size, made together.
void MakePair(Shared<RenderTarget>& main, Shared<RenderTarget>& mini, int w, int h, std::string_view mainName,
              std::string_view miniName) {
    if (main && main->Width() == w && main->Height() == h) return;
    main = mini = nullptr;
    const TargetDescription description{
        .size = {w, h}, .format = PixelFormat::Float, .depth = true, .randomWrite = true};
    main = RenderTarget::Take(description, std::string(mainName));
    mini = RenderTarget::Take(description, std::string(miniName));
}

}  // namespace

// ---- View targets

void PaintingCom::CreatePAPRenderTex(int w, int h) {
    MakePair(mainViewRT, miniViewRT, w, h, "MainViewRT", "MiniViewRT");
}

void PaintingCom::ReleasePAPRenderTex() { mainViewRT = miniViewRT = nullptr; }

void PaintingCom::CreateFocusPAPRenderTex(int w, int h) {
    MakePair(mainViewFocusRT, miniViewFocusRT, w, h, "MainViewFocusRT", "MiniViewFocusRT");
    if (mainLayerFocusRT && mainLayerFocusRT->Size() == Vec2Int{w, h}) return;
    mainLayerFocusRT = RenderTarget::Take({.size = {w, h}}, "MainLayerFocusRT");
    miniLayerFocusRT = RenderTarget::Take({.size = {w, h}}, "MiniLayerFocusRT");
}

void PaintingCom::ReleaseFocusPAPRenderTex() {
    mainViewFocusRT = miniViewFocusRT = nullptr;
    mainLayerFocusRT = miniLayerFocusRT = nullptr;
}

Shared<RenderTarget> PaintingCom::LayerTarget(bool isMini) const {
    if (isFocusMode && IsManga() && mainLayerFocusRT) return isMini ? miniLayerFocusRT : mainLayerFocusRT;
    const ResCom& resources = *World::Com<ResCom>();
    return isMini ? resources.miniLayerRT : resources.mainLayerRT;
}

// ---- View mode and mini view

void PaintingCom::SetViewModeRecv(const pb::SetViewMode& request) {
    curViewMode = request.mode();
    const bool isCamera = IsCameraMode();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (layers->layers) layers->SetDisplayLayer(isCamera, isCamera, !isCamera || isStopping || ShowsLiveRender());
    const bool isLive = isCamera && !isStopping && IsDepthCut() && !IsManga();
    TintLiveRender(isLive ? Painting::RenderOpacity(tempPaintingMsg->kuvolayer()) : 1);
    if (IsManga() && isCamera) FocusMode(request.focusmode(), request);
    FitQuadLayers();
    CheckStopBlending();
}

void PaintingCom::CheckStopBlending() { stopBlending = !IsCameraMode() && miniVCameraID < 1; }

void PaintingCom::FocusMode(bool on, const pb::SetViewMode& message) {
    if (!IsManga()) return;
    const Rect focus{message.mixedstartpos().x(), message.mixedstartpos().y(), message.mixedviewsize().width(),
                     message.mixedviewsize().height()};
    const int w = ToInt(focus.width), h = ToInt(focus.height);
    // Without a view to show it in there is no focus: the request is refused whole, and the view stays as it was.
    if (on && (w < 1 || h < 1)) return LogError("Focus mode needs a rectangle, not {} by {}", w, h);
    isFocusMode = on;
    if (isStopping && autoFin) BlendFinalPage();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    const Ref<ResCom> resources = World::Com<ResCom>();
    const bool isCamera = layers->IsViewModeCamera();
    Shared<RenderTarget> mini;
    if (on) {
        CreateFocusPAPRenderTex(w, h);
        resources->CreateMainCameraFocusRT(w, h);
        if (isCamera && layers->layers) layers->SetMainCameraRT(mainViewFocusRT);
        mini = miniViewFocusRT;
    } else {
        if (layers->layers) {
            layers->cameraMain()->target = resources->mainCameraRT;
            if (!layers->CheckDeputyCameraMini(*layers->cameraMini()))
                layers->cameraMini()->target = resources->miniCameraRT;
            if (isCamera) layers->SetMainCameraRT(mainViewRT);
        }
        mini = miniViewRT;
    }
    if (!layers->layers) return;
    if (miniVCameraID > 0) layers->SetMiniCameraRT(mini);
    layers->ResizeMiniView();
}

void PaintingCom::SetMiniViewRecv(const pb::SetMiniView& request) {
    if (request.oper() == pb::SetMiniView::Close) miniVCameraID = -1;
    // An open that names no camera goes on with the one that the view layers kept, as they show it.
    if (request.oper() == pb::SetMiniView::Open) {
        miniVCameraID = request.cameraindex() >= 0 ? request.cameraindex() : World::Com<LayerCom>()->miniCameraIndex;
    }
    // The view layers turn an open mini view to the camera that a Move or a Camera names, so the page follows it: were
    // it to keep the earlier camera, it would lay that camera's picture over the one now shown.
    const bool turned = request.oper() == pb::SetMiniView::Move || request.oper() == pb::SetMiniView::Camera;
    if (turned && miniVCameraID >= 0 && request.cameraindex() >= 0) miniVCameraID = request.cameraindex();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (miniVCameraID > 0 && layers->layers) {
        if (IsManga()) {
            layers->SetMiniCameraRT(isFocusMode ? miniViewFocusRT : miniViewRT);
        } else {
            layers->SetMiniCameraRT(World::Com<ResCom>()->miniCameraRT, RenderArea());
        }
        layers->ResizeMiniView();
    }
    CheckStopBlending();
}

// ---- Every frame

void PaintingCom::BlendPageAfterPost() {
    if (!preLoadTexDone || IsShoting()) return;
    BlendPageMainCamera();
    BlendPageMiniCamera();
}

void PaintingCom::BlendMiniViewAfterPost() {
    // The main view's pass may come before the mini camera's picture, and a view at rest draws neither again: were the
    // mini view blended there alone, it would show the picture before the last change, or none.
    if (!preLoadTexDone || IsShoting() || miniVCameraID == MainCameraNumber()) return;
    BlendPageMiniCamera();
}

void PaintingCom::BlendPageMainCamera() {
    if (isStopping || stopBlending || !IsManga() || !IsCameraMode() || !context) return;
    context->rtCamera = LayerTarget(false);
    context->rtTemp = mainViewFocusRT;
    BlendPageCamera(*context, mainViewRT);
}

void PaintingCom::BlendPageMiniCamera() {
    if (!IsManga() || miniVCameraID <= 0 || !context) return;
    if (miniVCameraID == MainCameraNumber()) {
        if (isFocusMode) {
            if (mainViewFocusRT && miniViewFocusRT) Gpu::Blit(mainViewFocusRT, miniViewFocusRT);
        } else if (mainViewRT && miniViewRT) {
            Gpu::Blit(mainViewRT, miniViewRT);
        }
        return;
    }
    context->rtCamera = LayerTarget(true);
    context->rtTemp = miniViewFocusRT;
    BlendPageCamera(*context, isFocusMode ? miniViewFocusRT : miniViewRT);
}

void PaintingCom::BlendPageCamera(PipelineContext& ctx, const Shared<RenderTarget>& view) {
    if (!bomTex || !topTex || !view || !ctx.rtCamera) return;
    pb::KuvoLayer2D& root = *tempPaintingMsg->mutable_kuvolayer();
    Gpu::Blit(bomTex, ctx.rtDstBlend);
    Gpu::Blit(topTex, ctx.rtSrcBlend);
    if (isFocusMode) {
        if (ctx.rtTemp) Painting::BlendFocusPipeline().Blend(ctx, root);
        // The focus view is drawn in place: the page-sized composite left beside it must not cover it.
        if (view == ctx.rtTemp) return;
    } else {
        Gpu::Blit(bomTex, ctx.rtTempBlend);
        Painting::BlendDynamicPipeline().Blend(ctx, root);
    }
    Gpu::Blit(ctx.rtDstBlend, view);
}

// ---- Input stop and reset

void PaintingCom::InputStop() {
    if (!preLoadTexDone || !World::Com<LayerCom>()->IsViewModeCamera() || !autoFin) return;
    // The timeline plays, and a recording poses it frame by frame, without input: the view goes on showing it live,
    // and rests once input after it has stopped. A final page would draw a recorded frame with its layers alone.
    if (TimeLineCom::isPlaying() || World::Com<RecordCom>()->isRecording) return;
    StopLive();
}

void PaintingCom::ForceStop() {
    if (!preLoadTexDone || !World::Com<LayerCom>()->IsViewModeCamera()) return;
    StopLive();
}

void PaintingCom::StopLive() {
    // An illustration that hides its render shows nothing live until its final page is there.
    World::Com<LayerCom>()->SetDisplayLayer(false, false, ShowsLiveRender());
    BlendFinalPage();
    isStopping = true;
}

void PaintingCom::InputReset() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (isBlendingFin || !preLoadTexDone || !layers->IsViewModeCamera()) return;
    layers->SetDisplayLayer(!IsManga(), !IsManga(), ShowsLiveRender());
    if (!IsManga()) {
        layers->SetMainCameraRT(World::Com<ResCom>()->mainLayerRT, RenderArea());
        TintLiveRender(Painting::RenderOpacity(tempPaintingMsg->kuvolayer()));
    }
    isStopping = false;
}

// ---- The final page

void PaintingCom::BlendFinalPage() {
    if (isBlendingFin) return;
    finishing_ = StartRoutine(FinalPageRoutine());
}

Routine PaintingCom::FinalPageRoutine() {
    // Whatever ends the routine, a scene load included, the flags go down and the camera sees all it saw before.
    // Only the layers that the final page changed go back: a capture may hide or show its own meanwhile.
    struct Restore {
        PaintingCom& painting;
        Ref<Camera> camera;
        LayerMask mask = kAllLayers, applied = kAllLayers;
        ~Restore() {
            painting.isFinPageBlending = painting.isBlendingFin = false;
            if (camera) camera->cullingMask = (camera->cullingMask & ~(applied & ~mask)) | (mask & ~applied);
        }
    };
    isBlendingFin = isFinPageBlending = true;
    // The page is composed from the camera's pictures of these frames, and then stands: they are drawn in full, even
    // when the view still moves or the new culling mask alone changes the picture.
    const HeldDrafts inFull;
    Restore restore{*this, World::Com<LayerCom>()->mainCamera()};
    if (restore.camera) {
        restore.mask = restore.camera->cullingMask;
        restore.applied = static_cast<LayerMask>(blendDisplayMask);
        restore.camera->cullingMask = restore.applied;
    }
    co_await EndOfFrame();
    co_await EndOfFrame();
    Log("完整合图...");
    BlendCorrectFinPage();
}

void PaintingCom::BlendCorrectFinPage() {
    tex2dFin = nullptr;
    if (!context || !context->rtDstBlend || !tempPaintingMsg) return LogError("There is no page to finish");
    PipelineContext& ctx = *context;
    ctx.activeIndex = activeIndex;
    const Shared<RenderTarget> render = LayerTarget(false);
    ctx.rtCamera = render;
    pb::KuvoLayer2D& root = *tempPaintingMsg->mutable_kuvolayer();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (IsManga() && isFocusMode) {
        // The render goes over the page's own layers, not over what the last live frame left behind.
        ctx.rtTemp = mainViewFocusRT;
        if (ctx.rtTemp && bomTex && topTex) {
            Gpu::Blit(bomTex, ctx.rtDstBlend);
            Gpu::Blit(topTex, ctx.rtSrcBlend);
            Painting::BlendFinPageFocusPipeline().Blend(ctx, root);
        }
        // The whole page lays the render at the panel's size, as the focus view shows it in the panel.
        const Shared<RenderTarget>& panel = World::Com<ResCom>()->mainLayerRT;
        if (render && panel && render != panel) {
            FitFocusedRender(render, curGridRect, panel);
            ctx.rtCamera = panel;
        }
    }
    // A comic page's whole final page is made in focus mode too: the view shows its panel, a capture the page.
    Painting::BlendFinPagePipeline().Blend(ctx, root);
    if (IsManga()) {
        // The view shows its target as it is, so the painted values are made linear on the way.
        Painting::PipelineBase().GamaReverseRT(ctx);
        if (mainViewRT) Gpu::Blit(ctx.rtTempBlend, mainViewRT);
        return;
    }
    tex2dFin = Utils::CreateTex2DWithRT(*ctx.rtDstBlend, true);
    isFinOfOpenPage = true;
    if (layers->layers) {
        layers->SetMainCameraRT(tex2dFin);
        layers->layers->curView->mainCameraLayer->GetObject().SetActive(true);
        TintLiveRender(1);
    }
}

}  // namespace Kuvo3
