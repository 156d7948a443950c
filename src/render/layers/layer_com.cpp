#include "render/layers/layer_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

Ref<Camera> LayerCom::cameraMain() const {
    NotBuilt("LayerCom::cameraMain");
    return {};
}

Ref<Camera> LayerCom::cameraMini() const {
    NotBuilt("LayerCom::cameraMini");
    return {};
}

}  // namespace Kuvo3
