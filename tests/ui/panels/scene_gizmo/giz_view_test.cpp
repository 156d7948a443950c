#include "ui/panels/scene_gizmo/giz_view.h"

#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/graphics/render_target.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/editor_test.h"
#include "ui/framework/game_control.h"
#include "viewport/axis_cube/camera_axis_cube.h"

namespace Kuvo3 {
namespace {

class SceneGizmoView : public EditorTest {};

// Each showing makes its own cube and a tall picture of it, apart from the view's orientation cube; hiding leaves the
// view up.
TEST_F(SceneGizmoView, EachShowingMakesOneCubeWithATallPictureAndHidingLeavesItShown) {
    RunUntil([] { return BaseGameControl::isInit(); }, "the editor's start");
    const Ref<GizView> view = BaseView::CreateView<GizView>(false, KVUILayer::UI);
    ASSERT_TRUE(view);
    const size_t viewCubes = SceneObject::FindAll<CameraAxisCube>().size();
    view->OnShow();
    const Ref<SceneGizmo> first = view->scenegiz;
    ASSERT_TRUE(first && first->camera && first->cube);
    ASSERT_TRUE(view->renderTexture);
    EXPECT_EQ(view->renderTexture->Size(), Vec2Int(600, 1200));
    EXPECT_EQ(first->camera->target, view->renderTexture);
    const Ref<RawImage> image = view->FindChild("image")->GetObject().GetComponent<RawImage>();
    EXPECT_EQ(image->GetComponent<RectTransform>()->SizeDelta(), Vec2(100, 200));
    EXPECT_EQ(image->texture, view->renderTexture);
    // Its camera sees the cube alone, so the grid draws neither planes nor sky into it.
    EXPECT_FALSE(World::Com<LayerCom>()->CheckRenderCamera(*first->camera));

    // The cube is seen from where the free view looks.
    const Ref<Camera> freeView = World::Com<LayerCom>()->cameraDeputy();
    freeView->GetTransform().SetRotation(Quat::Euler({30, 120, 0}));
    RunFrames(2);
    EXPECT_GT(Dot(first->camera->GetTransform().Forward(), freeView->GetTransform().Forward()), 0.9999f);

    view->OnShow();
    RunFrames();
    EXPECT_FALSE(first);
    EXPECT_EQ(SceneObject::FindAll<SceneGizmo>().size(), 1u);
    EXPECT_EQ(SceneObject::FindAll<CameraAxisCube>().size(), viewCubes);
    view->OnHide();
    EXPECT_TRUE(view->GetObject().IsActive());
}

}  // namespace
}  // namespace Kuvo3
