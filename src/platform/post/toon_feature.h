#pragma once

#include "platform/rendering/render_feature.h"

namespace platform {

/// Carries out the five controls of "toon_controls.h" for the cameras that have post-processing on: it steers the
/// surface shaders, and draws the screen outline and the anime light. Switched off, none of them has any effect.
class ToonFeature final : public RenderFeature {
public:
    /// To the screen outline, a character is any skinned renderer and whatever is on these layers.
    LayerMask characterLayers = 0;

    uint64_t Fingerprint(const Camera& camera) override;
    void Render(RenderStage stage, CameraFrame& frame) override;
};

}  // namespace platform
