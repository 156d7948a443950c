/*
 * Construction switches the aids off, saves the overlay flag and camera masks, and posts the drag
 * start last; destruction undoes these steps in reverse. Each component is looked up afresh and
 * skipped when absent.
 */
#include "animation/recording/hidden_editing_aids.h"

#include "animation/curves/anim_event.h"
#include "core/events/event_manager.h"
#include "core/layers.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/outline/play_highlight_anim.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {

void ShowEditingAids(bool show) {
    if (const Ref<OptModelIkCom> handles = OptModelIkCom::Get()) handles->SetActive(show);
    if (const Ref<ModelSublineCom> gizmo = ModelSublineCom::Get()) gizmo->SetIsRenderObject(show);
    if (const Ref<ObjSelectCom> selection = ObjSelectCom::Get()) {
        if (show) {
            selection->SetStartOptObj();
        } else {
            selection->SetEndOptObj();
        }
    }
}

HiddenEditingAids::HiddenEditingAids() {
    ShowEditingAids(false);
    if (const Ref<CameraCom> cameras = CameraCom::Get()) {
        drewOverlays_ = std::exchange(cameras->drawsEditingOverlays, false);
    }
    if (const Ref<LayerCom> layers = LayerCom::Get()) {
        for (const Ref<Camera>& camera : {layers->cameraMain(), layers->mainCamera()}) {
            // Both getters may give the same camera. A second entry would save the mask already
            // stripped of helpers, and restoring it last would leave them hidden.
            const bool kept = std::ranges::any_of(masks_, [&](const auto& entry) { return entry.first == camera; });
            if (!camera || kept) continue;
            masks_.emplace_back(camera, camera->cullingMask);
            // Only the helper bits are cleared, so the camera's other layers still draw.
            camera->cullingMask &= ~Layer::kEditorHelpers;
        }
    }
    for (const Ref<PlayHighlightAnim>& outline : SceneObject::FindAll<PlayHighlightAnim>()) outline->SetDrawn(false);
    KuvoLab::EventManager::Post(AnimEvent::START_DRAG);
}

HiddenEditingAids::~HiddenEditingAids() {
    KuvoLab::EventManager::Post(AnimEvent::END_DRAG);
    // Outlines are searched for again, so one created meanwhile is switched on too.
    for (const Ref<PlayHighlightAnim>& outline : SceneObject::FindAll<PlayHighlightAnim>()) outline->SetDrawn(true);
    for (const auto& [camera, mask] : masks_) {
        // A camera destroyed meanwhile leaves an empty reference.
        if (camera) camera->cullingMask = mask;
    }
    if (const Ref<CameraCom> cameras = CameraCom::Get()) cameras->drawsEditingOverlays = drewOverlays_;
    ShowEditingAids(true);
}

}  // namespace Kuvo3
