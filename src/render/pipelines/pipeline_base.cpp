/*
 * Composites a page on the GPU in steps that hand their state on through the context. A typical
 * pass reads `rtDstBlend`, writes `rtTempBlend` and then calls `SwitchRT`, so the next pass finds
 * the result in `rtDstBlend` again. Fills and blends take their outline from `rtMask`, so a mask
 * has to be made before the pass that it should limit. The focus passes write `rtTemp` instead,
 * and the gamma passes leave their result in `rtTempBlend` without a switch. Programs and kernel
 * indices are looked up once, on construction, while the texture bindings are built anew for each
 * dispatch.
 */
#include "render/pipelines/pipeline_base.h"

#include "platform/assets/resources.h"
#include "platform/graphics/compute_program.h"
#include "platform/graphics/gpu.h"
#include "render/painting/pipeline_context.h"

namespace Kuvo3::Painting {
namespace {

constexpr int kBlock = 8;

/// Whole blocks over a width and a height, rounded up.
Vec2Int Blocks(float width, float height) {
    // The sizes are floats, so the division keeps its fraction for the rounding: a width of 1001
    // gives 125.125, then 126 blocks, then 1008 steps. The result counts steps, not blocks.
    return {CeilToInt(width / kBlock) * kBlock, CeilToInt(height / kBlock) * kBlock};
}
Vec2Int Blocks(const Shared<Texture>& texture) {
    return texture ? Blocks(static_cast<float>(texture->Width()), static_cast<float>(texture->Height())) : Vec2Int{};
}
/// Steps that cover their target once, pixel by pixel.
Vec2Int Pixels(const Shared<Texture>& texture) { return texture ? texture->Size() : Vec2Int{}; }

// Packed as the blend kernels receive it: source opacity in x, destination opacity in y, focus
// scale in z. Passes outside focus mode leave the scale at 1.
Vec4 Opacity(float src, float dst, float scale = 1) { return {src, dst, scale, 1}; }
Vec4 StartPos(const Rect& rect) { return {rect.x, rect.y, 0, 0}; }

// `kernel` is an index into `program` itself, so an index found in one program must not be paired
// with another.
void Run(const ComputeProgram& program, int kernel, const Properties& arguments, Vec2Int grid) {
    program.Dispatch(kernel, arguments, grid);
}

/// Steps over a part of the page write only that part of "Result", so the rest of the composite goes there first.
void KeepRest(const PipelineContext& ctx) { Gpu::Blit(ctx.rtDstBlend, ctx.rtTempBlend); }

/// The keywords that pick a mode's formula, by mode.
constexpr std::string_view kModeKeywords[] = {
    "",
    "BLEND_DARKEN",
    "BLEND_MULTIPLY",
    "BLEND_COLOR_BURN",
    "BLEND_LINEAR_BURN",
    "BLEND_DARKER_COLOR",
    "BLEND_LIGHTEN",
    "BLEND_SCREEN",
    "BLEND_COLOR_DODGE",
    "BLEND_LINEAR_DODGE",
    "BLEND_LIGHTER_COLOR",
    "BLEND_OVERLAY",
    "BLEND_SOFT_LIGHT",
    "BLEND_HARD_LIGHT",
    "BLEND_VIVID_LIGHT",
    "BLEND_LINEAR_LIGHT",
    "BLEND_PIN_LIGHT",
    "BLEND_HARD_MIX",
    "BLEND_DIFFERENCE",
    "BLEND_EXCLUSION",
    "BLEND_SUBTRACT",
    "BLEND_DIVIDE",
    "BLEND_HUE",
    "BLEND_SATURATION",
    "BLEND_COLOR",
    "BLEND_LUMINOSITY",
};

/// A float target is another composite of the page, whose values are taken as they are.
bool IsPage(const Shared<Texture>& texture) {
    // Both conditions must hold: a loaded picture, or a target of another format, does not get the
    // `SRC_PAGE` variant.
    return texture && texture->GetKind() == Texture::Kind::Target && texture->Format() == PixelFormat::Float;
}

// The bindings shared by the blend passes. The mask state is read here, so the mask must be
// current before this call. Focus passes replace "Result", and in one case "dst", after it
// returns; setting them earlier would be overwritten.
Properties Blending(const PipelineContext& ctx, const Shared<Texture>& src, int blendMode, Vec4 opacity) {
    Properties arguments;
    // Modes without a keyword, such as 0 and 26, run the program's plain variant; the number
    // itself still goes in as "blendMode" below.
    if (const std::string_view keyword = BlendModeKeyword(blendMode); !keyword.empty())
        arguments.SetKeyword(keyword, true);
    if (IsPage(src)) arguments.SetKeyword("SRC_PAGE", true);
    if (ctx.IsMaskWhole()) arguments.SetKeyword("MASK_WHOLE", true);
    arguments.SetTexture("src", src);
    arguments.SetTexture("dst", ctx.rtDstBlend);
    arguments.SetTexture("Result", ctx.rtTempBlend);
    arguments.SetTexture("mask", ctx.rtMask);
    arguments.SetInt("blendMode", blendMode);
    arguments.SetVector("opacity", opacity);
    return arguments;
}

Shared<ComputeProgram> Program(std::string_view name) {
    return Resources::Load<ComputeProgram>(fmt::format("Shader/Painting/{}", name));
}

}  // namespace

// The mode is the index into the table, so the order of the entries is part of the contract: 2
// gives `BLEND_MULTIPLY` and 25 gives `BLEND_LUMINOSITY`. Zero, negative numbers and anything from
// 26 up give an empty view. `std::ssize` is signed, which keeps the comparison with an int free of
// conversion surprises.
std::string_view BlendModeKeyword(int blendMode) {
    return blendMode > 0 && blendMode < std::ssize(kModeKeywords) ? kModeKeywords[blendMode] : std::string_view();
}

// Members are initialised in the order the class declares them, not in the order of this list, so
// the programs must stay declared ahead of the kernel indices that are looked up in them.
PipelineBase::PipelineBase()
    : blendModeShader(Program("BlendMode")),
      createMaskShader(Program("CreateMask")),
      fillColorShader(Program("FillColor")),
      createRenderTexShader(Program("CreateRenderTex")),
      black2Trans(Program("Black2Trans")),
      blendKernel(blendModeShader->FindKernel("Blend")),
      blendTopKernel(blendModeShader->FindKernel("BlendTop")),
      blendTopFocusKernel(blendModeShader->FindKernel("BlendTopFocus")),
      blendRTKernel(blendModeShader->FindKernel("BlendRT")),
      blendRTKernel2(blendModeShader->FindKernel("BlendRT2")),
      blendRTKernel3(blendModeShader->FindKernel("BlendRT3")),
      blendFocusRTKernel2(blendModeShader->FindKernel("BlendFocusRT2")),
      blendFocusRTKernel(blendModeShader->FindKernel("BlendFocusRT")),
      maskDefaultKernel(createMaskShader->FindKernel("Default")),
      maskQuadKernel(createMaskShader->FindKernel("Quad")),
      fillKernel(fillColorShader->FindKernel("FillColor")),
      fillMaskKernel(fillColorShader->FindKernel("FillColorMask")),
      fillMaskTopKernel(fillColorShader->FindKernel("FillColorMaskTop")),
      renderTexQuadKernel(createRenderTexShader->FindKernel("Quad")),
      cutByMaskKernel(createRenderTexShader->FindKernel("CutByMask")),
      cutByMaskFocusKernel(createRenderTexShader->FindKernel("CutByMaskFocus")),
      black2TransKernel(black2Trans->FindKernel("Quad")),
      gamaKernel(black2Trans->FindKernel("Gama")),
      gamaRKernel(black2Trans->FindKernel("GamaReverse")),
      flipX(black2Trans->FindKernel("FlipXAxis")),
      flipY(black2Trans->FindKernel("FlipYAxis")),
      flip(black2Trans->FindKernel("FlipDiag")) {}

// The colour is passed on as given, without the division by 255 that `FillMask` applies to a
// node's colour.
void PipelineBase::FillTexture(PipelineContext& ctx, std::array<float, 4> bgColor) {
    Properties arguments;
    arguments.SetTexture("dst", ctx.rtDstBlend);
    arguments.SetTexture("Result", ctx.rtTempBlend);
    arguments.SetTexture("mask", ctx.rtMask);
    arguments.SetVector("bgColor", {bgColor[0], bgColor[1], bgColor[2], bgColor[3]});
    Run(*fillColorShader, fillKernel, arguments, Pixels(ctx.rtTempBlend));
    ctx.SwitchRT();
}

// `NewMask` decides whether drawing is needed; when it returns false, `rtMask` is left as it
// stands and no dispatch is made.
void PipelineBase::CreateDefaultMask(PipelineContext& ctx) {
    if (!ctx.NewMask(PipelineContext::kWholeMask)) return;
    Properties arguments;
    arguments.SetTexture("Result", ctx.rtMask);
    Run(*createMaskShader, maskDefaultKernel, arguments, Pixels(ctx.rtMask));
}

// Builds the mask from a node's outline. A shape other than `Quad`, or a quad with too few values,
// leaves both vectors at zero and still goes through the quad kernel, so the mask of an earlier
// node is not carried over.
void PipelineBase::CreateMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd) {
    Vec4 ab{}, cd{};
    if (nd.shape() == pb::KuvoLayer2D::Quad) {
        if (nd.mask_size() < 8) {
            LogError("The outline of \"{}\" has {} values where a quad needs 8; it covers nothing", nd.path(),
                     nd.mask_size());
        } else {
            // Rounded up to whole pixels, so 10.2 and 10.9 both become 11.
            const auto at = [&](int i) { return std::ceil(nd.mask(i)); };
            ab = {at(0), at(1), at(2), at(3)};
            cd = {at(4), at(5), at(6), at(7)};
        }
    }
    // The key is made of the rounded values, the same ones the kernel receives, so outlines that
    // differ only below the rounding share one key. Anything else that shapes the mask would have
    // to enter the key too.
    if (!ctx.NewMask({ab.x, ab.y, ab.z, ab.w, cd.x, cd.y, cd.z, cd.w})) return;
    Properties arguments;
    arguments.SetTexture("Result", ctx.rtMask);
    arguments.SetVector("ab", ab);
    arguments.SetVector("cd", cd);
    Run(*createMaskShader, maskQuadKernel, arguments, Pixels(ctx.rtMask));
}

