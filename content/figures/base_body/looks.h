#pragma once

#include "content/library.h"

namespace content {

/// The irises, brows and blushes that the character editor offers for the base body.
void AddBaseBodyFaces(PackageWriter& package);

/// The look that a base body starts with in the editor, and its presets. A body of another build starts with its
/// sliders where the build sets them, and its body presets add to that.
void AddBaseBodyPresets(PackageWriter& package, std::string_view bodyId = "ch_vriod_002");

}  // namespace content
