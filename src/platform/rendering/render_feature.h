#pragma once

#include <span>

#include "platform/graphics/render_target.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/draw_item.h"
#include "platform/rendering/light.h"

namespace platform {

/// The points in a camera's picture at which a feature may add to it, in their order. `BeforeOpaque` is the place to
/// set shader globals. `PostProcess` runs for every camera: a feature that obeys `Camera::postProcessing` tests it.
enum class RenderStage { BeforeOpaque, AfterOpaque, AfterSky, AfterTransparent, PostProcess, AfterPostProcess };

/// The picture that a camera is making.
struct CameraFrame {
    Camera& camera;
    Mat4 view, projection;
    /// Where the picture stands now, and where draw calls go, through `view` and `projection`. A feature of the stage
    /// `PostProcess` may replace it; in `AfterPostProcess` it is the camera's own target.
    Shared<RenderTarget> color;
    /// Window depths of what has been drawn, 1 where there is only background.
    Shared<Texture> depth;
    /// What is in view, in drawing order.
    std::span<const DrawItem> items;
    /// The lights that reach the view. A light's place here is its index in the shader include "lights.glsl".
    std::span<const Ref<Light>> lights;
    /// A draft, drawn smaller while the view moves and drawn again in full once it stands (see "drafts.h"): a feature
    /// may leave out what only a still picture needs.
    bool draft = false;
};

/// A step that every camera takes while the feature is active.
class RenderFeature {
public:
    virtual ~RenderFeature() = default;

    bool active = true;

    /// Sums up all that its drawing for this camera depends on besides the camera, the renderers and the lights. A
    /// camera is drawn again only when one of these numbers or the scene has changed. Called once for each picture,
    /// before the other two.
    virtual uint64_t Fingerprint(const Camera& camera) = 0;

    /// Whether the scene must be drawn in `PixelFormat::Half`, which is slower, to keep values above 1 for this
    /// feature.
    virtual bool NeedsHighRange(const Camera&) { return false; }

    /// Whether what it draws in `RenderStage::AfterSky` hides every pixel that the sky would show and replaces its
    /// colour, so that the camera need not draw the sky beneath it.
    virtual bool CoversSky(const Camera&) { return false; }

    /// Called for every stage. A failure is logged, and the picture goes on.
    virtual void Render(RenderStage stage, CameraFrame& frame) = 0;
};

}  // namespace platform
