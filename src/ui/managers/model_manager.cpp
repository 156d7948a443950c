/*
 * Applies the editor's model commands to state shared through `ModModel`: `_model` is the current
 * model, `selectObj` the selected part and `_gizmo` its handle. Selection, by event or by tap,
 * ends in `OnSelectedTarget`, which writes `_model`; the visibility and pose commands read it
 * later and do nothing while it is empty. Bone, spine and cloth switches instead reach the rigs of
 * all collected actors through `ForEachActor`. New props take another path, as a packed command
 * put into the host's queue.
 */
#include "ui/managers/model_manager.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/models/data_model.h"
#include "common/models/mod_model.h"
#include "common/models/res_object.h"
#include "common/tools/log_tools.h"
#include "common/tools/path_tools.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/events/render_events.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "messages/Resources.pb.h"
#include "platform/canvas/event_system.h"
#include "platform/physics/raycast.h"
#include "platform/rendering/camera.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/framework/framework_views.h"

namespace KuvoLab {
namespace {

/// The first component `T` at or below each actor of the scene.
template <class T, class Visit>
void ForEachActor(Visit visit) {
    // Inactive children are searched too, so a hidden rig gets the same switch as a visible one.
    // An actor without a `T` is skipped, and one with several has only the first visited.
    for (const Ref<ArchiveActor>& actor : Ring::Get().Collect<ArchiveActor>()) {
        if (const Ref<T> found = actor->GetComponentInChildren<T>(Inactive::Include)) visit(*found);
    }
}

}  // namespace

void ModelManager::Init() { DataModel::Instance().ScanLocalDir(); }

void ModelManager::BindEvent() {
    using namespace MODEL_EVENT;
    EventManager::AddEventListener(INIT_MODEL, [](Ref<SceneObject>) {});
    // Relays a model event as an interface event, so the sender need not know the material view.
    EventManager::AddEventListener(SHOW_MODEL_MAT, [] { EventManager::Post(UIEvent::UPDATE_MAT_VIEW); });
    EventManager::AddEventListener(UPDATE_GIDZM, [](int) {});
    EventManager::AddEventListener(DEL_OBJ, [] {});
    EventManager::AddEventListener(SHOW_HIDE_ACTOR, this, &ModelManager::OnShowHideActor);
    EventManager::AddEventListener(SELECT_TARGET, this, &ModelManager::SelectedTarget);
    EventManager::AddEventListener(ADD_MODEL, this, &ModelManager::OnAddModel);
    EventManager::AddEventListener(SELECT_OBJECT, [](Ref<Transform>) {});
    EventManager::AddEventListener(OPEN_IK_CTRL, this, &ModelManager::OnOpenCtrlView);
    EventManager::AddEventListener(RESET_T_POSE, this, &ModelManager::ResetTpose);
    EventManager::AddEventListener(SWITCH_IK, [](bool) {});
    EventManager::AddEventListener(SWITCH_BONE, this, &ModelManager::SwitchBone);
    EventManager::AddEventListener(RESET_BONE, this, &ModelManager::ResetBone);
    EventManager::AddEventListener(SWITCH_SPINE, this, &ModelManager::SwitchSpine);
    EventManager::AddEventListener(BONE_PHYSIC, this, &ModelManager::SwitchBonePhysic);
}

void ModelManager::SelectedTarget(Ref<Transform> target) {
    // Climbs to the top of the hierarchy, so selecting a hand picks the whole figure.
    // `OnSelectedTarget` itself does not climb and stores the object it is given.
    if (target) target = &target->Root();
    OnSelectedTarget(target);
}

void ModelManager::OnSelectedTarget(Ref<Transform> target) {
    // An empty target clears the model, and the event below then carries false, which hides the
    // actor view.
    ModModel::Instance()._model = target ? Ref<SceneObject>(&target->GetObject()) : nullptr;
    EventManager::Post(UIEvent::SHOW_ACTOR_VIEW, static_cast<bool>(target));
}

void ModelManager::OnShowHideActor() {
    const Ref<SceneObject> model = ModModel::Instance()._model;
    if (!model) return;
    // The current model may be a part of a figure, since a tap stores the object of the collider
    // that was hit; going to the root toggles the whole figure.
    SceneObject& root = model->GetTransform().Root().GetObject();
    root.SetActive(!root.IsActive());
}

void ModelManager::OnAddModel(const ResObject& resObj) {
    pb::AddProp request;
    request.set_id(resObj.file_name);
    // The command carries the path in the local cache, not the server's `uri`; a `uri` that leads
    // out of the cache throws here, before anything is queued.
    request.set_path(PathTools::GetFileCache(resObj.uri));
    request.set_isautorank(PreferenceSettingCom::Values().isAutoRank);
    // Into the host's queue, so that the prop arrives in a later frame exactly as the host's would.
    NativeBridge::RecvProtocal(ProtocalTools::PackCmd(pb::Command::AddProp, request));
}

void ModelManager::OnOpenCtrlView(bool isShow) {
    if (!ikview) ikview = CreateManagedView<ikView>(true, KVUILayer::UI);
    if (!ikview) return;
    if (isShow) {
        ikview->OnShow();
    } else {
        ikview->OnHide();
    }
}

void ModelManager::ResetTpose() {
    const Ref<SceneObject> model = ModModel::Instance()._model;
    if (!model) return;
    // The search starts at the root because the stored model may lie below or beside the rig
    // component, and it includes inactive objects.
    const Ref<IKComponent> ik =
        model->GetTransform().Root().GetObject().GetComponentInChildren<IKComponent>(Inactive::Include);
    if (ik && ik->fk) ik->fk->ResetOriginpose();
}

void ModelManager::ResetBone() {
    // Works from `selectObj`, not from `_model`: a selection that is empty or has no `FKBone` of
    // its own changes nothing.
    const Ref<Transform> selected = ModModel::Instance().selectObj;
    const Ref<FKBone> bone = selected ? selected->GetObject().GetComponent<FKBone>() : nullptr;
    if (!bone) return;
    // The parent bone is reset by itself, without its other children. With an upper arm, forearm
    // and hand chained together and the forearm selected, all three are reset, but another child
    // of the upper arm is left alone.
    if (const Ref<Transform> parent = selected->Parent()) {
        if (const Ref<FKBone> parentBone = parent->GetObject().GetComponent<FKBone>()) parentBone->ResetInitPose();
    }
    for (const Ref<FKBone>& each : selected->GetObject().GetComponentsInChildren<FKBone>(Inactive::Include)) {
        each->ResetInitPose();
    }
}

void ModelManager::SwitchBone(bool isShow) {
    // The choice is also recorded in the model, beside being applied to the rigs that exist now.
    ModModel::Instance().isShowExtrafk = isShow;
    ForEachActor<FKComponet>([isShow](FKComponet& fk) { fk.SwitchBone(isShow); });
}

void ModelManager::SwitchSpine() {
    constexpr IKtype kControls[] = {IKtype::Spine2,       IKtype::Head,        IKtype::LeftHandTip,
                                    IKtype::RightHandTip, IKtype::LeftHeelTip, IKtype::RightHeelTip};
    // Read once, so every rig visited in this call gets the same value. The event carries no
    // argument: the preference has to be changed before it is posted.
    const bool shown = PreferenceSettingCom::Values().moreIK;
    ForEachActor<IKComponent>([shown, &kControls](IKComponent& ik) {
        for (const IKtype type : kControls) {
            // A rig need not have all six controls; those it lacks are skipped.
            if (const Ref<IKCtrl> control = ik.GetIK(type)) {
                control->activeInDisplayer = shown;
                control->active = shown;
            }
        }
    });
}

void ModelManager::SwitchBonePhysic(bool isOpen) {
    // Must be written before the rigs are visited, since `UpdateSimBoneState` is given no value
    // and follows the preference.
    PreferenceSettingCom::Values().isOpenFkPhysics = isOpen;
    // The scene has no cloth-physics manager of its own: each rig's cloth follows the preference.
    ForEachActor<FKComponet>([](FKComponet& fk) { fk.UpdateSimBoneState(); });
}

void ModelManager::OnBeginLoad(int /*n*/) {
    Log("开始加载");
    // Sent ahead of the tip, because the loading view may not be created until this request is
    // handled.
    EventManager::Post(UIEvent::SHOW_LOADING_VIEW, true, 0.0f, true);
    EventManager::Post(UIEvent::SET_LOADING_TIPS, std::string("正在解析模型"));
}

void ModelManager::ClearGizmo() {
    ModModel& model = ModModel::Instance();
    if (!model._gizmo) return;
    model._gizmo->Destroy();
    // With the reference cleared, a second call returns early instead of destroying the object
    // again.
    model._gizmo = nullptr;
}

bool ModelManager::IsOverSceneView(Vec2 screenPosition) {
    std::vector<UiHit> hits;
    EventSystem::Raycast(screenPosition, hits);
    // Only hits on `kUiLayer` count as editor elements. With no hits at all the result is true,
    // and a hit without an object or on another layer does not change that.
    return std::ranges::none_of(hits, [](const UiHit& hit) { return hit.object && hit.object->Layer() == kUiLayer; });
}

void ModelManager::OnTapPlayer(Vec2 screenPosition) {
    const Ref<Camera> camera = Camera::Main();
    // Without a main camera the tap is dropped whole, and the current selection stays as it was.
    if (!camera) return;
    const std::optional<RayHit> hit = Raycast(camera->ScreenPointToRay(screenPosition));
    if (IsOverSceneView(screenPosition)) {
        // A tap that hits nothing still posts, with a default `Vec3` as the point.
        EventManager::Post(VOLUME_EVENT::SET_DOF_POINT, hit ? hit->point : Vec3());
    }
    // A ray that hits nothing deselects: the model is cleared and the actor view hides.
    OnSelectedTarget(hit && hit->collider ? Ref<Transform>(&hit->collider->GetTransform()) : nullptr);
}

}  // namespace KuvoLab
