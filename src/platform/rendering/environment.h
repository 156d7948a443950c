#pragma once

#include "platform/geometry/mesh.h"
#include "platform/graphics/material.h"
#include "platform/rendering/ambient_light.h"

namespace platform {

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class ReflectionMode { Skybox, Custom };

/// The sky, and the light that reaches every object from all around.
class Environment {
public:
    static Environment& Get();

    /// A material of one of the "Kuvo/Sky/" shaders; empty for no sky. The picture shows a change at once, and the
    /// light that comes from it follows at the next `RefreshLighting`.
    Shared<Material> sky;

    /// `Skybox` without a sky is `Flat`.
    AmbientMode ambientMode = AmbientMode::Skybox;
    float ambientIntensity = 1;                      ///< `Skybox`: scales the sky's light.
    Color ambientSkyColor{0.42f, 0.45f, 0.5f};       ///< `Trilight`: from above,
    Color ambientEquatorColor{0.33f, 0.34f, 0.36f};  ///< from the sides
    Color ambientGroundColor{0.2f, 0.19f, 0.18f};    ///< and from below.
    Color ambientColor{0.35f, 0.36f, 0.38f};         ///< `Flat`.
    /// `Custom`: the light itself. Until one is given, the sky's.
    std::optional<AmbientLight> customAmbient;

    /// Where there is no cube map to reflect, glossy surfaces reflect the ambient light.
    ReflectionMode reflectionMode = ReflectionMode::Skybox;
    Shared<Cubemap> customReflection;  ///< Without mip maps, it shows unblurred in all but rough surfaces.

    /// Takes the sky as it is now for the source of ambient light and reflections. The work waits for the next picture.
    /// Before the first call, the first sky that is drawn is taken.
    void RefreshLighting();

    /// The light as the settings and the last refresh make it.
    AmbientLight Ambient();
    Shared<Cubemap> Reflection();

    /// Differs whenever `Ambient` or `Reflection` does.
    uint64_t LightingFingerprint();

    /// Draws the sky wherever the current target has nothing yet. `clipToDirection` takes (x, y, 0, 1) of the picture,
    /// from -1 to 1, to the direction that is seen there.
    void DrawSky(const Material& material, const Mat4& clipToDirection);

private:
    void CaptureSkyIfDue();

    Shared<Material> skyToCapture_;
    std::optional<uint64_t> lightingSky_;  // The fingerprint of the sky at the last refresh.
    AmbientLight skyAmbient_;
    Shared<Cubemap> skyReflection_;
    Shared<Mesh> wholeView_;
    Properties skyValues_;
};

}  // namespace platform
