#pragma once

#include "platform/post/screen_pass.h"
#include "platform/post/volume_profile.h"

namespace platform::post {

/// Applies, in a single pass and in this order: lens distortion, chromatic aberration, bloom, white balance and colour
/// adjustments, the grading wheels, tone mapping, colour lookup, vignette and grain. Alpha is carried along. Nothing
/// is drawn when none of them would change anything.
void Finish(CameraFrame& frame, const VolumeProfile& effects);

}  // namespace platform::post