void PipelineBase::FillTextureMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd, float) { FillMask(ctx, nd, false); }

void PipelineBase::BlendColorMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd) { FillMask(ctx, nd, true); }

// Fills with the node's colour through the current mask. The two public forms differ only in
// `LAY_OVER`; neither makes the mask, so the caller does that first.
void PipelineBase::FillMask(PipelineContext& ctx, const pb::KuvoLayer2D& nd, bool layOver) {
    const auto& c = nd.bgcolor();
    Properties arguments;
    if (ctx.IsMaskWhole()) arguments.SetKeyword("MASK_WHOLE", true);
    if (layOver) arguments.SetKeyword("LAY_OVER", true);
    arguments.SetTexture("dst", ctx.rtDstBlend);
    arguments.SetTexture("Result", ctx.rtTempBlend);
    arguments.SetTexture("mask", ctx.rtMask);
    // Channels run from 0 to 255 in the node and from 0 to 1 in the kernel: 51 becomes 0.2.
    arguments.SetVector("bgColor", Vec4{static_cast<float>(c.r()), static_cast<float>(c.g()), static_cast<float>(c.b()),
                                        static_cast<float>(c.a())} /
                                       255.0f);
    Run(*fillColorShader, fillMaskKernel, arguments, Blocks(ctx.rtTempBlend));
    ctx.SwitchRT();
}

