#pragma once

#include "content/library.h"

namespace content {

/// The smooth-skinned figure that the character editor starts from.
void AddBaseBody(PackageWriter& package);

}  // namespace content
