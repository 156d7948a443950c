#pragma once

#include "platform/rendering/render_feature.h"

namespace platform {

/// Has cameras draw the canvases: those in the world after the transparent objects, and the flat ones over the finished
/// picture. Canvases on the screen go with the last camera that draws there.
class CanvasFeature final : public RenderFeature {
public:
    uint64_t Fingerprint(const Camera& camera) override;
    void Render(RenderStage stage, CameraFrame& frame) override;
};

/// Shows the screen's canvases over black while no camera draws to the screen. The runtime calls it.
void DrawCanvasesWithoutCamera();

}  // namespace platform