void PipelineBase::BlendTexture(PipelineContext& ctx, const Shared<Texture>& src, int blendMode, float srcOpacity,
                                float dstOpacity) {
    // The grid spans the whole target, so nothing of the old `rtTempBlend` has to be kept first.
    Run(*blendModeShader, blendKernel, Blending(ctx, src, blendMode, Opacity(srcOpacity, dstOpacity)),
        Pixels(ctx.rtTempBlend));
    ctx.SwitchRT();
}

// Steps span the source, not the page, and `pos` shifts them to their place: a 100 by 50 picture
// takes 104 by 56 steps.
void PipelineBase::BlendTexOnTexByPos(PipelineContext& ctx, int blendMode, float srcOpacity, const Shared<Texture>& src,
                                      Vec2 pos, float dstOpacity) {
    Properties arguments = Blending(ctx, src, blendMode, Opacity(srcOpacity, dstOpacity));
    arguments.SetVector("startPos", {pos.x, pos.y, 0, 0});
    // This overwrites all of `rtTempBlend`, so it must come before the dispatch.
    KeepRest(ctx);
    Run(*blendModeShader, ctx.isInit ? blendRTKernel2 : blendRTKernel3, arguments, Blocks(src));
    ctx.SwitchRT();
}

// Takes the composite itself as the source and cuts it to the mask made last.
void PipelineBase::CutByMask(PipelineContext& ctx) {
    Properties arguments;
    arguments.SetTexture("src", ctx.rtDstBlend);
    arguments.SetTexture("Result", ctx.rtTempBlend);
    arguments.SetTexture("mask", ctx.rtMask);
    Run(*createRenderTexShader, cutByMaskKernel, arguments, Blocks(ctx.rtTempBlend));
    ctx.SwitchRT();
}

