#include "ui/panels/scene_gizmo/giz_view.h"

#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "ui/widgets/style/style.h"
#include "viewport/axis_cube/camera_axis_cube.h"

namespace KuvoLab {

void GizView::OnShow() {
    BaseView::OnShow();
    // The cube of an earlier showing goes, with its camera and picture.
    if (scenegiz) scenegiz->GetObject().Destroy();
    const Ref<Transform> frame = FindChild("image");
    scenegiz = Kuvo3::CameraAxisCube::Create(frame ? *frame : GetTransform());
    if (scenegiz && scenegiz->imageRect) scenegiz->imageRect->SetSizeDelta({100, 200});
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
    Style::AddFill(root, "image", 16);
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
