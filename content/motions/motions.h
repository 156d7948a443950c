#pragma once

#include "content/library.h"

// Keyframe animations of the standard skeleton, each a package with one item "<name>.bytes" that holds a `KuvoAnim`.

namespace content {

/// A walk on the spot, one second a cycle.
void AddWalk(PackageWriter& package);
/// The right hand raised and waving, for two seconds.
void AddWave(PackageWriter& package);

}  // namespace content
