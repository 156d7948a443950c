/*
 * Builds a tree of page layers in memory and times how BlendFinPagePipeline turns it into a
 * finished picture. The picture layers name their textures by path, and the image table given to
 * the context holds the textures under the same paths. One tree and one context serve the whole
 * run, so the loop repeats the blend, the read-back and the end of the frame on unchanged input.
 */
#include <benchmark/benchmark.h>

#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "render/painting/pipeline_context.h"
#include "render/pipelines/blend_pipelines.h"

namespace Kuvo3::Painting {
namespace {

constexpr int kSide = 2048, kLayers = 20;

/// A square page of 20 picture layers in as many modes, in two panels, around a render, made into its final page
/// and read back, as the page is when the user rests.
void FinalPageOf20Layers(benchmark::State& state) {
    Runtime runtime;
    auto table = std::make_shared<ImageTable>();
    pb::KuvoLayer2D root;
    root.add_nodes()->set_visible(true);
    *root.mutable_nodes(0)->mutable_bgcolor() = {};
    root.mutable_nodes(0)->mutable_bgcolor()->set_a(255);
    for (int p = 0; p < 2; ++p) {
        pb::KuvoLayer2D& panel = *root.add_nodes();
        panel.set_visible(true);
        panel.set_opacity(1);
        panel.set_blendmode(p == 0 ? 26 : 0);
        panel.set_shape(pb::KuvoLayer2D::Quad);
        const float low = p * kSide / 2.0f, high = low + kSide / 2.0f;
        // The panel's four corners as x, y pairs, in order around it. For p = 1, low is 1024 and
        // high is 2048, which gives (0, 1024), (2048, 1024), (2048, 2048) and (0, 2048).
        for (const float value : {0.0f, low, float(kSide), low, float(kSide), high, 0.0f, high}) panel.add_mask(value);
        for (int i = 0; i < kLayers / 2; ++i) {
            const int n = p * kLayers / 2 + i;
            const std::string path = fmt::format("layer{}", n);
            Image picture(kSide, kSide, {static_cast<uint8_t>(10 * n), 128, static_cast<uint8_t>(255 - 10 * n), 200});
            (*table)[path] = MakeShared<Texture2D>(std::move(picture));
            pb::KuvoLayer2D& layer = *panel.add_nodes();
            layer.set_visible(true);
            layer.set_path(path);
            layer.set_opacity(0.8f);
            // n runs from 0 to 19 across both panels, so each picture has a mode of its own; the
            // remainder matters only once kLayers passes 26.
            layer.set_blendmode(n % 26);
        }
        if (p == 0) {
            pb::KuvoLayer2D& render = *panel.add_nodes();
            render.set_visible(true);
            render.set_layertype(pb::KuvoLayer2D::Render);
            render.set_opacity(1);
        }
    }
    PipelineContext ctx;
    ctx.Init(kSide, kSide, table, true);
    ctx.activeIndex = 1;
    ctx.rtCamera = RenderTarget::Take({.size = {kSide, kSide / 2}});
    const auto blend = [&] {
        BlendFinPagePipeline().Blend(ctx, root);
        benchmark::DoNotOptimize(ctx.rtDstBlend->Read());
        Gpu::EndFrame();
    };
    // One untimed pass first, so that set-up done on the first blend stays out of the measured
    // ones.
    blend();
    for (auto _ : state) blend();
    state.SetLabel("target: 0.5 s");
}

BENCHMARK(FinalPageOf20Layers)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace Kuvo3::Painting
