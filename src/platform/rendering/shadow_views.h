#pragma once

#include <span>
#include <vector>

#include "platform/rendering/camera.h"
#include "platform/rendering/light.h"

namespace platform {

/// One square depth picture taken from a light.
struct ShadowView {
    Mat4 view, projection;
    /// The width that it covers, in metres; for a perspective view, one metre from the light.
    float width = 0;
};

/// Texels along a view's edge that only the filter reads.
inline constexpr float kShadowMargin = 4;

/// Appends the views that hold the shadows which `casters` throw on what the camera sees within `distance`, at
/// `resolution` texels across.
/// - A directional light gets one view that fits the casters tightly, or three, finest first, for a wide scene.
/// - A spot light gets one, and a point light or a very wide spot six, in the order of a cube map's faces.
void AddShadowViews(const Light& light, std::span<const Bounds> casters, const Camera& camera, float distance,
                    int resolution, std::vector<ShadowView>& views);

}  // namespace platform
