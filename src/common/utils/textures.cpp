/*
 * Edits images, mostly by running compute kernels over a render target. The kernel functions pack
 * their arguments into KernelInputs, and RunKernel binds these by name and runs the kernel at the
 * size of the result. The Merge functions with a destination change it in place, while DoRT and
 * DoColor can write elsewhere. The OutPng functions end a chain by converting a target for export;
 * shrinking and corner cutting work on pixels without a kernel.
 */
#include "common/utils/textures.h"

#include "common/tools/utils.h"
#include "core/bus/protocal_tools.h"
#include "platform/assets/resources.h"
#include "platform/graphics/compute_program.h"
#include "platform/image/resize.h"

namespace Kuvo3::KuvoUtils {
namespace {

constexpr int kCompressedSize = 256;

// Inputs that a caller leaves out stay null or zero, and are bound all the same.
struct KernelInputs {
    Shared<Texture> src = {}, src2 = {};
    Vec4 ab = {}, cd = {};
};

void RunKernel(std::string_view path, std::string_view kernel, const Shared<RenderTarget>& result,
               const KernelInputs& inputs) {
    Properties arguments;
    // These names must match those that the kernels declare.
    arguments.SetTexture("Result", result);
    arguments.SetTexture("src", inputs.src);
    arguments.SetTexture("src2", inputs.src2);
    arguments.SetVector("ab", inputs.ab);
    arguments.SetVector("cd", inputs.cd);
    const Shared<ComputeProgram> program = Resources::Load<ComputeProgram>(path);
    // The result's size sets the number of pixels processed, whatever the size of the sources.
    program->Dispatch(program->FindKernel(kernel), arguments, result->Size());
}

/// The colour as a saved scene keeps it, so that a material looks the same after loading.
Vec4 AsStored(Color color) {
    // Going to 256 steps and back rounds the channels as saving would. Alpha becomes 1, so the
    // caller's alpha never reaches a kernel.
    return ProtocalTools::Color256ToColor(ProtocalTools::Color32ToColor256(color)).WithAlpha(1).RGBA();
}

}  // namespace

// Kernels write straight into their result, which requires random write. The float format also
// means that OutPngRepl converts these targets and does not pass them over.
Shared<RenderTarget> CreatRenderTexture(int width, int height) {
    return RenderTarget::Take(
        {.size = {width, height}, .format = PixelFormat::Float, .depth = true, .randomWrite = true});
}

void MergeTex(const Shared<Texture>& src, const Shared<RenderTarget>& dst, float opacity, int blendMode) {
    // The destination is both the layer below and the result, so the kernel reads and writes the
    // same target.
    DoRT(src, dst, dst, opacity, blendMode);
}

void MergeTex(const Shared<RenderTarget>& src, const Shared<RenderTarget>& dst, Color color) {
    // This recolours the source itself, not a copy. A caller that still needs its old content must
    // keep one.
    MergeColor(src, color, 0);
    MergeTex(src, dst, 1, 0);
}

void MergeColor(const Shared<RenderTarget>& dst, Color color, int blendMode) { DoColor(dst, color, dst, blendMode); }

void MergeAlphaCovertColor(const Shared<Texture>& src, Color color, const Shared<RenderTarget>& result) {
    RunKernel(kMergeProgram, "MergeAlphaCovert", result, {.src = src, .cd = AsStored(color)});
}

// The mask is bound as the first source and the image as the second.
void MergeAlpha(const Shared<Texture>& mask, const Shared<Texture>& src, const Shared<RenderTarget>& result) {
    RunKernel(kMergeProgram, "MergeAlpha", result, {.src = mask, .src2 = src});
}

void DoRT(const Shared<Texture>& src, const Shared<Texture>& below, const Shared<RenderTarget>& result, float opacity,
          int blendMode) {
    Log("BlendMode : {}", blendMode);
    // Opacity and mode travel in one vector: 0.5 with mode 2 arrives as (0.5, 2, 0, 0).
    RunKernel(kMergeProgram, "MergeTex", result,
              {.src = src, .src2 = below, .ab = {opacity, static_cast<float>(blendMode), 0, 0}});
}

void DoColor(const Shared<Texture>& src, Color color, const Shared<RenderTarget>& result, int blendMode) {
    // The mode merely picks the kernel and is not passed on, so all values other than 0 act alike.
    RunKernel(kMergeProgram, blendMode == 0 ? "MergeColor" : "CovertColor", result,
              {.src = src, .cd = AsStored(color)});
}

void ReversMask(const Shared<RenderTarget>& result, const Shared<Texture>& src) {
    RunKernel(kMaskProgram, "ReversMask", result, {.src = src});
}

// Takes no source texture: the shape comes from the vector alone.
void Elliptical(const Shared<RenderTarget>& result, Vec4 ab) {
    RunKernel(kMaskProgram, "Elliptical", result, {.ab = ab});
}

void Triangle(const Shared<RenderTarget>& result, Vec4 ab, Vec2 cd) {
    RunKernel(kMaskProgram, "Triangle", result, {.ab = ab, .cd = {cd.x, cd.y, 0, 0}});
}

void Quad(const Shared<RenderTarget>& result, Vec4 ab, Vec4 cd) {
    RunKernel(kMaskProgram, "Quad", result, {.ab = ab, .cd = cd});
}

Shared<Texture2D> OutPngEx(const Shared<Texture>& source) {
    // Converts into a new target, so the source keeps its pixels, unlike with OutPng.
    const Shared<RenderTarget> encoded = CreatRenderTexture(source->Width(), source->Height());
    RunKernel(kMergeProgram, "OutPng", encoded, {.src = source});
    return Utils::CreateTex2DWithRT(*encoded, true);
}

void OutPngRepl(const Shared<RenderTarget>& target) {
    // Targets in these two formats are left as they are. With any other format a second call runs
    // the kernel again over pixels already converted.
    if (target->Format() == PixelFormat::Srgb8 || target->Format() == PixelFormat::Half) return;
    RunKernel(kMergeProgram, "OutPng", target, {.src = target});
}

Shared<Texture2D> OutPng(const Shared<RenderTarget>& target) {
    // The target stays converted afterwards, so it should not be painted on as if it still held
    // the earlier values.
    OutPngRepl(target);
    return Utils::CreateTex2DWithRT(*target, true);
}

Shared<Texture2D> CompressTexture(const Shared<Texture>& source) {
    const Shared<Texture2D> bytes = Utils::AsBytes(source);
    // The proportions are not kept: 1024 by 512 also becomes 256 by 256.
    return MakeShared<Texture2D>(Resize(bytes->Pixels(), kCompressedSize, kCompressedSize), bytes->Format(),
                                 MipMaps::Generate);
}

void CutRoundAngleForTexture(Color color, Vec2Int size, int radius, Texture2D& texture) {
    // The rectangle's pixels run from `left` to `right` and from `bottom` to `top`, both ends included, so that the
    // four corners mirror each other.
    const int left = texture.Width() / 2 - size.x / 2, bottom = texture.Height() / 2 - size.y / 2;
    // In a texture 10 wide, a rectangle 4 wide runs from 3 to 6.
    const int right = left + size.x - 1, top = bottom + size.y - 1;
    for (int up = 0; up < radius; ++up) {
        for (int in = 0; in < radius; ++in) {
            // Measures from the pixel to the centre of the corner's arc and paints what lies
            // beyond the radius. With radius 4, the pixel (1, 1) is 4.24 away and gets painted,
            // while (2, 1) is 3.61 away and stays. A radius of 0 paints nothing.
            if (Length(ToVec2({radius - in, radius - up})) <= radius) continue;
            // One measurement serves all four corners, mirrored across both axes.
            for (const int x : {left + in, right - in}) {
                for (const int y : {bottom + up, top - up}) {
                    // A corner outside the texture paints nothing: setting a pixel there would wrap into it.
                    if (x >= 0 && y >= 0 && x < texture.Width() && y < texture.Height()) texture.SetPixel(x, y, color);
                }
            }
        }
    }
}

}  // namespace Kuvo3::KuvoUtils
