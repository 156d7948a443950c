#pragma once

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {

class LayersComponent;

/// Owns the render cameras and the layers of the screen.
class LayerCom final : public ComSingleton<LayerCom> {
public:
    Ref<LayersComponent> layers;  ///< Empty until a scene has been loaded.
    pb::SetViewMode::ViewMode curViewMode = pb::SetViewMode::Default;

    Ref<Camera> cameraMain() const;
    Ref<Camera> cameraMini() const;
    Ref<Camera> cameraDeputy() const;
    /// The one that renders the view at this moment.
    Ref<Camera> mainCamera() const;
    bool IsViewModeCamera() const { return curViewMode == pb::SetViewMode::Camera; }
};

}  // namespace Kuvo3
