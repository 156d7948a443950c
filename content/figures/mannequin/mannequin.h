#pragma once

#include "content/library.h"

namespace content {

/// The artist's jointed figure: 1.70 m and seven and a half heads tall.
void AddMannequin(PackageWriter& package);

}  // namespace content
