#include "render/pipelines/blend_pipelines.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/tools/utils.h"
#include "core/bus/protocal_tools.h"
#include "platform/graphics/gpu.h"
#include "render/painting/pipeline_context.h"

namespace Kuvo3::Painting {
namespace {

constexpr std::array<float, 4> kClear{0, 0, 0, 0}, kWhite{1, 1, 1, 1};

std::array<float, 4> ColorOf(const pb::KuvoLayer2D& node) { return ProtocalTools::Color256ToFloat01(node.bgcolor()); }

std::string ColorText(const pb::Color256& c) { return fmt::format("({}, {}, {}, {})", c.r(), c.g(), c.b(), c.a()); }

bool IsColorLayer(const pb::KuvoLayer2D& node) { return node.path().empty() && node.has_bgcolor(); }

/// Whether a node is cut to an outline of its own. Without a shape its points are no outline: a placed picture may give
/// its position alone.
bool HasOutline(const pb::KuvoLayer2D& node) { return node.mask_size() > 0 && node.shape() != pb::KuvoLayer2D::None; }

/// The top-level child that holds the render; empty, with an error in the log, when the page has no such child.
pb::KuvoLayer2D* ActivePanel(const PipelineContext& ctx, pb::KuvoLayer2D& root) {
    if (ctx.activeIndex >= 0 && ctx.activeIndex < root.nodes_size()) return root.mutable_nodes(ctx.activeIndex);
    LogError("The page has no panel {} to hold the render", ctx.activeIndex);
    return nullptr;
}

/// Where a picture placed by position starts; empty, with an error in the log, without a position.
std::optional<Vec2> PlacedAt(const pb::KuvoLayer2D& node) {
    if (node.mask_size() >= 2) return Vec2{node.mask(0), node.mask(1)};
    LogError("The placed picture \"{}\" has no position", node.path());
    return std::nullopt;
}

/// One layer that is no group, in `blendMode`: its colour, or its picture on the page or at its own position. The
/// render's own layer and a layer whose picture is missing add nothing.
void BlendLeaf(PipelineBase& pipeline, PipelineContext& ctx, const pb::KuvoLayer2D& nd, int blendMode) {
    if (IsColorLayer(nd)) return pipeline.BlendColorMask(ctx, nd);
    const Shared<Texture2D> image = ctx.GetTex(nd.path());
    if (!image || nd.layertype() == pb::KuvoLayer2D::Render) return;
    Log("渲染图片 : {} ==> ", nd.path());
    if (nd.layertype() == pb::KuvoLayer2D::QuadStable) {
        if (const auto at = PlacedAt(nd)) pipeline.BlendTexOnTexByPos(ctx, blendMode, nd.opacity(), image, *at, 1);
        return;
    }
    pipeline.BlendTexture(ctx, image, blendMode, nd.opacity(), 1);
}

/// The first `Render` node at or below `node`, and whether it is shown.
std::optional<std::pair<const pb::KuvoLayer2D*, bool>> RenderFrom(const pb::KuvoLayer2D& node, bool shown) {
    shown = shown && node.visible();
    if (node.layertype() == pb::KuvoLayer2D::Render) return std::pair{&node, shown};
    for (const pb::KuvoLayer2D& child : node.nodes()) {
        if (const auto found = RenderFrom(child, shown)) return found;
    }
    return std::nullopt;
}

/// The same below a root, whose own flag does not count.
std::optional<std::pair<const pb::KuvoLayer2D*, bool>> RenderBelow(const pb::KuvoLayer2D& root) {
    if (root.layertype() == pb::KuvoLayer2D::Render) return std::pair{&root, true};
    for (const pb::KuvoLayer2D& child : root.nodes()) {
        if (const auto found = RenderFrom(child, true)) return found;
    }
    return std::nullopt;
}

/// The visible leaves of the render's panel on either side of the render, which parts them where it lies in the tree,
/// shown or not: a hidden render leaves the page as it is painted, and nothing of it goes from below to above. A group
/// made apart that does not hold the render lies whole on one side, and is listed in place of its leaves.
struct PanelLeaves {
    std::vector<pb::KuvoLayer2D*> below, above;
    bool isRenderMet = false;
};

void PartAtRender(pb::KuvoLayer2D& node, bool shown, PanelLeaves& leaves) {
    shown = shown && node.visible();
    if (!leaves.isRenderMet && node.layertype() == pb::KuvoLayer2D::Render) {
        leaves.isRenderMet = true;
        return;
    }
    const bool isApart = node.blendmode() != PipelineBase::kPassThrough && !RenderFrom(node, true);
    if (node.nodes_size() > 0 && !isApart) {
        for (pb::KuvoLayer2D& child : *node.mutable_nodes()) PartAtRender(child, shown, leaves);
        return;
    }
    if (shown) (leaves.isRenderMet ? leaves.above : leaves.below).push_back(&node);
}

/// The leaves of a panel below and above its render; none at all for a panel without one.
PanelLeaves PartAtRender(pb::KuvoLayer2D& panel) {
    PanelLeaves leaves;
    PartAtRender(panel, true, leaves);
    if (!leaves.isRenderMet) leaves.below.clear();
    return leaves;
}

/// The render's opacity in the live view of its panel, as on the finished page.
float LiveRenderOpacity(const pb::KuvoLayer2D& panel) { return panel.visible() ? RenderOpacity(panel) : 0; }

/// The mode in which the render is laid in its panel, that of its own layer.
int RenderMode(const pb::KuvoLayer2D& panel) {
    const auto render = RenderBelow(panel);
    return render ? render->first->blendmode() : 0;
}

bool HoldsRender(PipelineBase& pipeline, pb::KuvoLayer2D& node) {
    return std::ranges::any_of(pipeline.ListKuvoLayer2D(node), [](const pb::KuvoLayer2D* leaf) {
        return leaf->layertype() == pb::KuvoLayer2D::Render;
    });
}

/// Lays each layer of a group within its own outline, as the finished page does, so that the page under and over a
/// live render is the page that it becomes; a layer without an outline keeps its group's.
void LeafOutline(PipelineBase& pipeline, PipelineContext& ctx, const pb::KuvoLayer2D& leaf,
                 const pb::KuvoLayer2D& group) {
    const pb::KuvoLayer2D& outline = HasOutline(leaf) ? leaf : group;
    HasOutline(outline) ? pipeline.CreateMask(ctx, outline) : pipeline.CreateDefaultMask(ctx);
}

/// A group made apart and laid in `blendMode`; one without an outline keeps to its panel's, as a layer without one
/// does.
void LayApart(PipelineContext& ctx, pb::KuvoLayer2D& group, const pb::KuvoLayer2D& panel, int blendMode) {
    if (HasOutline(group) || !HasOutline(panel)) {
        return BlendFinPagePipeline().BlendApart(ctx, group, blendMode);
    }
    pb::KuvoLayer2D within = group;
    within.set_shape(panel.shape());
    *within.mutable_mask() = panel.mask();
    BlendFinPagePipeline().BlendApart(ctx, within, blendMode);
}

/// Display-encoded values read back as a picture, which shaders then see linear, like any layer's.
Shared<Texture2D> ReadBack(const RenderTarget& target, Vec2Int size) {
    const Image whole = target.Read();
    if (size == Vec2Int{whole.width, whole.height}) return MakeShared<Texture2D>(whole);
    Image part(std::min(size.x, whole.width), std::min(size.y, whole.height));
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) part.At(x, y) = whole.At(x, y);
    }
    return MakeShared<Texture2D>(std::move(part));
}

}  // namespace

