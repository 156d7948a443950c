#pragma once

#include <span>
#include <string_view>

#include "core/prelude.h"
#include "platform/math/color.h"

namespace platform {
class Material;
class Texture;
enum class AmbientMode;
}  // namespace platform

namespace Kuvo3 {

/// The look that a scene model brings along: its sky, reflections and ambient light.
class KuvoSceneProfile final : public Resource {
public:
    // After `Custom`, each value is spelt like the built-in resource that it stands for.
    // clang-format off
    enum class SkyBoxType {
        None, Custom, white, pink, cayley_interior_1k, sunset_in_the_chalk_quarry_2k, dusk, indoor_day, indoor_night,
        nature, outdoor_day, outdoor_night, outdoor_night_1, skylight,
    };
    enum class ReflectHDRType {
        None, Custom, cayley_interior_1k, sunset_in_the_chalk_quarry_2k, dusk, indoor_day, indoor_night,
        nature, outdoor_day, outdoor_night, outdoor_night_1, skylight,
    };
    // clang-format on

    /// Empty for a number that is no value.
    static std::string_view NameOf(SkyBoxType type);
    static std::string_view NameOf(ReflectHDRType type);
    /// The names of the built-in skies, in the order of their values.
    static std::span<const std::string_view> BuiltInSkies();

    SkyBoxType skyBoxType = SkyBoxType::sunset_in_the_chalk_quarry_2k;
    Shared<Material> skybox;                               ///< For `Custom`.
    ReflectHDRType reflectHDRType = ReflectHDRType::None;  ///< `None` reflects the sky.
    Shared<Texture> reflectHDRTex;                         ///< For `Custom`.

    bool isAmbientColorOn = false;  ///< A flat `ambientColor`, whatever `ambientMode` says.
    bool isMainLightOn = true;
    bool isGradientBgOn = false;

    AmbientMode ambientMode{};
    Color ambientColor{0, 0, 0, 0};
    Color skyColor{0, 0, 0, 0};
    Color equatorColor{0, 0, 0, 0};
    Color groundColor{0, 0, 0, 0};
    float skyIntensityMul = 0.86f;

    void Describe(Fields& fields);
};

}  // namespace Kuvo3
