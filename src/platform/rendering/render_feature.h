#pragma once

#include "platform/graphics/render_target.h"
#include "platform/rendering/camera.h"

namespace platform {

/// The points in a camera's picture at which a feature may add to it, in their order.
enum class RenderStage { AfterOpaque, AfterSky, AfterTransparent, PostProcess, AfterPostProcess };

/// The picture that a camera is making.
struct CameraFrame {
    Camera& camera;
    Mat4 view, projection;
    /// Where the picture stands now, and where draw calls go. A feature of the stage `PostProcess` may replace it; in
    /// `AfterPostProcess` it is the camera's own target.
    Shared<RenderTarget> color;
    /// Window depths of what has been drawn, 1 where there is only background.
    Shared<Texture> depth;
};

/// A step that every camera takes while the feature is active.
class RenderFeature {
public:
    virtual ~RenderFeature() = default;

    bool active = true;

    /// Sums up all that its drawing for this camera depends on besides the camera, the renderers and the lights. A
    /// camera is drawn again only when one of these numbers or the scene has changed.
    virtual uint64_t Fingerprint(const Camera& camera) = 0;

    virtual void Render(RenderStage stage, CameraFrame& frame) = 0;
};

}  // namespace platform
