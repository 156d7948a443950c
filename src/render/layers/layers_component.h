#pragma once

#include "core/prelude.h"
#include "platform/rendering/camera.h"

namespace Kuvo3 {

/// The cameras and screen elements of the view layers.
class LayersComponent final : public Component {
public:
    Ref<Camera> mainCamera;    ///< Looks through the current virtual camera.
    Ref<Camera> deputyCamera;  ///< Shows the free view.
    Ref<Camera> miniCamera;
};

}  // namespace Kuvo3
