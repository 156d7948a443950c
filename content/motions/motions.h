#pragma once

#include "content/library.h"

// Keyframe animations of the standard skeleton, each a package with one item "<name>.bytes" that holds a `KuvoAnim`.

namespace content {

/// A walk on the spot, one second a cycle.
void AddWalk(PackageWriter& package);
/// The right hand raised and waving, for two seconds.
void AddWave(PackageWriter& package);

/// The wave and the walk as the animation page reads them: the clip list "<id>.asset" and the animations of each clip
/// in "<id>.bytes", under the clip's name.
void AddFigureAnimations(PackageWriter& package);
/// The same clips as the starter figures' own, which their config names, so that each figure lists them as its own.
void AddOwnFigureAnimations(PackageWriter& package);

}  // namespace content
