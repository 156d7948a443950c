#pragma once

#include "platform/post/effects.h"
#include "platform/post/screen_pass.h"

namespace platform::post {

/// The picture with all that is out of focus blurred; the picture's own target when the effect is off.
Shared<RenderTarget> Defocus(const Picture& picture, const DepthOfField& lens);

/// The picture smeared along the way that the camera came from `previousView`; its own target when there is none.
Shared<RenderTarget> BlurMotion(const Picture& picture, const Mat4& previousView, const MotionBlur& shutter);

/// The light that spills from the picture's bright parts, at reduced size and before intensity and tint; empty when
/// the effect is off.
Shared<Texture> SpillLight(const Shared<Texture>& picture, const Bloom& bloom);

}  // namespace platform::post