bool IsRenderShown(const pb::KuvoLayer2D& root) {
    const auto render = RenderBelow(root);
    return !render || render->second;
}

float RenderOpacity(const pb::KuvoLayer2D& root) {
    const auto render = RenderBelow(root);
    if (!render) return 1;
    return render->second ? std::clamp(render->first->opacity(), 0.0f, 1.0f) : 0;
}

// ---- The layers below the render

void BlendBomPipeline::BlendPart(PipelineContext& ctx, pb::KuvoLayer2D& part, const pb::KuvoLayer2D& panel) {
    if (part.nodes_size() > 0) return LayApart(ctx, part, panel, part.blendmode());
    LeafOutline(*this, ctx, part, panel);
    BlendLayer(ctx, part);
}

void BlendBomPipeline::BlendLayer(PipelineContext& ctx, const pb::KuvoLayer2D& nd) {
    // Each picture in its own mode, a placed one too, as the finished page lays it.
    BlendLeaf(*this, ctx, nd, nd.blendmode());
}

void BlendBomPipeline::BlendGroup(PipelineContext& ctx, pb::KuvoLayer2D& node) {
    if (node.blendmode() != kPassThrough && !HoldsRender(*this, node)) {
        // A group that is not passed through is made apart, as on the finished page, so that its layers' modes act
        // on each other and not on the page beneath.
        BlendFinPagePipeline().BlendKuvoLayers(ctx, node);
        return;
    }
    BlendThrough(ctx, node, node);
}

