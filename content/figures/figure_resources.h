#pragma once

#include "content/library.h"

namespace content {

/// What the engine loads by path to pose and reshape figures. Each item is named by its path, plus an extension.
void AddFigureResources(PackageWriter& package);

}  // namespace content
