// The camera service's side of the orientation cube: which cube the view shows, and whether it can be tapped.

#include "animation/appreciation/appreciation_mode_com.h"
#include "platform/canvas/rect_transform.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/axis_cube/camera_axis_cube.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {
namespace {

/// The cube of the present layers, made in its place the first time that it is asked for.
Ref<CameraAxisCube> FindAxisCube(bool make) {
    const Ref<LayerCom> layerCom = World::Com<LayerCom>();
    const Ref<LayersComponent> layers = layerCom ? layerCom->layers : nullptr;
    if (!layers || !layers->axisCube) return nullptr;
    SceneObject& place = *layers->axisCube;
    if (const Ref<CameraAxisCube> cube = place.GetComponentInChildren<CameraAxisCube>(Inactive::Include)) return cube;
    if (!make) return nullptr;
    // The host places the cube in screen pixels, so its place spans the screen.
    if (const Ref<RectTransform> rect = place.GetComponent<RectTransform>()) {
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetPivot({0, 0});
        rect->Stretch();
    }
    // The mini view has a cube of its own, which only follows its camera; it comes with the same layers.
    if (layers->miniView && !layers->miniView->GetComponentInChildren<MiniAxisCube>(Inactive::Include)) {
        MiniAxisCube::Create(layers->miniView->GetRect(), layers->miniCamera);
    }
    return CameraAxisCube::Create(place.GetTransform());
}

}  // namespace

void CameraCom::SetAxisCube(bool isON, Ref<ArchiveCamera> cam) {
    const Ref<CameraAxisCube> cube = FindAxisCube(true);
    if (!cube || !cam) return;
    using Mode = CameraAxisCube::AxisCubeMode;
    cube->SwitchMode(cam, cam->GetName() == ArchiveCamera::kFreeViewName ? Mode::Opearable : Mode::Static);
    // Both ways of viewing content hide the cube, whichever camera the host looks through meanwhile.
    const AppreciationModeCom& viewing = *World::Com<AppreciationModeCom>();
    const bool previewing = viewing.isAppreciationPreMode || viewing.IsViewingScene();
    World::Com<LayerCom>()->layers->axisCube->SetActive(isON && !previewing);
}

bool CameraCom::CheckAxisCube() const { return !FindAxisCube(false) || curVCameraId == ArchiveCamera::kFreeViewName; }

}  // namespace Kuvo3
