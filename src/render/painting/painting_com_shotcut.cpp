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
    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    context.rtCamera = camera ? camera->target : nullptr;
    // The camera draws the panel at the size that it is shown at, which may be smaller than the page as it was painted.
    const Rect panel = ProtocalTools::MaskToRect(originNode);
    const Vec2Int panelSize{ToInt(panel.width), ToInt(panel.height)};
    if (context.rtCamera && context.rtCamera->Size() != panelSize && panelSize.x > 0 && panelSize.y > 0) {
        const Shared<RenderTarget> scaled = Painting::PipelineContext::CreateRT(panelSize.x, panelSize.y);
        Gpu::Blit(context.rtCamera, scaled);
        context.rtCamera = scaled;
    }
    pb::KuvoLayer2D node = originNode;
    Painting::BlendShotcutPipeline().Blend(context, node);
    return context.rtTempBlend;
}

}  // namespace Kuvo3
