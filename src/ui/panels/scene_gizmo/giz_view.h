#pragma once

#include "platform/canvas/scroll_view.h"
#include "ui/framework/base_view.h"

namespace platform {
class Camera;
class RenderTarget;
}  // namespace platform

namespace KuvoLab {

/// The cube of the scene-gizmo view: a cube far below the scene, apart from the view's own orientation cube, with an
/// orthographic camera that each frame sees it from the side from which the free view sees the scene. It answers no
/// placement commands: those are the view's own cube's.
class SceneGizmo final : public Component {
public:
    Ref<Camera> camera;
    Ref<SceneObject> cube;

    /// Makes the cube and its camera as the first child of `parent`.
    static Ref<SceneGizmo> Create(Transform& parent);

private:
    void LateUpdate() override;
};

/// A picture of the scene's orientation, seen from where the free view looks, twice as tall as it is wide. Each
/// showing makes the cube and its picture afresh; hiding leaves it shown.
class GizView final : public BaseView {
public:
    Ref<Camera> foucusCamera;  ///< Not used.
    Ref<SceneGizmo> scenegiz;
    Shared<RenderTarget> renderTexture;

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
