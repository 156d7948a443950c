#pragma once

#include "common/views/base_view.h"
#include "platform/canvas/scroll_view.h"

namespace platform {
class Camera;
}

namespace Kuvo3 {
class CameraAxisCube;
}

namespace KuvoLab {

/// A picture of the scene's orientation cube, seen from where the free view looks. Each showing makes the cube
/// afresh; hiding leaves it shown.
class GizView final : public BaseView {
public:
    Ref<Camera> foucusCamera;  ///< Not used.
    Ref<Kuvo3::CameraAxisCube> scenegiz;

    void OnShow() override;
    void OnHide() override {}
};

/// The views of the first layout that have no behaviour of their own.
class LoadingView2 final : public BaseView {};
class ResView final : public BaseSimpleView {};
/// A scroll view that adds nothing to the kit's.
class KuvoScrollRect final : public ScrollView {};

/// Registers the templates of these views.
void RegisterSceneGizmoTemplates();

}  // namespace KuvoLab
