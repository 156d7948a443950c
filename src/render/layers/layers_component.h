#pragma once

#include "core/prelude.h"
#include "platform/rendering/camera.h"

namespace Kuvo3 {

/// One panel that shows a view. Its object has a `RectTransform`.
class BlendViewComponent final : public Component {
public:
    Ref<Transform> layerBom, layerTop;  ///< The parents of what is laid below and above the render.
};

/// The cameras and screen elements of the view layers.
class LayersComponent final : public Component {
public:
    Ref<Camera> mainCamera;    ///< Looks through the current virtual camera.
    Ref<Camera> deputyCamera;  ///< Shows the free view.
    Ref<Camera> miniCamera;
    Ref<BlendViewComponent> curView;
};

}  // namespace Kuvo3
