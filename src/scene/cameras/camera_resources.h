#pragma once

namespace Kuvo3 {

/// Registers the camera template "kuvo3/Prop/camera", and the ".profile" files that hold the starting effects and the
/// colour filters.
void RegisterCameraResources();

}  // namespace Kuvo3
