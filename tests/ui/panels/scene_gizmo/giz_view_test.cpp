#include "ui/panels/scene_gizmo/giz_view.h"

#include "common/control/game_control.h"
#include "platform/canvas/rect_transform.h"
#include "support/editor_test.h"
#include "viewport/axis_cube/camera_axis_cube.h"

namespace Kuvo3 {
namespace {

class SceneGizmoView : public EditorTest {};

// Each showing makes the cube afresh, at the picture's size; hiding leaves the view up.
TEST_F(SceneGizmoView, EachShowingMakesOneCubeAndHidingLeavesItShown) {
    RunUntil([] { return BaseGameControl::isInit(); }, "the editor's start");
    const Ref<GizView> view = BaseView::CreateView<GizView>(false, KVUILayer::UI);
    ASSERT_TRUE(view);
    const size_t before = SceneObject::FindAll<CameraAxisCube>().size();
    view->OnShow();
    const Ref<CameraAxisCube> first = view->scenegiz;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->imageRect->SizeDelta(), Vec2(100, 200));
    view->OnShow();
    RunFrames();
    EXPECT_FALSE(first);
    EXPECT_EQ(SceneObject::FindAll<CameraAxisCube>().size(), before + 1);
    view->OnHide();
    EXPECT_TRUE(view->GetObject().IsActive());
}

}  // namespace
}  // namespace Kuvo3
