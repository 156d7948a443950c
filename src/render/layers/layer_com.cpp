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

Ref<Camera> LayerCom::cameraDeputy() const {
    NotBuilt("LayerCom::cameraDeputy");
    return {};
}

Ref<Camera> LayerCom::mainCamera() const {
    NotBuilt("LayerCom::mainCamera");
    return {};
}

}  // namespace Kuvo3
