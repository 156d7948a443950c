#pragma once

#include "platform/rendering/listed.h"

namespace platform {

/// Lets the `Light` on its object be seen in the air, as in a haze, by cameras that have post-processing on. Changes
/// to the light or to these fields show at once.
class VolumetricLight final : public Listed<VolumetricLight> {
public:
    float brightness = 1;
    /// How quickly the haze dims away from a point or spot light. At 0 it fades only towards the end of the range; at
    /// 100 it is a tight glow around the lamp.
    float rangeFalloff = 0;
    bool noise = false;    ///< The haze is uneven, like smoke.
    bool shadows = false;  ///< The light's shadows, if it casts any, cut shafts into the haze.

    void Describe(Fields& fields) override;
};

}  // namespace platform
