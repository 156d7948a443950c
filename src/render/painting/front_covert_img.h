#pragma once

#include "core/prelude.h"
#include "platform/graphics/material.h"
#include "platform/post/parameter.h"
#include "platform/rendering/render_feature.h"

namespace Kuvo3::Rendering {

/// The switch of the feature below, kept by `VolumeStack::Switch`. The painting service turns it on for pages that
/// blend the render and for captures.
struct FrontCovertImg : VolumeOverride {
    Parameter<bool> hasFrontCovert{true};
};

/// Hands the rendering camera's finished picture to the painting page and to the captures, after post-processing.
///
/// For the camera whose picture the view shows (`LayerCom::ShownCamera`) it serves, in this order, a pending PNG shot
/// (and nothing else that frame), the copy into the page's layer target, the depth copy of an AI pass, and then a
/// running capture or the page blend. The mini camera,
/// when it shows a scene camera, only copies its picture into its own layer target, which a comic page's mini view
/// blends. Pass 0 of "kuvo3/Painting/DepthCut" clears the background of a picture that goes into a page, pass 1 makes
/// one opaque for a file, and "DepthOutput" writes the depth as a colour.
class FrontCovertImgRenderFeature final : public RenderFeature {
public:
    FrontCovertImgRenderFeature();

    uint64_t Fingerprint(const Camera& camera) override;
    void Render(RenderStage stage, CameraFrame& frame) override;

private:
    Shared<Material> material, matDepth;
    Shared<RenderTarget> blendRT;  ///< Where the last blend copy went.
};

/// Registers the materials "Shader/Painting/kuvo3_Painting_DepthCut" and "Shader/Painting/kuvo3_Painting_DepthOutput".
void RegisterPaintingResources();

}  // namespace Kuvo3::Rendering
