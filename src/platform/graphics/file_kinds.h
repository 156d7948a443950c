#pragma once

#include <filesystem>

#include "platform/graphics/texture.h"

namespace platform {

/// A picture file with mip maps, in high range when it is an HDR file. Throws when it cannot be read.
Shared<Texture2D> ReadTexture(const std::filesystem::path& file);

/// Makes shaders, compute programs and textures loadable through `Resources`. The runtime calls it as it starts.
void RegisterGraphicsFileKinds();

}  // namespace platform
