#pragma once

#include "platform/graphics/render_target.h"
#include "platform/math/shapes.h"
#include "platform/scene/scene_object.h"

namespace platform {

/// Draws the scene as seen along its object's +z, while it runs.
class Camera final : public Component {
public:
    enum class Background { Sky, Color, Keep };

    bool orthographic = false;
    float fieldOfView = 60;      ///< Vertical, in degrees.
    float orthographicSize = 5;  ///< Half the height of the view.
    float nearPlane = 0.3f;
    float farPlane = 1000;
    LayerMask cullingMask = kAllLayers;
    Background background = Background::Sky;
    Color backgroundColor = kClear;
    bool postProcessing = false;
    float order = 0;              ///< Cameras draw from the lowest to the highest.
    Shared<RenderTarget> target;  ///< Empty for the screen.

    /// The size of the target, or of the screen.
    Vec2Int PixelSize() const;

    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    /// Screen points are pixels of the camera's target from the bottom left; z is the depth in metres.
    Vec3 WorldToScreenPoint(Vec3 point) const;
    Vec3 ScreenToWorldPoint(Vec3 point) const;
    Ray ScreenPointToRay(Vec2 point) const;
};

}  // namespace platform