void BlendBomPipeline::BlendThrough(PipelineContext& ctx, pb::KuvoLayer2D& group, const pb::KuvoLayer2D& panel) {
    for (pb::KuvoLayer2D& child : *group.mutable_nodes()) {
        if (!child.visible()) continue;
        const bool isThrough = child.blendmode() == kPassThrough || RenderFrom(child, true);
        child.nodes_size() > 0 && isThrough ? BlendThrough(ctx, child, panel) : BlendPart(ctx, child, panel);
    }
}

void BlendBomPipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    for (int index = 0; index < root.nodes_size() && index <= std::max(ctx.activeIndex, 0); ++index) {
        pb::KuvoLayer2D& node = *root.mutable_nodes(index);
        if (!node.visible()) {
            // Without a background the page starts clear rather than from an earlier composite.
            if (index == 0) FillTexture(ctx, kClear);
            continue;
        }
        if (index > 0 && index == ctx.activeIndex) {
            // The render's own panel gives the layers that lie under the render, as they lie on the finished page.
            for (pb::KuvoLayer2D* part : PartAtRender(node).below) BlendPart(ctx, *part, node);
            break;
        }
        if (index == 0) {
            CreateDefaultMask(ctx);
            if (node.path().empty()) {
                FillTexture(ctx, ColorOf(node));
            } else {
                FillTexture(ctx, kWhite);
                if (const Shared<Texture2D> image = ctx.GetTex(node.path())) BlendTexture(ctx, image, 0, 1, 1);
            }
            continue;
        }
        if (node.nodes_size() > 0) BlendGroup(ctx, node);
        CreateDefaultMask(ctx);
        BlendLayer(ctx, node);
    }
    if (withLaterPanels) BlendLaterPanels(ctx, root);
}

void BlendBomPipeline::BlendLaterPanels(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    if (ctx.activeIndex <= 0 || ctx.activeIndex >= root.nodes_size() - 1) return;
    // What lies under the render's panel is kept aside and laid back inside it once the later panels are in.
    Shared<RenderTarget> under = PipelineContext::CreateRT(ctx.width, ctx.height);
    Gpu::Blit(ctx.rtDstBlend, under);
    for (int index = ctx.activeIndex + 1; index < root.nodes_size(); ++index) {
        pb::KuvoLayer2D& node = *root.mutable_nodes(index);
        if (!node.visible()) continue;
        if (node.nodes_size() > 0) BlendGroup(ctx, node);
        CreateDefaultMask(ctx);
        BlendLayer(ctx, node);
    }
    CreateMask(ctx, root.nodes(ctx.activeIndex));
    BlendTexture(ctx, under, 0, 1, 1);
    PipelineContext::ReleaseRT(under);
}

void BlendGamaReversePipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D&) {
    GamaReverseRT(ctx);
    ctx.SwitchRT();
}

// ---- The layers above it

void BlendTopPipeline::BlendLayer(PipelineContext& ctx, const pb::KuvoLayer2D& nd) {
    // Above the render every picture is laid on normally, whatever mode it names.
    BlendLeaf(*this, ctx, nd, 0);
}

void BlendTopPipeline::BlendAbove(PipelineContext& ctx, pb::KuvoLayer2D& node, const pb::KuvoLayer2D& panel) {
    if (!node.visible()) return;
    if (node.nodes_size() == 0) {
        LeafOutline(*this, ctx, node, panel);
        return BlendLayer(ctx, node);
    }
    // A group made apart is one picture at the group's opacity, as on the finished page; laid normally, like the rest.
    if (node.blendmode() != kPassThrough) return LayApart(ctx, node, panel, 0);
    for (pb::KuvoLayer2D& child : *node.mutable_nodes()) BlendAbove(ctx, child, panel);
}

void BlendTopPipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    FillTexture(ctx, kClear);
    CreateDefaultMask(ctx);
    for (int index = std::max(ctx.activeIndex, 0); index < root.nodes_size(); ++index) {
        pb::KuvoLayer2D& node = *root.mutable_nodes(index);
        if (!node.visible()) continue;
        if (index != ctx.activeIndex && node.nodes_size() == 0) {
            // A layer of its own at the top of the tree covers the page whatever its outline, as on the finished page.
            CreateDefaultMask(ctx);
            BlendLayer(ctx, node);
            continue;
        }
        if (index != ctx.activeIndex) {
            BlendAbove(ctx, node, node);
            continue;
        }
        for (pb::KuvoLayer2D* part : PartAtRender(node).above) BlendAbove(ctx, *part, node);
    }
    if (ctx.activeIndex >= 0 && ctx.activeIndex < root.nodes_size()) {
        CreateMask(ctx, root.nodes(ctx.activeIndex));
        CutByMask(ctx);
    }
}

// ---- The live view

void BlendDynamicPipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    const pb::KuvoLayer2D* nd = ActivePanel(ctx, root);
    if (!nd) return;
    CreateMask(ctx, *nd);
    BlendCameraRTWithTop(ctx, RenderMode(*nd), LiveRenderOpacity(*nd), ProtocalTools::MaskToRect(*nd));
}

void BlendFocusPipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    const pb::KuvoLayer2D* nd = ActivePanel(ctx, root);
    if (!nd || !ctx.rtCamera) return;
    const Rect rect = ProtocalTools::MaskToRect(*nd);
    CreateMask(ctx, *nd);
    BlendCameraRTWithTopFocus(ctx, RenderMode(*nd), LiveRenderOpacity(*nd), rect, rect.width / ctx.rtCamera->Width());
}

// ---- The finished page

void BlendFinPagePipeline::OwnMask(PipelineContext& ctx, const pb::KuvoLayer2D& node) {
    HasOutline(node) ? CreateMask(ctx, node) : CreateDefaultMask(ctx);
}

void BlendFinPagePipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    if (ctx.activeIndex >= 0 && ctx.activeIndex < root.nodes_size()) activeNode = root.nodes(ctx.activeIndex);
    for (int index = 0; index < root.nodes_size(); ++index) {
        pb::KuvoLayer2D& node = *root.mutable_nodes(index);
        if (!node.visible()) {
            Utils::EasyLogV1(fmt::format("*************不显示层{} : {}", index, node.path()));
            if (index == 0) FillTexture(ctx, kClear);
            continue;
        }
        if (index == 0) {
            CreateDefaultMask(ctx);
            if (node.path().empty()) {
                Utils::EasyLogV1(fmt::format("*************混合背景层 : {}", ColorText(node.bgcolor())));
                FillTexture(ctx, ColorOf(node));
            } else {
                Utils::EasyLogV1(fmt::format("*************混合背景层 : {}", node.path()));
                FillTexture(ctx, kWhite);
                if (const Shared<Texture2D> image = ctx.GetTex(node.path())) BlendTexture(ctx, image, 0, 1, 1);
            }
            continue;
        }
        Utils::EasyLogV1(fmt::format("*************漫画格子{} : {} | {}", index,
                                     pb::KuvoLayer2D::LayerType_Name(node.layertype()), node.path()));
        OwnMask(ctx, node);
        if (node.nodes_size() > 0) {
            // What the panel holds stays inside it, as in the live view, passed through or made apart.
            panel_ = &node;
            BlendKuvoLayers(ctx, node);
            panel_ = nullptr;
        }
        CreateDefaultMask(ctx);
        BlendKuvoLayerEx(ctx, node);
    }
}

void BlendFinPagePipeline::BlendKuvoLayers(PipelineContext& ctx, pb::KuvoLayer2D& node) {
    if (!node.visible()) return;
    if (node.nodes_size() == 0) {
        Log("******漫画格图层: {} ==> ", node.path());
        OwnMask(ctx, !HasOutline(node) && panel_ ? *panel_ : node);
        BlendKuvoLayerEx(ctx, node);
        ctx.isInit = true;
        return;
    }
    if (node.blendmode() == kPassThrough) {
        Utils::EasyLogV1(fmt::format("*************漫画格组: 穿透 : {}", node.nodes_size()));
        for (pb::KuvoLayer2D& child : *node.mutable_nodes()) BlendKuvoLayers(ctx, child);
        return;
    }
    Utils::EasyLogV1(fmt::format("*************漫画格组: 正常 : {}", node.nodes_size()));
    BlendApart(ctx, node, node.blendmode());
}

