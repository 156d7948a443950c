#pragma once

#include "content/library.h"

namespace content {

/// The irises, brows and blushes that the character editor offers for the base body.
void AddBaseBodyFaces(PackageWriter& package);

/// The look that the base body starts with in the editor, and its presets.
void AddBaseBodyPresets(PackageWriter& package);

}  // namespace content
