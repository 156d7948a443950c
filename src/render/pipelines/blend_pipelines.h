#pragma once

#include "render/pipelines/pipeline_base.h"

/// The passes out of which a page is made. Each serves one `Blend` and leaves its result in the context, in the target
/// named beside it. Before a page pass the caller sets the context's `activeIndex`: the top-level child of the root
/// that holds the `Render` leaf, the panel in which the 3D render is shown. The root's first child is the background.
namespace Kuvo3::Painting {

/// Whether the render of the page, or of a panel, is shown: its `Render` node, the first in the tree, and every node
/// above it visible, the root aside. A tree without one keeps the render shown.
bool IsRenderShown(const pb::KuvoLayer2D& root);
/// The opacity at which the render is laid on the page: its `Render` node's own, none while it is hidden. A tree
/// without one lays the render whole.
float RenderOpacity(const pb::KuvoLayer2D& root);

/// The background, every visible top-level node before the render's panel and the layers under the render in that
/// panel. Into `rtDstBlend`, display-encoded.
class BlendBomPipeline final : public PipelineBase, public IPipeline {
public:
    /// Also lays the top-level nodes after the render's panel, outside that panel only: a comic page's live view
    /// shows the page around the panel from this composite, while inside it they lie above the render.
    bool withLaterPanels = false;

    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;

private:
    void BlendLayer(PipelineContext& ctx, const pb::KuvoLayer2D& nd);
    /// A leaf of a panel, or a group in it made apart, under the render.
    void BlendPart(PipelineContext& ctx, pb::KuvoLayer2D& part, const pb::KuvoLayer2D& panel);
    void BlendGroup(PipelineContext& ctx, pb::KuvoLayer2D& node);
    /// The children of a group passed through, a group among them made apart unless it holds the render.
    void BlendThrough(PipelineContext& ctx, pb::KuvoLayer2D& group, const pb::KuvoLayer2D& panel);
    void BlendLaterPanels(PipelineContext& ctx, pb::KuvoLayer2D& root);
};

/// The bottom composite in `rtDstBlend` made linear, to lie under a render; into `rtDstBlend`. `root` is not read.
class BlendGamaReversePipeline final : public PipelineBase, public IPipeline {
public:
    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;
};

/// The layers above the render in its panel and those of later panels, each in the normal mode, cut to the render's
/// panel; a group that is not passed through is made apart and laid at its opacity. Into `rtDstBlend`,
/// display-encoded.
class BlendTopPipeline final : public PipelineBase, public IPipeline {
public:
    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;

private:
    void BlendLayer(PipelineContext& ctx, const pb::KuvoLayer2D& nd);
    /// A node above the render, whose layers without an outline keep the panel's.
    void BlendAbove(PipelineContext& ctx, pb::KuvoLayer2D& node, const pb::KuvoLayer2D& panel);
};

/// The live view of the render's panel: the linear bottom composite, which the caller puts into `rtDstBlend` and
/// `rtTempBlend`, then the render from `rtCamera`, then the top composite from `rtSrcBlend`. Into `rtDstBlend`, linear.
class BlendDynamicPipeline final : public PipelineBase, public IPipeline {
public:
    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;
};

/// The same at the render's resolution, into `rtTemp`; `rtDstBlend` and `rtTempBlend` are exchanged afterwards.
class BlendFocusPipeline final : public PipelineBase, public IPipeline {
public:
    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;
};

/// The whole page with the render from `rtCamera` in its panel, groups honoured. Into `rtDstBlend`, display-encoded.
///
/// A group in mode 26 passes its layers straight through to the page. Any other group is made apart, from a clear
/// start, and laid on the page once with the group's mode, opacity and mask. A layer inside a panel that has no outline
/// of its own keeps the panel's.
class BlendFinPagePipeline : public PipelineBase, public IPipeline {
public:
    pb::KuvoLayer2D activeNode;  ///< The render's panel.
    Rect rect;                   ///< Where the render went last, in page pixels.

    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;
    /// One picture layer, in its mode and opacity.
    virtual void DoBlendKuvoLayer(PipelineContext& ctx, const pb::KuvoLayer2D& root, const Shared<Texture>& src);
    /// A node and what it holds, as the page lays it: a group passed through or made apart, or one layer.
    void BlendKuvoLayers(PipelineContext& ctx, pb::KuvoLayer2D& node);
    /// A group made apart from a clear start and laid once, in `blendMode`, at its opacity and within its outline.
    void BlendApart(PipelineContext& ctx, pb::KuvoLayer2D& group, int blendMode);

private:
    void BlendKuvoLayerEx(PipelineContext& ctx, const pb::KuvoLayer2D& nd);
    void OwnMask(PipelineContext& ctx, const pb::KuvoLayer2D& node);

    const pb::KuvoLayer2D* panel_ = nullptr;  // The top-level node being laid, whose outline keeps a layer without one.
};

/// Only the render's panel of a comic page in focus mode: the render over the composite, then the top composite that
/// the caller puts into `rtSrcBlend`, as for the live view; at the render's resolution, into `rtTemp`, linear.
class BlendFinPageFocusPipeline final : public BlendFinPagePipeline {
public:
    float focusScale = 1;  ///< Page pixels per pixel of the render.

    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;
    void DoBlendKuvoLayer(PipelineContext& ctx, const pb::KuvoLayer2D& root, const Shared<Texture>& src) override;
};

/// Mirrors every picture of the context's table as its flags say, in place: the table then holds the mirrored
/// pictures, each at its own size. `root` is not read.
class BlendFlipPipeline final : public PipelineBase, public IPipeline {
public:
    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) override;
};

/// The node's colour everywhere but inside its quad, which is clear. Into `rtDstBlend`. The node's colour is made
/// clear on the way.
class BlendHollowOutImage final : public PipelineBase, public IPipeline {
public:
    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& nd) override;
};

/// The render from `rtCamera` placed in the node's quad on an empty page, display-encoded. Into `rtTempBlend`.
class BlendShotcutPipeline final : public PipelineBase, public IPipeline {
public:
    /// From the corner of the quad's bounds to the render's first pixel, for a render smaller than the quad.
    Vec2 inset{};

    void Blend(PipelineContext& ctx, pb::KuvoLayer2D& nd) override;
};

}  // namespace Kuvo3::Painting
