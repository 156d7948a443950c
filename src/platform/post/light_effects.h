#pragma once

#include "platform/post/screen_pass.h"

namespace platform::post {

/// Adds the haze of each of the frame's lights that has a running `VolumetricLight`.
void DrawHaze(const CameraFrame& frame);

/// Adds each running `LensFlare` whose light is on.
void DrawFlares(const Picture& picture);

/// Differs whenever the settings of either do.
uint64_t LightEffectsFingerprint();

}  // namespace platform::post
