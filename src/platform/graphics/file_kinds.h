#pragma once

namespace platform {

/// Makes shaders, compute programs and textures loadable through `Resources`. The runtime calls it as it starts.
void RegisterGraphicsFileKinds();

}  // namespace platform
