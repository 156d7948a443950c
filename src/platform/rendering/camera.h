#pragma once

#include "platform/graphics/render_target.h"
#include "platform/math/shapes.h"
#include "platform/rendering/listed.h"

namespace platform {

/// Draws the scene as seen along its object's +z, while it runs. The object's scale has no effect.
class Camera final : public Listed<Camera> {
public:
    /// What lies behind the objects. `Sky` falls back on the colour while the environment has no sky, and `Keep` draws
    /// over what the target holds.
    enum class Background { Sky, Color, Keep };

    static constexpr std::string_view kMainTag = "MainCamera";

    /// The first running camera whose object has the tag `kMainTag`; empty when there is none.
    static Ref<Camera> Main();

    bool orthographic = false;
    float fieldOfView = 60;      ///< Vertical, in degrees.
    float orthographicSize = 5;  ///< Half the height of the view.
    float nearPlane = 0.3f;
    float farPlane = 1000;
    LayerMask cullingMask = kAllLayers;
    Background background = Background::Sky;
    Color backgroundColor = kClear;
    bool postProcessing = false;
    bool antiAliasing = true;     ///< As far as the quality level allows. A camera for a flat canvas is faster without.
    float order = 0;              ///< Cameras draw from the lowest to the highest.
    Shared<RenderTarget> target;  ///< Empty for the screen.

    /// The size of the target, or of the screen.
    Vec2Int PixelSize() const;
    /// Width over height, of `PixelSize`.
    float Aspect() const;

    /// View space has the camera at its origin, looking along +z.
    Mat4 ViewMatrix() const;
    /// Settings that describe no volume, such as a far plane before the near one, are moved to the closest that do.
    Mat4 ProjectionMatrix() const;

    /// Viewport points run from (0, 0) at the bottom left to (1, 1); z is the depth in metres, negative behind the
    /// camera.
    Vec3 WorldToViewportPoint(Vec3 point) const;
    Vec3 ViewportToWorldPoint(Vec3 point) const;
    /// Starts on the near plane.
    Ray ViewportPointToRay(Vec2 point) const;

    /// Screen points are the same in pixels of the camera's target.
    Vec3 WorldToScreenPoint(Vec3 point) const;
    Vec3 ScreenToWorldPoint(Vec3 point) const;
    Ray ScreenPointToRay(Vec2 point) const;
    Vec3 ScreenToViewportPoint(Vec3 point) const;
    Vec3 ViewportToScreenPoint(Vec3 point) const;

    /// Whether the box reaches into the view.
    bool Sees(const Bounds& box) const;

    /// Draws now, with all events and features, whether or not the camera runs or anything has changed.
    void Render();

    void Describe(Fields& fields) override;

private:
    /// Half the width and height of the view at that depth.
    Vec2 HalfExtentsAt(float depth) const;
};

}  // namespace platform
