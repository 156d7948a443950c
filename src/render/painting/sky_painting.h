#pragma once

#include "core/prelude.h"
#include "platform/post/parameter.h"
#include "platform/rendering/render_feature.h"

namespace Kuvo3 {
class SceneLine;
}

namespace Kuvo3::Rendering {

/// The switch of the feature below, kept by `VolumeStack::Switch`.
struct SkyPainting : VolumeOverride {
    Parameter<bool> isOpen{false};
};

/// Has the scene's `SceneLine` draw the gradient and then the grid into every scene camera, after the sky.
class SkyPaintingRenderFeature final : public RenderFeature {
public:
    uint64_t Fingerprint(const Camera& camera) override;
    bool CoversSky(const Camera& camera) override;
    void Render(RenderStage stage, CameraFrame& frame) override;

private:
    /// Empty when nothing is to be drawn for this camera.
    Ref<SceneLine> PainterFor(const Camera& camera);

    Ref<SceneLine> sceneLine;
};

}  // namespace Kuvo3::Rendering
