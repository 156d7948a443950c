#pragma once

#include "content/library.h"

namespace content {

/// "basic_mat": the presets of the material menu, the display effects, and what the guide pictures are drawn with.
void AddBasicMaterials(PackageWriter& package);

}  // namespace content
