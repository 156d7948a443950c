#pragma once

#include <vector>

#include "platform/base/resource.h"
#include "platform/math/color.h"
#include "platform/rendering/listed.h"

namespace platform {

/// The look of a lens flare: shapes of light strung on the line from the light through the middle of the picture.
class LensFlareData final : public Resource {
public:
    enum class Shape {
        Glow,     ///< Brightest in the middle. Stretched, it is a streak.
        Ring,     ///< With a trace of the rainbow.
        Polygon,  ///< The image of an aperture with `points` blades.
        Star,     ///< With `points` rays.
    };

    struct Element {
        Shape shape = Shape::Glow;
        float position = 0;     ///< 0 is at the light, 1 in the middle of the picture, and 2 opposite the light.
        Vec2 size{0.3f, 0.3f};  ///< In heights of the picture.
        float rotation = 0;     ///< In degrees, anticlockwise.
        int points = 6;
        Color color = kWhite;  ///< Its alpha is its strength.

        void Describe(Fields& fields);
    };

    std::vector<Element> elements;  ///< Call `MarkChanged` after changing those of a flare that is in use.

    void Describe(Fields& fields);
};

/// Makes the `Light` on its object flare in cameras that have post-processing on. The flare takes the light's colour,
/// and fades as the light is hidden, leaves the picture or points away.
class LensFlare final : public Listed<LensFlare> {
public:
    Shared<LensFlareData> data;  ///< Without it nothing is drawn.
    float intensity = 1;
    float scale = 1;

    void Describe(Fields& fields) override;
};

}  // namespace platform
