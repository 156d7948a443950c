#pragma once

#include "messages/pb.h"

// Global-colour presets. Their lights join those of the scene, and they leave the camera alone.

namespace content {

/// A low, warm sun behind the figure, and cool light from the sky in front.
pb::DIYPreposing MakeGoldenHour();

}  // namespace content