// Lays the render and the top composite in one dispatch over `rect` alone. Unlike `BlendCameraRT`
// it does not copy the rest of the page, so `rtTempBlend` must already hold the same composite as
// `rtDstBlend`; otherwise the switch brings up old pixels around `rect`.
void PipelineBase::BlendCameraRTWithTop(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect) {
    Properties arguments = Blending(ctx, ctx.rtCamera, blendMode, Opacity(srcOpacity, 1));
    arguments.SetTexture("src2", ctx.rtSrcBlend);
    arguments.SetVector("startPos", StartPos(rect));
    Run(*blendModeShader, blendRTKernel, arguments, Blocks(rect.width, rect.height));
    ctx.SwitchRT();
}

void PipelineBase::BlendCameraRT(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect) {
    Properties arguments = Blending(ctx, ctx.rtCamera, blendMode, Opacity(srcOpacity, 1));
    arguments.SetVector("startPos", StartPos(rect));
    KeepRest(ctx);
    Run(*blendModeShader, blendRTKernel2, arguments, Blocks(rect.width, rect.height));
    ctx.SwitchRT();
}

// Runs once per pixel of the render, rounded up to blocks, and `focusScale` leads back to the
// page: at 0.5, 1000 render pixels span 500 page pixels. The picture goes to `rtTemp`, yet the two
// page targets are still exchanged.
void PipelineBase::BlendCameraRTWithTopFocus(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect,
                                             float focusScale) {
    Properties arguments = Blending(ctx, ctx.rtCamera, blendMode, Opacity(srcOpacity, 1, focusScale));
    arguments.SetTexture("src2", ctx.rtSrcBlend);
    arguments.SetTexture("Result", ctx.rtTemp);
    arguments.SetVector("startPos", StartPos(rect));
    Run(*blendModeShader, blendFocusRTKernel, arguments, Blocks(ctx.rtCamera));
    ctx.SwitchRT();
}

// The form without a top composite. It does not switch, so `rtDstBlend` stays the page composite
// and `rtTemp` can serve `BlendTextureTopFocus` as its base.
void PipelineBase::BlendCameraFocusRT(PipelineContext& ctx, int blendMode, float srcOpacity, const Rect& rect,
                                      float focusScale) {
    Properties arguments = Blending(ctx, ctx.rtCamera, blendMode, Opacity(srcOpacity, 1, focusScale));
    arguments.SetTexture("Result", ctx.rtTemp);
    arguments.SetVector("startPos", StartPos(rect));
    Run(*blendModeShader, blendFocusRTKernel2, arguments, Blocks(ctx.rtCamera));
}

