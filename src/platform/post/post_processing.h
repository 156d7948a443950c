#pragma once

#include <vector>

#include "platform/rendering/render_feature.h"

namespace platform {

/// Draws the effects of air, lens and film for the cameras that have post-processing on: haze and flares of the lights,
/// and the volume stack's effects of "effects.h". An effect that would change nothing is not drawn.
class PostProcessing final : public RenderFeature {
public:
    uint64_t Fingerprint(const Camera& camera) override;
    bool NeedsHighRange(const Camera& camera) override;
    void Render(RenderStage stage, CameraFrame& frame) override;

private:
    /// Where a camera stood in the last two frames, while motion blur is on.
    struct Trail {
        int camera = 0;
        int64_t frame = 0;
        Mat4 view, previousView;
    };

    /// Notes where the camera is, and gives its view matrix of the previous frame.
    Mat4 PreviousView(const Camera& camera);

    std::vector<Trail> trails_;
};

}  // namespace platform