void BlendFinPagePipeline::BlendApart(PipelineContext& ctx, pb::KuvoLayer2D& group, int blendMode) {
    // The group is made on a page of its own, which starts clear and sees the render as the page does.
    const std::unique_ptr<PipelineContext> sub = ctx.Copy();
    sub->rtCamera = ctx.rtCamera;
    FillTexture(*sub, kClear);
    for (pb::KuvoLayer2D& child : *group.mutable_nodes()) BlendKuvoLayers(*sub, child);
    OwnMask(ctx, group);
    BlendTexture(ctx, sub->rtDstBlend, blendMode, group.opacity(), 1);
    sub->Release();
}

void BlendFinPagePipeline::BlendKuvoLayerEx(PipelineContext& ctx, const pb::KuvoLayer2D& nd) {
    if (IsColorLayer(nd)) {
        Log("渲染格子背景 : {}", ColorText(nd.bgcolor()));
        return BlendColorMask(ctx, nd);
    }
    const bool isRender = nd.layertype() == pb::KuvoLayer2D::Render;
    const Shared<Texture2D> image = isRender ? nullptr : ctx.GetTex(nd.path());
    if (!image && !isRender) {
        Log("{} ==> NULL", nd.path());
        return;
    }
    if (isRender) {
        // A render leaf without an outline of its own fills its panel.
        rect = ProtocalTools::MaskToRect(nd.mask_size() >= 2 ? nd : activeNode);
        return BlendCameraRT(ctx, nd.blendmode(), nd.opacity(), rect);
    }
    // The first picture of a group made apart is laid like the others: on its clear start it keeps its own opacity
    // and outline, as the artist sees it in the group, and its mode has nothing beneath it to act on.
    DoBlendKuvoLayer(ctx, nd, image);
}

void BlendFinPagePipeline::DoBlendKuvoLayer(PipelineContext& ctx, const pb::KuvoLayer2D& root,
                                            const Shared<Texture>& src) {
    if (root.layertype() == pb::KuvoLayer2D::QuadStable) {
        if (const auto at = PlacedAt(root)) BlendTexOnTexByPos(ctx, root.blendmode(), root.opacity(), src, *at, 1);
        return;
    }
    BlendTexture(ctx, src, root.blendmode(), root.opacity(), 1);
}

void BlendFinPageFocusPipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) {
    const pb::KuvoLayer2D* panel = ActivePanel(ctx, root);
    if (!panel || !ctx.rtCamera) return;
    activeNode = *panel;
    rect = ProtocalTools::MaskToRect(activeNode);
    focusScale = rect.width / ctx.rtCamera->Width();
    CreateMask(ctx, activeNode);
    // The render in the mode and at the opacity of its own layer, as in the live view and on the whole finished page.
    BlendCameraFocusRT(ctx, RenderMode(activeNode), LiveRenderOpacity(activeNode), rect, focusScale);
    // The layers above the render lie over it as they do in the live view; they are cut to the panel already.
    CreateDefaultMask(ctx);
    BlendTextureTopFocus(ctx, ctx.rtSrcBlend, 0, 1, rect, focusScale);
}

void BlendFinPageFocusPipeline::DoBlendKuvoLayer(PipelineContext& ctx, const pb::KuvoLayer2D& root,
                                                 const Shared<Texture>& src) {
    if (root.layertype() == pb::KuvoLayer2D::QuadStable) return;
    BlendTextureTopFocus(ctx, src, root.blendmode(), root.opacity(), rect, focusScale);
}

// ---- Single jobs

void BlendFlipPipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D&) {
    if (!ctx.isFlipX && !ctx.isFlipY) return;
    ImageTable mirrored;
    for (const auto& [path, image] : *ctx.tmpData) {
        if (!image) continue;
        FlipTexture(ctx, image);
        mirrored[path] = ReadBack(*ctx.rtDstBlend, image->Size());
    }
    *ctx.tmpData = std::move(mirrored);
}

void BlendHollowOutImage::Blend(PipelineContext& ctx, pb::KuvoLayer2D& nd) {
    CreateMask(ctx, nd);
    FillTexture(ctx, ColorOf(nd));
    *nd.mutable_bgcolor() = {};
    FillTextureMask(ctx, nd);
}

void BlendShotcutPipeline::Blend(PipelineContext& ctx, pb::KuvoLayer2D& nd) {
    CreateMask(ctx, nd);
    Rect rect = ProtocalTools::MaskToRect(nd);
    rect.x += inset.x;
    rect.y += inset.y;
    BlendCameraRT2Shotcut(ctx, rect);
    GamaRT(ctx);
}

}  // namespace Kuvo3::Painting
