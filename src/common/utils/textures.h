#pragma once

#include "core/prelude.h"
#include "platform/graphics/render_target.h"

/// Tinting, stacking and masking on the graphics device. The formulas are in "resources/Shader/Painting". A target that
/// is written must allow random writes, as those of `CreatRenderTexture` do, and may be one of the inputs.
namespace Kuvo3::KuvoUtils {

inline constexpr std::string_view kMergeProgram = "Shader/Painting/Black2Trans";
inline constexpr std::string_view kMaskProgram = "Shader/Painting/CreateMask";

/// A transparent float target that kernels can write.
Shared<RenderTarget> CreatRenderTexture(int width, int height);

// ---- Layers. Colours are cut to 8 bits a channel, and their alpha does not count.

/// Puts `src`, stretched to fit, on `dst`. Mode 2 paints into it, so that the greater alpha stays; any other mode lays
/// it on top.
void MergeTex(const Shared<Texture>& src, const Shared<RenderTarget>& dst, float opacity, int blendMode);
/// Tints `src` itself and lays it on top of `dst`.
void MergeTex(const Shared<RenderTarget>& src, const Shared<RenderTarget>& dst, Color color);
/// Mode 0 multiplies by the colour and any other covers with it. Alpha stays.
void MergeColor(const Shared<RenderTarget>& dst, Color color, int blendMode);
/// The alpha of `src` in one colour.
void MergeAlphaCovertColor(const Shared<Texture>& src, Color color, const Shared<RenderTarget>& result);
/// `src` without its alpha wherever `mask`, stretched to fit, is nearer black than white.
void MergeAlpha(const Shared<Texture>& mask, const Shared<Texture>& src, const Shared<RenderTarget>& result);

/// `MergeTex` and `MergeColor` into a target of their own.
void DoRT(const Shared<Texture>& src, const Shared<Texture>& below, const Shared<RenderTarget>& result, float opacity,
          int blendMode);
void DoColor(const Shared<Texture>& src, Color color, const Shared<RenderTarget>& result, int blendMode);

// ---- Masks: opaque white inside, transparent black outside. Shapes are in pixels.

void ReversMask(const Shared<RenderTarget>& result, const Shared<Texture>& src);
/// `ab` holds the centre and then the two radii.
void Elliptical(const Shared<RenderTarget>& result, Vec4 ab);
/// The corners a, b, c and d, in either direction.
void Triangle(const Shared<RenderTarget>& result, Vec4 ab, Vec2 cd);
void Quad(const Shared<RenderTarget>& result, Vec4 ab, Vec4 cd);

// ---- Output

/// A display-encoded copy, ready to be saved.
Shared<Texture2D> OutPngEx(const Shared<Texture>& source);
/// Display-encodes a target in place, unless reading its format does that anyway.
void OutPngRepl(const Shared<RenderTarget>& target);
/// `OutPngRepl` and a copy of the outcome.
Shared<Texture2D> OutPng(const Shared<RenderTarget>& target);
inline Shared<Texture2D> OutPng(const Shared<Texture2D>& source) { return OutPngEx(source); }

/// A copy of 256 by 256 pixels with mip maps, whatever the source's proportions.
Shared<Texture2D> CompressTexture(const Shared<Texture>& source);

/// Paints what rounding would take off the corners of a rectangle in the middle of the texture.
void CutRoundAngleForTexture(Color color, Vec2Int size, int radius, Texture2D& texture);

}  // namespace Kuvo3::KuvoUtils
