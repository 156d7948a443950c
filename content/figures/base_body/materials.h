#pragma once

#include "content/figures/base_body/surface.h"
#include "platform/graphics/material.h"

namespace content::base_body {

/// One for each `SurfacePart`, with the skins painted for `surface`.
std::vector<Shared<Material>> MakeMaterials(const Shape& surface);

}  // namespace content::base_body
