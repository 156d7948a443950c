#include "ui/panels/scene_gizmo/giz_view.h"

#include "core/layers.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/render_target.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "ui/widgets/style/style.h"
#include "viewport/axis_cube/camera_axis_cube.h"

namespace KuvoLab {

namespace {

// Far below the scene, and far from the view's own orientation cube, so that neither camera sees the other's cube.
constexpr Vec3 kGizmoPlace{0, -100000, 1000};
constexpr float kCameraDistance = 5;
constexpr Vec2Int kPictureSize{600, 1200};

}  // namespace

Ref<SceneGizmo> SceneGizmo::Create(Transform& parent) {
    SceneObject& rig = *SceneObject::Create("SceneGizmo", parent);
    rig.GetTransform().SetSiblingIndex(0);
    rig.SetLayer(Kuvo3::Layer::kAxisCube);
    rig.GetTransform().SetPosition(kGizmoPlace);
    const Ref<SceneGizmo> gizmo = rig.AddComponent<SceneGizmo>();
    gizmo->cube = Kuvo3::MakeAxisCubeModel("Cube", rig.GetTransform(), 1);
    SceneObject& eye = *SceneObject::Create("Camera", rig.GetTransform());
    eye.SetLayer(Kuvo3::Layer::kAxisCube);
    eye.GetTransform().SetLocal({{0, 0, -kCameraDistance}, Quat{}});
    gizmo->camera = eye.AddComponent<Camera>();
    gizmo->camera->orthographic = true;
    // The picture is twice as tall as wide: the cube fills its width.
    gizmo->camera->orthographicSize = 1.8f;
    gizmo->camera->nearPlane = 0.1f;
    gizmo->camera->farPlane = kCameraDistance * 2;
    // A camera that sees only this layer gets neither the grid nor the sky.
    gizmo->camera->cullingMask = MaskOf(Kuvo3::Layer::kAxisCube);
    gizmo->camera->background = Camera::Background::Color;
    gizmo->camera->backgroundColor = Color{0, 0, 0, 0};
    gizmo->camera->order = -10;  // Before the interface that shows its picture.
    return gizmo;
}

void SceneGizmo::LateUpdate() {
    const Ref<Kuvo3::LayerCom> layers = World::Com<Kuvo3::LayerCom>();
    const Ref<Camera> freeView = layers ? layers->cameraDeputy() : nullptr;
    if (freeView && camera && cube) Kuvo3::FollowView(*camera, cube->GetTransform(), freeView->GetTransform());
}

void GizView::OnShow() {
    BaseView::OnShow();
    // The cube of an earlier showing goes, with its picture.
    if (scenegiz) scenegiz->GetObject().Destroy();
    renderTexture.reset();
    scenegiz = SceneGizmo::Create(GetTransform());
    renderTexture = RenderTarget::Take({.size = kPictureSize, .depth = true}, "GizView");
    scenegiz->camera->target = renderTexture;
    // The picture inside the frame, whose own patches are pictures too.
    const Ref<Transform> frame = FindChild("image");
    const Ref<RawImage> image = frame ? frame->GetObject().GetComponent<RawImage>() : nullptr;
    if (!image) throw Error("The template {} has no picture for the scene's gizmo", TemplatePath("GizView"));
    if (const Ref<RectTransform> rect = image->GetComponent<RectTransform>()) rect->SetSizeDelta({100, 200});
    image->texture = renderTexture;
    image->SetEnabled(true);
}

namespace {

template <class View>
void BuildPlainView(SceneObject& root) {
    root.AddComponent<RectTransform>()->Stretch();
    root.AddComponent<View>();
}

void BuildGizView(SceneObject& root) {
    const Ref<RectTransform> rect = root.AddComponent<RectTransform>();
    rect->SetAnchors({1, 1});
    rect->SetPivot({1, 1});
    rect->SetAnchoredPosition({-16, -Style::kBelowTopRows});
    rect->SetSizeDelta({132, 232});
    Style::AddPanelFrame(root);
    SceneObject& image = Style::AddFill(root, "image", 16);
    image.AddComponent<RawImage>()->catchesPointer = false;
    root.AddComponent<GizView>();
}

}  // namespace

void RegisterSceneGizmoTemplates() {
    Resources::RegisterTemplate(BaseView::TemplatePath("GizView"), BuildGizView);
    Resources::RegisterTemplate(BaseView::TemplatePath("LoadingView2"), BuildPlainView<LoadingView2>);
    Resources::RegisterTemplate(BaseView::TemplatePath("ResView"), BuildPlainView<ResView>);
    Resources::RegisterTemplate(BaseView::TemplatePath("KuvoScrollRect"), [](SceneObject& root) {
        root.AddComponent<RectTransform>()->Stretch();
        root.AddComponent<KuvoScrollRect>();
    });
}

}  // namespace KuvoLab
