#pragma once

#include "content/library.h"

namespace content {

/// The sliders of hands and feet that every actor has. They name humanoid bones, so they suit any figure.
void AddDefaultDrives(PackageWriter& package);

}  // namespace content
