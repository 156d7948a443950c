#pragma once

#include "core/prelude.h"
#include "platform/math/vec.h"

namespace Kuvo3 {

/// Has the virtual cameras draw their pictures at `size` from the next frame on, in place of the page's size; the view
/// shows the same picture, finer or coarser. For a page without 2D layers, whose picture is the camera's own: a
/// picture written out at the page's own size, whatever the window. The page's size comes back with the size of its
/// targets. Before a page is open it does nothing.
void SetCameraPictureSize(Vec2Int size);

}  // namespace Kuvo3
