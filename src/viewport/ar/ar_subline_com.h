#pragma once

#include "core/world/com_singleton.h"

namespace Kuvo3 {

/// Places the scene in the picture of the device's camera.
class ARSublineCom final : public ComSingleton<ARSublineCom> {
public:
    /// In augmented-reality mode, moves a new object under the root that holds the scene.
    void CheckIsAddToArRoot(Transform& object);
};

}  // namespace Kuvo3
