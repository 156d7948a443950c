#pragma once

#include "platform/rendering/render_feature.h"

namespace platform {

/// Darkens corners, folds and the places where opaque things touch, for every camera whether or not it has
/// post-processing on. It starts switched off.
class ScreenSpaceAmbientOcclusion final : public RenderFeature {
public:
    ScreenSpaceAmbientOcclusion() { active = false; }

    uint64_t Fingerprint(const Camera&) override { return 1; }
    void Render(RenderStage stage, CameraFrame& frame) override;
};

}  // namespace platform
