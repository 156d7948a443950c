/*
 * Makes, reuses and drops the blend targets of a context and looks up layer pictures by path. Init
 * has to set the size before it calls CreateRT, which reads width and height. A copy shares the
 * picture table with its source but makes its own targets.
 */
#include "render/painting/pipeline_context.h"

namespace Kuvo3::Painting {

void PipelineContext::Init(int w, int h, std::shared_ptr<ImageTable> data, bool init) {
    width = w;
    height = h;
    CreateRT();
    // A null table becomes an empty one, so GetTex can search it without a check.
    tmpData = data ? std::move(data) : std::make_shared<ImageTable>();
    isInit = init;
}

void PipelineContext::CreateRT() {
    Log("CreateRT W:{} H: {}", width, height);
    // This method makes the four targets together, so the size of one answers for all.
    if (rtTempBlend && rtTempBlend->Width() == width && rtTempBlend->Height() == height) return;
    ReleaseRT();
    const auto make = [this](std::string_view suffix) {
        return RenderTarget::Take(
            {.size = {width, height}, .format = PixelFormat::Float, .depth = true, .randomWrite = true},
            fmt::format("PipelineContext{}", suffix));
    };
    rtTempBlend = make("_TempBlend");
    rtDstBlend = make("_Dst");
    rtSrcBlend = make("_Src");
    rtMask = make("_Mask");
}

Shared<RenderTarget> PipelineContext::CreateRT(int w, int h) {
    return RenderTarget::Take({.size = {w, h}, .format = PixelFormat::Float, .depth = true, .randomWrite = true});
}

void PipelineContext::ReleaseRT() { rtTempBlend = rtSrcBlend = rtDstBlend = rtMask = nullptr; }

std::unique_ptr<PipelineContext> PipelineContext::Copy() const {
    auto copy = std::make_unique<PipelineContext>();
    copy->Init(width, height, tmpData, false);
    return copy;
}

Shared<Texture2D> PipelineContext::GetTex(const std::string& path) const {
    if (path.empty()) return nullptr;
    const auto found = tmpData->find(path);
    if (found != tmpData->end()) return found->second;
    LogError("合图所需图片找不到或没有加载 : {}", path);
    return nullptr;
}

}  // namespace Kuvo3::Painting
