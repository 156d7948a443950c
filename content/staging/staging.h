#pragma once

#include "content/library.h"

// What the staging features of the library show: a storyboard preset and a model to view with its state animations.

namespace content {

/// A figure of two parts, "Body" and "Head", that idles, looks about and hops: the animations "1" to "3", a
/// transition "a_b" between every two of them, and a backdrop "bg".
void AddAppreciationFigure(PackageWriter& package);

/// A storyboard of two frames with a box and a ball: "1_1" side by side, "1_2" with the ball on the box. The library
/// fetches it as a file of its own; a package holds it too, as the item "prepose_blocks.bytes".
pb::DIYPreposing MakeBlocksPreset();
void AddBlocksPreset(PackageWriter& package);

/// A storyboard of a cat beside a figure, for the start screen's animals.
pb::DIYPreposing MakeCatPreset();

}  // namespace content
