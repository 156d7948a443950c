#pragma once

#include <optional>
#include <vector>

#include "platform/physics/collider.h"

// Rays against every running collider, as things stand at the moment of the call. Of two hits at the same distance
// the older collider's comes first. A ray that has no direction or is not finite hits nothing.

namespace platform {

inline constexpr LayerMask kRaycastLayers = ~MaskOf(kIgnoreRaycastLayer);

/// The nearest hit.
std::optional<RayHit> Raycast(const Ray& ray, float maxDistance = kInfinity, LayerMask layers = kRaycastLayers);

/// The nearest hit on each collider, nearest first.
std::vector<RayHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, LayerMask layers = kRaycastLayers);

}  // namespace platform
