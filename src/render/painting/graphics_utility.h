#pragma once

#include <string_view>

#include "core/prelude.h"
#include "platform/graphics/material.h"
#include "platform/graphics/render_target.h"

namespace Kuvo3::Rendering {

/// The names under which full-screen passes take their textures and values.
namespace ShaderIDs {
inline constexpr std::string_view kMainTex = "_MainTex";
inline constexpr std::string_view kTempTex = "_TempTex";
inline constexpr std::string_view kDepthTex = "_DepthTexture";
inline constexpr std::string_view kMirrorNormal = "_MirrorNormal";
inline constexpr std::string_view kMirrorPos = "_MirrorPos";
inline constexpr std::string_view kBlurOffset = "_BlurOffset";
}  // namespace ShaderIDs

/// Full-screen passes of a material. Nothing is culled or depth-tested, and the destination may be the source.
namespace GraphicsUtility {

/// A pass of `mat` over all of `destination`, with the textures and values that `mat` and `overrides` hold.
void BlitSRT(const Shared<RenderTarget>& destination, const Material& mat, int pass,
             const Properties* overrides = nullptr);
/// The same with `source` as `ShaderIDs::kMainTex`.
void BlitSRT(const Shared<Texture>& source, const Shared<RenderTarget>& destination, const Material& mat, int pass,
             const Properties* overrides = nullptr);

}  // namespace GraphicsUtility
}  // namespace Kuvo3::Rendering
