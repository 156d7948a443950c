#pragma once

#include <span>
#include <vector>

#include "platform/rendering/frustum.h"
#include "platform/rendering/pipeline.h"
#include "platform/rendering/shadow_atlas.h"

namespace platform {

/// Hands one camera's lights, shadows and environment to the shaders: the other side of "lights.glsl".
class Lighting {
public:
    /// As in "lights.glsl". Beyond these, the lights that matter least are left out, or shine without their cookies.
    static constexpr int kMaxLights = 12;
    static constexpr int kMaxCookies = 4;

    /// Chooses the lights that reach the view, draws their shadows and sets the shader globals.
    void Prepare(const Pipeline& pipeline, const Camera& camera, const Frustum& frustum,
                 std::span<const DrawItem> items);

    /// Directional lights first, and the stronger first within both groups.
    std::span<const Ref<Light>> Lights() const { return lights_; }

    /// Draws all visible passes of an item, in the cheapest variant of its shader that shows the lights it gets.
    void Draw(const DrawItem& item) const;

private:
    void ChooseLights(const Camera& camera, const Frustum& frustum);
    void PublishLights(const Camera& camera) const;
    void PublishEnvironment();
    /// Sets the mask of the item's lights and the keywords for them.
    void SelectLightsFor(const DrawItem& item) const;
    /// The pixels in which a shadow may lie on the item; without area when none does.
    Rect ShadedPixelsOf(const DrawItem& item) const;

    std::vector<Ref<Light>> lights_;
    ShadowAtlas shadows_;
    Mat4 worldToClip_;
    Vec2 pixelSize_;
    bool hasSun_ = false;  // Whether the first light is directional.
    bool hasReflection_ = false;
};

}  // namespace platform
