#include "render/layers/layer_com.h"

#include "core/not_built.h"
#include "render/layers/layers_component.h"

namespace Kuvo3 {

Ref<Camera> LayerCom::cameraMain() const { return layers ? layers->mainCamera : nullptr; }

Ref<Camera> LayerCom::cameraDeputy() const { return layers ? layers->deputyCamera : nullptr; }

Ref<Camera> LayerCom::cameraMini() const { return layers ? layers->miniCamera : nullptr; }

Ref<Camera> LayerCom::mainCamera() const { return IsViewModeCamera() ? cameraMain() : cameraDeputy(); }

void LayerCom::AddToLayer(Transform&, bool) { NotBuilt("LayerCom::AddToLayer"); }

void LayerCom::SetViewSafeBoxState(int) { NotBuilt("LayerCom::SetViewSafeBoxState"); }

void LayerCom::SetBgActive(bool) { NotBuilt("LayerCom::SetBgActive"); }

void LayerCom::SetBgIsSelect(bool) { NotBuilt("LayerCom::SetBgIsSelect"); }

void LayerCom::UpdateMiniCameraConfig() { NotBuilt("LayerCom::UpdateMiniCameraConfig"); }

}  // namespace Kuvo3