// Adds one layer to the focus picture. `rtTemp` is both the base and the final place, so the
// kernel writes to a scratch target that is copied back; repeated calls therefore stack in call
// order.
void PipelineBase::BlendTextureTopFocus(PipelineContext& ctx, const Shared<Texture>& src, int blendMode,
                                        float srcOpacity, const Rect& rect, float focusScale) {
    if (!ctx.rtTemp) return;
    Shared<RenderTarget> scratch = PipelineContext::CreateRT(ctx.rtTemp->Width(), ctx.rtTemp->Height());
    Properties arguments = Blending(ctx, src, blendMode, Opacity(srcOpacity, 1, focusScale));
    arguments.SetTexture("dst", ctx.rtTemp);
    arguments.SetTexture("Result", scratch);
    arguments.SetVector("startPos", StartPos(rect));
    Run(*blendModeShader, blendTopFocusKernel, arguments, Blocks(scratch));
    Gpu::Blit(scratch, ctx.rtTemp);
    // Released only after the copy, which still reads it.
    PipelineContext::ReleaseRT(scratch);
}

// Writes straight into `rtDstBlend` and does not switch, so a following `GamaRT` reads this
// result.
void PipelineBase::BlendCameraRT2Shotcut(PipelineContext& ctx, const Rect& rect) {
    Properties arguments;
    arguments.SetTexture("src", ctx.rtCamera);
    arguments.SetTexture("Result", ctx.rtDstBlend);
    arguments.SetTexture("mask", ctx.rtMask);
    arguments.SetVector("startPos", StartPos(rect));
    Run(*createRenderTexShader, renderTexQuadKernel, arguments, Blocks(ctx.rtDstBlend));
}

// The result stays in `rtTempBlend`; a caller that wants it in `rtDstBlend` has to switch or copy.
// The same holds for `GamaReverseRT`.
void PipelineBase::GamaRT(PipelineContext& ctx) {
    Properties arguments;
    arguments.SetTexture("src", ctx.rtDstBlend);
    arguments.SetTexture("Result", ctx.rtTempBlend);
    Run(*black2Trans, gamaKernel, arguments, Blocks(ctx.rtDstBlend));
}

void PipelineBase::GamaReverseRT(PipelineContext& ctx) {
    Properties arguments;
    arguments.SetTexture("src", ctx.rtDstBlend);
    arguments.SetTexture("Result", ctx.rtTempBlend);
    Run(*black2Trans, gamaRKernel, arguments, Pixels(ctx.rtDstBlend));
}

// With neither flag set `rtDstBlend` is not written, so the caller must not take it for a copy of
// `src`. With a flag set `src` must not be null, as its size is read here.
void PipelineBase::FlipTexture(PipelineContext& ctx, const Shared<Texture>& src) {
    if (!ctx.isFlipX && !ctx.isFlipY) return;
    // Both axes are mirrored in a single pass; past that first test exactly one flag is set.
    const int kernel = ctx.isFlipX && ctx.isFlipY ? flip : ctx.isFlipX ? flipX : flipY;
    Properties arguments;
    arguments.SetTexture("src", src);
    arguments.SetTexture("Result", ctx.rtDstBlend);
    arguments.SetVector("ab", {static_cast<float>(src->Width()), static_cast<float>(src->Height()), 0, 0});
    Run(*black2Trans, kernel, arguments, Blocks(ctx.rtDstBlend));
}

// The pointers lead into the tree under `root`, so they are good only while it lives and its node
// lists are not changed.
std::vector<pb::KuvoLayer2D*> PipelineBase::ListKuvoLayer2D(pb::KuvoLayer2D& root) {
    std::vector<pb::KuvoLayer2D*> results;
    DoListKuvoLayer2D(root, results);
    return results;
}

// Walks depth first in stored order. A hidden node drops everything under it, and a visible node
// without children counts as a leaf, the root included. For children A, a group of hidden B and
// visible C, then D, the list is A, C, D.
void PipelineBase::DoListKuvoLayer2D(pb::KuvoLayer2D& root, std::vector<pb::KuvoLayer2D*>& results) {
    if (!root.visible()) return;
    if (root.nodes_size() == 0) {
        results.push_back(&root);
        return;
    }
    for (pb::KuvoLayer2D& child : *root.mutable_nodes()) DoListKuvoLayer2D(child, results);
}

}  // namespace Kuvo3::Painting
