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

    /// Makes it a child of the current view's layer above or below the render, keeping its local placement.
    void AddToLayer(Transform& trans, bool isTop);
    /// Shows the composition aids whose bits are set.
    void SetViewSafeBoxState(int state);
    void SetBgActive(bool isShow);
    void SetBgIsSelect(bool isSelect);
    /// Has the mini view follow its camera's lens and colour.
    void UpdateMiniCameraConfig();
};

}  // namespace Kuvo3
