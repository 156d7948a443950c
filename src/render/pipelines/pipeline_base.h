#pragma once

#include <array>
#include <vector>

#include "core/prelude.h"
#include "messages/Painting.pb.h"
#include "platform/graphics/texture.h"
#include "platform/math/shapes.h"

namespace platform {
class ComputeProgram;
}

namespace Kuvo3::Painting {

class PipelineContext;

/// The keyword that picks the formula of that blend mode in the blend program; empty for the normal mode and for a
/// number that is no mode.
std::string_view BlendModeKeyword(int blendMode);

/// One pass over a page. The result is left in the context's targets; each pipeline says in which.
class IPipeline {
public:
    virtual ~IPipeline() = default;
    /// `root` is the root of a page, or for some pipelines the one node that they draw.
    virtual void Blend(PipelineContext& ctx, pb::KuvoLayer2D& root) = 0;
};

/// The blend steps out of which the page pipelines are made. Each step binds the context's targets to one kernel of
/// "resources/Shader/Painting" and runs it once; a step that writes `rtTempBlend` and then swaps leaves the newest
/// composite in `rtDstBlend`. Page pixels are counted from the bottom left, as mask values are.
///
/// Kernels run in blocks of 8 by 8 pixels. A grid of blocks is always rounded up, so that a page whose size is no
/// multiple of 8 is covered to its last column and row.
class PipelineBase {
public:
    /// Loads the five programs and finds their kernels; throws when one is missing.
    PipelineBase();
    virtual ~PipelineBase() = default;

    /// The mode that marks a group whose layers are blended straight into what lies below it.
    static constexpr int kPassThrough = 26;

    // ---- Steps

    /// `bgColor` everywhere, whatever the mask. Colours are display-encoded, 0 to 1, with straight alpha.
    void FillTexture(PipelineContext& ctx, std::array<float, 4> bgColor);
    /// A mask that holds every pixel.
    void CreateDefaultMask(PipelineContext& ctx);
    /// The node's quadrilateral; a mask that holds nothing unless the node's shape is `Quad` with four points.
    void CreateMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd);
    /// The node's colour inside the mask, replacing what is there: a clear colour cuts a hole.
    void FillTextureMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd, float dstOpacity = 1);
    /// The node's colour laid over the composite inside the mask with its alpha, as a colour layer is painted.
    void BlendColorMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd);
    /// A page-sized picture on the composite, inside the mask. A picture is display-encoded on the way in, like the
    /// page; a float target is another composite of the page, and is taken as it is.
    void BlendTexture(PipelineContext& ctx, const Shared<Texture>& src, int blendMode, float srcOpacity,
                      float dstOpacity);
    /// A picture at its own size whose first pixel lands on the page pixel `pos`.
    void BlendTexOnTexByPos(PipelineContext& ctx, int blendMode, float srcOpacity, const Shared<Texture>& src, Vec2 pos,
                            float dstOpacity);
    /// Keeps the composite inside the mask and clears the rest.
    void CutByMask(PipelineContext& ctx);
    /// The live view: the render over `rect` between the composite below and `rtSrcBlend` above. Linear in and out.
    void BlendCameraRTWithTop(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect);
    /// The render over `rect` on the composite.
    void BlendCameraRT(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect);
    /// The live view at the render's resolution, into `rtTemp`; `focusScale` is page pixels per render pixel.
    void BlendCameraRTWithTopFocus(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect,
                                   float focusScale);
    void BlendCameraFocusRT(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect, float focusScale);
    /// A page-sized layer on the focus view in `rtTemp`.
    void BlendTextureTopFocus(PipelineContext& ctx, const Shared<Texture>& src, int blendMode, float srcOpacity,
                              const Rect& rect, float focusScale);
    /// The render placed at `rect` on an empty page, inside the mask, into `rtDstBlend`.
    void BlendCameraRT2Shotcut(PipelineContext& ctx, const Rect& rect);
    /// `rtDstBlend` display-encoded into `rtTempBlend`, and the inverse.
    void GamaRT(PipelineContext& ctx);
    void GamaReverseRT(PipelineContext& ctx);
    /// `src` mirrored as the context's flags say into `rtDstBlend`, display-encoded; nothing without a flag.
    void FlipTexture(PipelineContext& ctx, const Shared<Texture>& src);

    /// The visible leaves under `root`, back to front; `root` alone when it is a visible leaf.
    static std::vector<pb::KuvoLayer2D*> ListKuvoLayer2D(pb::KuvoLayer2D& root);

protected:
    Shared<ComputeProgram> blendModeShader, createMaskShader, fillColorShader, createRenderTexShader, black2Trans;
    int blendKernel, blendTopKernel, blendTopFocusKernel, blendRTKernel, blendRTKernel2, blendRTKernel3,
        blendFocusRTKernel2, blendFocusRTKernel;
    int maskDefaultKernel, maskQuadKernel;
    int fillKernel, fillMaskKernel, fillMaskTopKernel;
    int renderTexQuadKernel, cutByMaskKernel, cutByMaskFocusKernel;
    int black2TransKernel, gamaKernel, gamaRKernel, flipX, flipY, flip;

private:
    void FillMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd, bool layOver);
    static void DoListKuvoLayer2D(pb::KuvoLayer2D& root, std::vector<pb::KuvoLayer2D*>& results);
};

}  // namespace Kuvo3::Painting
