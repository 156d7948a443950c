/*
 * Composes a picture of the current page's render and, when a path is set, saves it as a PNG.
 * ShotMainRTAfterPost keeps a context on its stack, which CreateShotcut fills with targets and the
 * camera's render before it blends. The composite comes back as a shared handle and is read before
 * the context lets its targets go. A null composite means there is no picture, but the steps that
 * end the shot still run.
 */
#include "common/tools/utils.h"
#include "core/bus/protocal_tools.h"
#include "platform/graphics/gpu.h"
#include "platform/image/codecs.h"
#include "platform/rendering/camera.h"
#include "render/capture/shotcut.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "render/pipelines/blend_pipelines.h"

namespace Kuvo3 {

void PaintingCom::ShotMainRTAfterPost() {
    Painting::PipelineContext ctx;
    const Shared<RenderTarget> composite = CreateShotcut(ctx, nullptr);
    // Stays true when the path is empty, so UpdateGrid3D is then sent without a file; only a
    // caught failure holds it back.
    bool isWritten = true;
    if (composite && !cp.path().empty()) {
        try {
            SavePng(cp.path(), composite->Read(), platform::Readers::AsUmask);
        } catch (const std::exception& failure) {
            LogError("The picture cannot be written to {}: {}", cp.path(), failure.what());
            Shotcut::AnswerFailure(failure.what());
            isWritten = false;
        }
    }
    ctx.Release();
    if (shotcut) shotcut->isShoting = false;
    if (composite && isWritten) ProtocalTools::SendProtocal(pb::Command::UpdateGrid3D);
    SetFrontImgEnable(IsDepthCut());
}

Shared<RenderTarget> PaintingCom::CreateShotcut(Painting::PipelineContext& context, const Shared<Texture>&) {
    if (!tempPaintingMsg) {
        LogError("There is no page to place the render on");
        return nullptr;
    }
    const pb::Size& size = isNeedResizeTex2D ? tempPaintingMsg->originsize() : tempPaintingMsg->pagesize();
    const int width = ToInt(size.width()), height = ToInt(size.height());
    context.width = width;
    context.height = height;
    context.rtMask = Painting::PipelineContext::CreateRT(width, height);
    context.rtDstBlend = Painting::PipelineContext::CreateRT(width, height);
    context.rtTempBlend = Painting::PipelineContext::CreateRT(width, height);
    const Ref<Camera> camera = World::Com<LayerCom>()->ShownCamera();
    context.rtCamera = camera ? camera->target : nullptr;
    // The camera draws the panel at the size that it is shown at, which may be smaller than the page as it was painted.
    // The free view has the screen's shape instead: it is scaled as a whole to fit the panel, and centred in it.
    Painting::BlendShotcutPipeline pipeline;
    const Rect panel = ProtocalTools::MaskToRect(originNode);
    if (context.rtCamera && panel.width >= 1 && panel.height >= 1) {
        const Vec2 render = ToVec2(context.rtCamera->Size());
        // The smaller ratio keeps the whole render inside the panel: 1920 by 1080 in a panel of
        // 960 by 600 gives 0.5, so 960 by 540 and an inset of 0 and 30.
        const float scale = std::min(panel.width / render.x, panel.height / render.y);
        const Vec2Int fitted{std::clamp(ToInt(render.x * scale), 1, ToInt(panel.width)),
                             std::clamp(ToInt(render.y * scale), 1, ToInt(panel.height))};
        if (context.rtCamera->Size() != fitted) {
            const Shared<RenderTarget> scaled = Painting::PipelineContext::CreateRT(fitted.x, fitted.y);
            Gpu::Blit(context.rtCamera, scaled);
            // Only the context's handle changes; the camera keeps its own target.
            context.rtCamera = scaled;
        }
        pipeline.inset = {std::floor((panel.width - float(fitted.x)) / 2),
                          std::floor((panel.height - float(fitted.y)) / 2)};
    }
    // Blend takes a mutable node, so it gets a copy and originNode stays as it was.
    pb::KuvoLayer2D node = originNode;
    pipeline.Blend(context, node);
    return context.rtTempBlend;
}

}  // namespace Kuvo3
