/*
 * Builds the toolkit's root object and ties the focus camera to it. The root answers the camera's
 * permission events and steps it from its own update, while the gizmo on a child object looks the
 * camera up at each use and does nothing when there is none. Registration comes first, since it is
 * what makes the builder available under the template path.
 */
#include "viewport/focus/edit_toolkit_root.h"

#include "platform/assets/resources.h"
#include "platform/canvas/event_system.h"
#include "platform/rendering/camera.h"
#include "viewport/focus/rt_focus_camera.h"

namespace Kuvo3 {
namespace {

void BuildRoot(SceneObject& root) {
    // The camera controller wakes before the root, which then finds it bound.
    root.AddComponent<RTFocusCamera>();
    root.AddComponent<EditToolkitRoot>();
    SceneObject::Create("OrientationGizmo", root.GetTransform())->AddComponent<OrientationGizmo>();
}

}  // namespace

void EditToolkitRoot::OnCreate() {
    focusCamera = GetComponent<RTFocusCamera>();
    // A root that was not made by BuildRoot may lack the controller, so it gets one here.
    if (!focusCamera) focusCamera = GetObject().AddComponent<RTFocusCamera>();
    // Asked again for each input check, so a change of isGizmoDragging takes effect at the next
    // one.
    focusCamera->CanProcessInput.Add(
        this, [this](PermissionAnswer& answer) { isGizmoDragging ? answer.No() : answer.Yes(); });
    focusCamera->CanUseScrollWheel.Add(this, [](PermissionAnswer& answer) {
        const Ref<EventSystem> events = EventSystem::Current();
        events && events->IsPointerOverUi() ? answer.No() : answer.Yes();
    });
}

void EditToolkitRoot::Update() {
    if (focusCamera) focusCamera->Update_SystemCall();
}

void OrientationGizmo::OnAxisCapPicked(Vec3 axis) {
    // The camera looks back from the picked side: for the axis (1, 0, 0) it looks along (-1, 0,
    // 0).
    if (const Ref<RTFocusCamera> camera = RTFocusCamera::Get()) camera->PerformRotationSwitch(Quat::Look(-axis, kUp));
}

void OrientationGizmo::OnCentreCapPicked() {
    if (const Ref<RTFocusCamera> camera = RTFocusCamera::Get()) camera->PerformProjectionSwitch();
}

std::string OrientationGizmo::ProjectionLabel() const {
    using Type = CameraPrjSwitchTransition::Type;
    const Ref<RTFocusCamera> camera = RTFocusCamera::Get();
    const Ref<Camera> view = camera ? camera->TargetCamera() : nullptr;
    if (!view) return "";
    if (camera->IsDoingProjectionSwitch()) {
        return camera->PrjSwitchTransitionType() == Type::ToOrtho ? "Orthographic" : "Perspective";
    }
    return view->orthographic ? "Orthographic" : "Perspective";
}

void RegisterEditToolkitTemplates() { Resources::RegisterTemplate(EditToolkitRoot::kTemplatePath, BuildRoot); }

}  // namespace Kuvo3
