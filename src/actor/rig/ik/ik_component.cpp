/*
 * Runs the rig's two frame callbacks and holds its look-ups, pins and display switches.
 * DriveTargets passes running edits and touches on to the controls, while FollowBones lets the
 * controls and their binding objects catch up with the bones. Pins work in two steps: a pin takes
 * over the pose of its handle, and the effector of the full-body solver is then aimed at the pin.
 * NoteHeldLimbs and HoldAtPin share `heldAs_`, which tells a limb that still lies where it was
 * held from one that has been posed since.
 */
#include "actor/rig/ik/ik_component.h"

#include "actor/poses/standard_skeleton.h"
#include "actor/rig/ik/control_groups.h"
#include "animation/keys/anim_com.h"
#include "common/utils/rig_maintenance.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/physics/collider.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/renderer.h"
#include "render/layers/layer_com.h"
#include "viewport/gizmo/model_subline_com.h"

namespace KuvoLab {
namespace {

struct SharedByAllRigs {
    Ref<StandardSkeleton> skeleton;
};

// The result stays the same when both move together. A model turned by 90 degrees and a hand
// turned by 120 about the same axis give 30, wherever the model stands.
Pose PoseIn(const Transform& space, const Transform& object) {
    return {space.InverseTransformPoint(object.Position()), Inverse(space.Rotation()) * object.Rotation()};
}

// Writes only the goal itself. Weights and `target` stay as they are, so a caller that wants the
// effector to go by this goal has to see to those.
void AimAt(IkEffector& effector, const Transform& pin) {
    effector.position = pin.Position();
    effector.rotation = pin.Rotation();
}

}  // namespace

// ---- Life and the frame

void IKComponent::OnCreate() {
    RunIn(Phase::DragTargets, &IKComponent::DriveTargets);
    RunIn(Phase::FollowBones, &IKComponent::FollowBones);
}

// The parent is remembered as it is at the start, and OnDestroy destroys that object along with
// the rig, even if the model hangs elsewhere by then.
void IKComponent::OnStart() { parentTran = GetTransform().Parent(); }

void IKComponent::OnDestroy() {
    if (isSelect) UnBindEvent();
    if (parentTran) parentTran->GetObject().Destroy();
    if (sublineCom) sublineCom->isSkipUpdate = false;
}

void IKComponent::DriveTargets() {
    // No offset is passed, so it is zero: the edit goes on from the transform as it stands.
    if (isStart) OnInput(temp);
    if (drive_) StepFootDrive();
    if (!mayBeTouched_) return;
    ForEachControl(*this, [](IKCtrl& control) {
        if (control.isTouching) control.UpdateTouch(IKTouchPhase::Touching);
    });
    // Asked again after the walk, so the flag drops in the same frame in which the last touch is
    // gone, and the next frame can return early.
    mayBeTouched_ = IsAnyTouched();
}

void IKComponent::FollowBones() {
    // Most actors stand still most of the time, and then their hundred handles and bindings cost nothing.
    const auto changes = [] { return Transform::ChangeCount() + Transform::StructureChangeCount(); };
    if (followedAt_ == changes() && !mayBeTouched_) return;
    ForEachControl(*this, [](IKCtrl& control) {
        // A follower is taken for granted on each control, whereas the binding object is optional:
        // hidden controls are built without one.
        if (control.folow->IsRunning()) control.folow->Follow();
        if (control.bindBone) control.bindBone->Follow();
    });
    // Counted afresh after the walk. With the count from before it, whatever the followers wrote
    // would look like news in the next frame, and a rig at rest would keep walking.
    followedAt_ = changes();
}

void IKComponent::SetFolow(bool isOpen) {
    ForEachControl(*this, [isOpen](IKCtrl& control) { control.SwitchFollow(isOpen); });
}

// ---- Looking up

Ref<IKCtrl> IKComponent::GetIK(IKtype type) const {
    const auto control = ikDict.find(type);
    return control == ikDict.end() ? nullptr : control->second;
}

Ref<Transform> IKComponent::GetBindingNode(BonePath path) const {
    const auto bone = fkNodes.find(path);
    return bone == fkNodes.end() ? nullptr : bone->second;
}

BonePath IKComponent::GetBindingNode(Ref<Transform> bone) const {
    // Entries of the map may be empty, and a null bone would match one of them. That is why the
    // return below also tests `bone` and gives `None` for null.
    const auto bound = std::ranges::find_if(fkNodes, [&](const auto& entry) { return entry.second == bone; });
    return bone && bound != fkNodes.end() ? bound->first : BonePath::None;
}

Ref<Transform> IKComponent::GetBone(HumanBone bone) const { return animator ? animator->GetBone(bone) : nullptr; }

// Upwards, so that an actor in a group does not find its neighbour's.
Ref<AnimCom> IKComponent::GetAnimCom() const {
    const Ref<AnimCom> own = GetComponent<AnimCom>();
    const Ref<Transform> holder = GetTransform().Parent();
    return own || !holder ? own : holder->GetComponent<AnimCom>();
}

float IKComponent::GetFkScaleParam() const {
    const Ref<Transform> knee = GetBindingNode(BonePath::RightLeg), hip = GetBindingNode(BonePath::RightUpLeg);
    // Measured between world positions, so the scale of the model is part of it.
    return knee && hip ? Distance(knee->Position(), hip->Position()) : 1;
}

StandardSkeleton& IKComponent::GetStandardSkeleton() const {
    Ref<StandardSkeleton>& skeleton = EngineLocal<SharedByAllRigs>().skeleton;
    // Made on first use. The rig that asks first lends it its own pose; later callers get it as it
    // stands.
    if (!skeleton) {
        skeleton = Resources::Instantiate("ik/STD_SKL")->GetComponent<StandardSkeleton>();
        skeleton->SetPose(GetHumanPose());
    }
    return *skeleton;
}

// ---- Pins

Ref<SceneObject> IKComponent::PinOf(IKtype t) const {
    const LimbControls* limb = LimbOf(t);
    // LimbOf also finds the limb of a bend or root control, so the second test leaves the hand and
    // foot controls alone with a pin.
    if (!limb || limb->tip != t) return nullptr;
    // The order must be that of `LimbId`, which the pins in the builder's WireTip follow too:
    // index 2 is the left foot.
    return std::array{leftHand, rightHand, leftfoot, rightfoot}[static_cast<int>(limb->id)];
}

bool IKComponent::IsPin(IKtype t) const {
    const Ref<SceneObject> pin = PinOf(t);
    return pin && pin->IsActive();
}

void IKComponent::Pin(IKtype t, bool b) {
    if (const Ref<SceneObject> pin = PinOf(t)) pin->SetActive(b);
}

void IKComponent::SyncFootPos() {
    for (const LimbControls& limb : kLimbs) {
        const Ref<Transform> handle = HandleOf(*this, limb.tip);
        const Ref<SceneObject> pin = PinOf(limb.tip);
        if (handle && pin) pin->GetTransform().SetWorldPose(handle->WorldPose());
    }
    SyncFootPosByMoveRoot();
}

// Pins are children of the model and travel with it, but an effector holds plain world values, so
// these have to be copied again after each move of the model.
void IKComponent::SyncFootPosByMoveRoot() {
    for (const LimbControls& limb : kLimbs) {
        if (const Ref<SceneObject> pin = PinOf(limb.tip)) AimAt(fik->Effector(limb.tipEffector), pin->GetTransform());
    }
}

// A foot that the body has lifted off its pin finds it again when the body comes back down. A foot that a pose, a
// mirror or its own bones have moved must not be pulled back there.
void IKComponent::HoldAtPin(IKCtrl& limb) {
    // `limb` must be the control of a hand or foot: the results of PinOf and LimbOf are used
    // unchecked.
    Transform& pin = PinOf(limb.ikType)->GetTransform();
    const std::optional<Pose>& held = heldAs_[static_cast<int>(LimbOf(limb.ikType)->id)];
    const Pose now = PoseIn(GetTransform(), *limb.targetBone);
    // The comparison is made in the model's space, so a model that has walked off does not count
    // as posed. A hand noted at x = 0.3 and found at 0.3005 is past the tolerance, and its pin
    // moves to it. At 0.30005 the pin stays, so rounding cannot make it creep.
    if (!held || !Near(held->position, now.position, 1e-4f) || Angle(held->rotation, now.rotation) > 0.05f) {
        pin.SetWorldPose(limb.targetBone->WorldPose());
    }
    limb.effector->target = nullptr;
    limb.limp->StoreDefaultLocalState();
    AimAt(*limb.effector, pin);
}

void IKComponent::NoteHeldLimbs() {
    for (const LimbControls& limb : kLimbs) {
        const IkEffector& effector = fik->Effector(limb.tipEffector);
        // An effector that is led by a target or has no weight holds nothing. Its limb keeps the
        // older note, and HoldAtPin will measure against that.
        if (effector.target || effector.positionWeight <= 0) continue;
        heldAs_[static_cast<int>(limb.id)] = PoseIn(GetTransform(), *effector.Bone());
    }
}

// ---- Display and picking

void IKComponent::ShowOrHideAllIK(bool isShow) {
    ForEachControl(*this, [isShow](IKCtrl& control) { control.active = isShow; });
}

void IKComponent::SwitchBodyIK(bool isShow) {
    for (const Ref<IKCtrl>& control : hideCtrls) control->canShow = isShow;
}

void IKComponent::SetSkinActive(bool isShow) {
    isShowSkin = isShow;
    for (const Ref<SkinnedMeshRenderer>& skin : GetComponentsInChildren<SkinnedMeshRenderer>())
        skin->SetEnabled(isShow);
}

void IKComponent::UpdateMeshCollider(bool) {
    // Colliders whose objects are gone are dropped first, so the list does not grow with each
    // change of clothes or meshes.
    std::erase_if(coliders, [](const Ref<MeshCollider>& collider) { return !collider; });
    SwitchColider(true);
    for (const Ref<SkinnedMeshRenderer>& skin : GetComponentsInChildren<SkinnedMeshRenderer>()) {
        if (!skin->mesh) continue;
        const Ref<MeshCollider> collider = skin->GetObject().GetOrAddComponent<MeshCollider>();
        if (std::ranges::find(coliders, collider) == coliders.end()) coliders.push_back(collider);
        // The baked mesh is a snapshot. The collider does not bend with the skin, so this has to
        // run again after a pose change before picking fits the new shape.
        collider->SetMesh(skin->Bake());
    }
}

void IKComponent::SwitchColider(bool isOpen) {
    for (const Ref<MeshCollider>& collider : coliders) {
        if (collider) collider->SetEnabled(isOpen);
    }
}

/// Lets the view come close enough to pose a finger.
void IKComponent::CheckCamPhysic() {
    const Ref<LayerCom> views = World::Com<LayerCom>();
    if (!views || !views->layers) return;
    const Ref<Camera> camera = views->cameraDeputy();
    if (!camera) return LogError("摄像机为空 无法添加碰撞体");
    camera->GetObject().GetOrAddComponent<SphereCollider>()->SetRadius(0.6f);
    camera->nearPlane = 0.01f;
}

// ---- For animation and constraints

void IKComponent::SetIsAnimPlaying(bool isPlaying) {
    // The value is stored before the listeners run, so one that asks `isAnimPlaying` already gets
    // the new answer.
    playEvt.Raise(animPlaying_ = isPlaying);
    // Playing switches the followers on; stopping leaves them as they are.
    if (isPlaying) SetFolow(true);
}

void IKComponent::RegisteaarPlayingEvt(const Listener<bool>& act) {
    playEvt.Remove(act);
    playEvt.Add(act);
}

void IKComponent::EndCst() {
    UpdateBindPose();
    if (animator) KuvoUtils::UpdateChannelBoxValue(*animator);
}

}  // namespace KuvoLab
