#pragma once

#include "platform/math/color.h"
#include "platform/post/parameter.h"

// The controls of the toon look, which `ToonFeature` carries out. With its initial values, each leaves the picture
// alone.

namespace platform {

/// Changes the ambient light on lit surfaces.
struct ToonEnvironment : VolumeOverride {
    Parameter<Color> tintColor{kWhite};
    Parameter<Color> addColor{kBlack};
};

/// Changes how toon materials are shaded.
struct ToonCharacter : VolumeOverride {
    Parameter<float> baseColorMultiplier{1, 0};
    Parameter<Color> baseColorTint{kWhite};
    /// The shaded colour is multiplied by these two, and then blended towards `lerpColor`.
    Parameter<float> multiplyIntensity{1, 0};
    Parameter<Color> multiplyColor{kWhite};
    Parameter<float> lerpUsage{0, 0, 1};
    Parameter<Color> lerpColor{kWhite};
    Parameter<float> occlusionUsage{0, 0, 1};  ///< A second, deeper tone on what faces away from the sky.
    Parameter<float> indirectLightMultiplier{1, 0};
    Parameter<Color> indirectLightMinColor{kBlack};
    Parameter<float> mainLightMultiplier{1, 0};
    Parameter<Color> mainLightColor{kWhite};
    Parameter<float> additionalLightMultiplier{1, 0};
    Parameter<Color> additionalLightColor{kWhite};
    Parameter<float> specularMultiplier{1, 0};
    Parameter<Color> specularTint{kWhite};
    Parameter<float> rimAndShadowWidthMultiplier{1, 0};  ///< Widens the rim of light, and the shade with it.
    Parameter<float> shadowStrength{1, 0, 2};
    Parameter<Color> shadowTint{kWhite};
    Parameter<float> rimLightMultiplier{1, 0};
    Parameter<Color> rimLightTint{kWhite};
    Parameter<float> outlineWidthMultiplier{1, 0};
    Parameter<Color> outlineColor{kWhite};
};

/// Changes the shaded side of toon materials. It multiplies with the like settings of `ToonCharacter`.
struct ToonShadow : VolumeOverride {
    Parameter<float> strength{1, 0, 2};
    Parameter<Color> tint{kWhite};
};

/// Draws lines along silhouettes and sharp creases. Each overall setting multiplies with the one for characters and
/// with the one for the environment. A white tint gives lines in a darker shade of what they lie on.
struct ToonScreenOutline : VolumeOverride {
    Parameter<float> intensity{0, 0, 1};
    Parameter<float> characterIntensity{1, 0, 1};
    Parameter<float> environmentIntensity{1, 0, 1};
    Parameter<float> width{1, 0, 10};
    Parameter<float> characterWidth{1, 0, 10};
    Parameter<float> environmentWidth{1, 0, 10};
    Parameter<Color> tint{kWhite};
    Parameter<Color> characterTint{kWhite};
    Parameter<Color> environmentTint{kWhite};
};

/// Washes the top of the picture with the main light's colour, made warmer, and darkens the bottom.
struct ToonAnimeLight : VolumeOverride {
    Parameter<float> intensity{0, 0, 1};
    Parameter<float> topHeight{0.5f, 0, 1};  ///< How much of the picture the light covers.
    Parameter<float> topIntensity{1, 0};
    Parameter<float> topDesaturation{0, 0, 1};
    Parameter<Color> topTint{kWhite};
    Parameter<float> bottomHeight{0.5f, 0, 1};
    Parameter<float> bottomIntensity{1, 0};
};

}  // namespace platform
