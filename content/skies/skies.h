#pragma once

#include "content/library.h"

namespace content {

/// A panorama for each of the engine's skies, under its name.
void AddSkies(PackageWriter& package);

}  // namespace content
