#pragma once

#include "platform/image/image.h"

namespace platform {

/// A smoothly filtered copy at another size. The colour of transparent pixels does not bleed into their neighbours.
/// Throws when either size is empty.
Image Resize(const Image& image, int width, int height);

}  // namespace platform
