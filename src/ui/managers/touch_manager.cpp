/*
 * Turns gestures and gizmo drags into editor events and into the picked object in `ModModel`.
 * `Init` makes the long-press recognizer and subscribes to it, so long presses arrive unaided,
 * while the tap and gizmo handlers run when their owners call them. A tap goes through
 * `OnTapPlayer` to `OnSelectedTarget`, which writes the pick.
 */
#include "ui/managers/touch_manager.h"

#include "common/models/mod_model.h"
#include "common/tools/log_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/canvas/event_system.h"
#include "platform/input/gestures.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "ui/editor_keys.h"

namespace KuvoLab {

TouchManager::TouchManager() = default;
// Defined here because the header only declares `LongPressRecognizer`, and `unique_ptr` needs the
// complete type to destroy it.
TouchManager::~TouchManager() = default;

void TouchManager::Init() {
    BaseManager::Init();
    longPress_ = std::make_unique<LongPressRecognizer>();
    longPress_->updated.Add(this, &TouchManager::LongPressGestureUpdated);
}

void TouchManager::BindEvent() { BaseManager::BindEvent(); }

void TouchManager::LongPressGestureUpdated(const GestureRecognizer& recognizer) {
    if (recognizer.State() == GestureState::Began) {
        EventManager::Post(UIEvent::SHOW_TOOLS_PANEL, true, recognizer.Focus());
    } else if (recognizer.State() == GestureState::Ended) {
        // Hiding needs no position, so an empty one fills the argument. States other than began
        // and ended post nothing.
        EventManager::Post(UIEvent::SHOW_TOOLS_PANEL, false, Vec2{});
    }
}

void TouchManager::OnTapPlayer(const GestureRecognizer& recognizer) {
    if (recognizer.State() != GestureState::Ended) return;
    const Ref<Camera> camera = Camera::Main();
    if (!camera) return;
    const std::optional<RayHit> hit = Raycast(camera->ScreenPointToRay(recognizer.Focus()), kInfinity, kAllLayers);
    if (!IsOverCountedUi(recognizer.Focus())) return;
    // A ray that meets nothing clears the pick; a hit without a collider leaves the earlier pick
    // as it is.
    if (!hit) return OnSelectedTarget(nullptr);
    if (!hit->collider) return;
    Transform& touched = hit->collider->GetTransform();
    LogTools::Log(touched.GetObject().name);
    OnSelectedTarget(touched);
}

bool TouchManager::IsOverCountedUi(Vec2 screenPoint) {
    std::vector<UiHit> hits;
    EventSystem::Raycast(screenPoint, hits);
    // Hits tagged "home" and "touch" alone give false, and so does no hit; one more element with
    // another tag gives true.
    return std::ranges::any_of(
        hits, [](const UiHit& hit) { return hit.object && hit.object->tag != "home" && hit.object->tag != "touch"; });
}

void TouchManager::OnSelectedTarget(Ref<Transform> target) {
    ModModel::Instance()._model = target ? Ref<SceneObject>(target->GetObject()) : Ref<SceneObject>();
}

void TouchManager::OnGizmoPostDragBegin(Ref<SceneObject> /*gizmo*/, int /*handleId*/) {
    EventManager::Post(TOUCH_EVENT::GIZMO_BEGIN);
}

void TouchManager::OnGizmoPostDrag(Ref<SceneObject> /*gizmo*/, int /*handleId*/) {
    EventManager::Post(TOUCH_EVENT::GIZMO_DRAG);
}

void TouchManager::OnGizmoPostDragEnd(Ref<SceneObject> /*gizmo*/, int /*handleId*/) {
    EventManager::Post(TOUCH_EVENT::GIZMO_END);
}

void TouchManager::ClearGizmo() {
    ModModel& model = ModModel::Instance();
    if (!model._gizmo) return;
    model._gizmo->Destroy();
    // Clearing the reference makes a second call return early.
    model._gizmo = nullptr;
}

}  // namespace KuvoLab
