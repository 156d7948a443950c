#pragma once

#include "platform/graphics/texture.h"
#include "platform/math/shapes.h"
#include "platform/rendering/listed.h"

namespace platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

/// Lights the scene while it runs. Spot and directional lights shine along their object's +z. A flare or a visible
/// beam is a component of its own on the same object.
class Light final : public Listed<Light> {
public:
    LightType type = LightType::Point;
    Color color = kWhite;
    /// At 1, a white surface that faces the light shows the light's colour: anywhere for a directional light, and one
    /// metre away for the others, which fade with the square of the distance.
    float intensity = 1;
    float range = 10;              ///< Where a spot or point light has faded to nothing.
    float spotAngle = 30;          ///< The full width of the cone, in degrees.
    float innerSpotAngle = 21.8f;  ///< The width within which the cone has its full strength.
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;  ///< How much of the light a shadow takes away.
    /// A picture that the light shines through: across a spot's cone, around a point light as a panorama, and repeated
    /// every `cookieSize` metres for a directional light.
    Shared<Texture> cookie;
    float cookieSize = 1;
    LayerMask cullingMask = kAllLayers;  ///< The layers that it lights and takes shadows from.

    /// The linear colour times the intensity.
    Vec3 Radiance() const { return color.ToLinear().RGB() * std::max(intensity, 0.0f); }

    /// Whether some of the box is within its range.
    bool Reaches(const Bounds& box) const;

    /// Differs whenever its settings or its placement do.
    uint64_t Fingerprint() const;

    void Describe(Fields& fields) override;
};

}  // namespace platform
