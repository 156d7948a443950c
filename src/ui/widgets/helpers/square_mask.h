#pragma once

// The square frame that a page puts on the current camera while it takes a square picture (an icon, a thumbnail),
// and the mask that the frame replaced, given back when the page is done.

#include <optional>

#include "core/prelude.h"

namespace Kuvo3 {
class ArchiveCamera;
}

namespace KuvoLab {

/// A camera's hollow-out mask as it was before a page put its square frame on it, so that the very same camera gets
/// the very same mask back, however the current camera changed meanwhile. A camera that a load replaced gets nothing:
/// the camera of the same number in the loaded scene keeps the mask that the scene gave it.
struct RememberedMask {
    Ref<ArchiveCamera> camera;
    int cameraIndex = 0;
    int width = 0, height = 0;
    float opacity = 0;
    bool isOn = false;
};

/// Puts the square frame on the current camera and remembers what it replaced; a second call while one is remembered
/// keeps the first memory. False without a current camera.
bool PutSquareMask(std::optional<RememberedMask>& remembered);
/// Gives the remembered camera its mask back and forgets it; nothing when nothing is remembered.
void RestoreMask(std::optional<RememberedMask>& remembered);

}  // namespace KuvoLab
