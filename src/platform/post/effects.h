#pragma once

#include "platform/graphics/texture.h"
#include "platform/post/parameter.h"

// The effects of lens and film. With its initial values, each leaves the picture alone. Lengths on the picture are
// relative to its size, so a capture looks like the view that it was taken from.

namespace platform {

struct ColorAdjustments : VolumeOverride {
    Parameter<float> postExposure{0, -20, 20};  ///< In stops.
    Parameter<float> contrast{0, -100, 100};
    Parameter<float> hueShift{0, -180, 180};  ///< In degrees: 120 turns red into green.
    Parameter<Color> colorFilter{kWhite};
    Parameter<float> saturation{0, -100, 100};
};

struct WhiteBalance : VolumeOverride {
    Parameter<float> temperature{0, -100, 100};  ///< From cool to warm.
    Parameter<float> tint{0, -100, 100};         ///< From green to magenta.
};

/// Blurs as a thin lens in front of a film 24 mm high does.
struct DepthOfField : VolumeOverride {
    enum class Mode { Off = 0, Bokeh = 2 };

    Parameter<Mode> mode{Mode::Off};
    Parameter<float> focusDistance{10, 0.1f};  ///< In metres.
    Parameter<float> focalLength{50, 1, 300};  ///< In millimetres.
    Parameter<float> aperture{5.6f, 1, 32};    ///< The f-number.
    Parameter<int> bladeCount{6, 3, 9};
    Parameter<float> bladeCurvature{0.5f, 0, 1};   ///< From a polygon to a circle.
    Parameter<float> bladeRotation{0, -180, 180};  ///< In degrees, anticlockwise.
};

struct Vignette : VolumeOverride {
    Parameter<Vec2> center{{0.5f, 0.5f}};
    Parameter<float> intensity{0, 0, 1};  ///< How far it closes in from the corners.
    Parameter<float> smoothness{0.5f, 0.01f, 1};
    Parameter<Color> color{kBlack};
    Parameter<bool> rounded{false};  ///< A circle, rather than an ellipse of the picture's proportions.
};

/// The grain stands still, so that a view at rest need not be drawn again.
struct FilmGrain : VolumeOverride {
    Parameter<float> intensity{0, 0, 1};
};

struct Bloom : VolumeOverride {
    Parameter<float> threshold{0.9f, 0};  ///< The display-encoded brightness above which things glow.
    Parameter<float> intensity{0, 0};
    Parameter<float> scatter{0.7f, 0, 1};
    Parameter<Color> tint{kWhite};
    Parameter<int> skipIterations{0, 0, 16};  ///< Each one leaves out the widest blur that remains.
};

struct ChromaticAberration : VolumeOverride {
    Parameter<float> intensity{0, 0, 1};
};

/// Smears the picture along the camera's own movement since the previous frame.
struct MotionBlur : VolumeOverride {
    enum class Quality { Low, Medium, High };

    Parameter<float> intensity{0, 0, 1};       ///< The part of the frame for which the shutter is open.
    Parameter<Quality> quality{Quality::Low};  ///< Other numbers count as the nearest of these.
};

struct LensDistortion : VolumeOverride {
    Parameter<float> intensity{0, -1, 1};  ///< Above 0 the middle bulges; below, the edges are stretched.
    Parameter<float> scale{1, 0.01f, 10};  ///< Magnifies the result.
};

struct Tonemapping : VolumeOverride {
    enum class Mode { None, Neutral, Aces };

    Parameter<Mode> mode{Mode::None};  ///< Other numbers count as `None`.
};

struct ColorLookup : VolumeOverride {
    /// N squares of N by N pixels in a row, for display-encoded colours: red grows to the right within a square, green
    /// upwards, and blue from square to square. A picture of any other shape is ignored.
    Parameter<Shared<Texture>> texture;
    Parameter<float> contribution{1, 0, 1};
};

/// The rest position of a grading wheel. Its x, y and z are a colour, whose hue tints and whose darkness darkens; its w
/// brightens above 0 and darkens below.
inline constexpr Vec4 kNeutralWheel{1, 1, 1, 0};

/// Moves the black point, bends the middle and moves the white point.
struct LiftGammaGain : VolumeOverride {
    Parameter<Vec4> lift{kNeutralWheel};
    Parameter<Vec4> gamma{kNeutralWheel};
    Parameter<Vec4> gain{kNeutralWheel};
};

/// Grades three bands of brightness apart.
struct ShadowsMidtonesHighlights : VolumeOverride {
    Parameter<Vec4> shadows{kNeutralWheel};
    Parameter<Vec4> midtones{kNeutralWheel};
    Parameter<Vec4> highlights{kNeutralWheel};
};

}  // namespace platform
