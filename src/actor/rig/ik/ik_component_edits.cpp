/*
 * Carries an edit of a posed actor from its first touch to its end, whether the user moves an IK
 * control or a bone handle. Gizmo drags arrive as OnPreStart, OnInput and OnEndInput; channel
 * edits arrive through OnTransform, which opens an edit itself and sets a timer to close those
 * made on controls. BeginEdit chooses the path: a control becomes `_touchIk`, while anything else
 * leaves that empty and goes through OnFKUpdate. When a bone edit ends, the solvers are run,
 * re-read from the new pose and put to rest. Several controls can be dragged as one through
 * `isMulti` and `temp_iks`.
 */
#include "actor/face/actor_face_component.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/control_groups.h"
#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/euler_angles.h"
#include "common/utils/rig_maintenance.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "platform/humanoid/animator.h"
#include "platform/ik/biped_ik.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {
namespace {

/// Longer than the channel box waits before it ends an edit itself.
constexpr int kIdleEditMilliseconds = 4 * kSettleMilliseconds;

/// The control on a handle, or the one behind a binding object.
Ref<IKCtrl> ControlOf(Ref<Transform> t) {
    if (!t) return nullptr;
    if (const Ref<IKCtrl> control = t->GetComponent<IKCtrl>()) return control;
    // A binding object carries no control of its own, so the result here is whichever control its
    // binding names, which may be null; callers test for that.
    if (const Ref<IKBinding> binding = t->GetComponent<IKBinding>()) return binding->ctrl;
    LogWarning("not ik{}", t->GetName());
    return nullptr;
}

bool IsSelectingSeveral() {
    const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>();
    return selection && selection->ikFkSelectMode == pb::SetSelectionMode::Multi;
}

// Zero weight stops the chain from pulling its bones, and `fixTransforms` off stops it from
// putting them back to their default state, which would undo a bone moved by hand.
void MuteChain(const Ref<IKCtrl>& control) {
    if (!control || !control->ccd) return;
    control->ccd->weight = 0;
    control->ccd->fixTransforms = false;
}

template <class Action>
void ForEachBoneHandle(FKComponet& fk, Action action) {
    for (const auto& [group, handles] : fk.allBoneDic) {
        for (const Ref<FKBone>& handle : handles) {
            if (handle) action(*handle);
        }
    }
}

/// Gives one control of a multiple selection a firm hold.
void TakeHold(IKCtrl& control, pb::SublineOptMode mode) {
    // A control that is already touched is not begun a second time.
    if (!control.isTouching) control.OnTouchBegin();
    if (control.effector) SetWeights(*control.effector, 1);
    if (control.limp) control.limp->weight = 1;

    if (const LimbControls* limb = LimbOf(control.ikType)) {
        // Moving a hand or foot leaves its elbow or knee free to follow (0), rotating it holds the
        // bend (1), and scaling keeps the weight as it was.
        if (control.ikType == limb->tip && mode != pb::Scale) control.bend->weight = mode == pb::Rotate ? 1 : 0;
        if (control.ikType == limb->bend) control.bend->weight = 1;
    } else if (control.ikType == IKtype::Body) {
        // The body carries the legs with it, so both feet get full position weight to keep their
        // place while it moves.
        for (const LimbControls& leg : kLegs) {
            control.fik->Effector(leg.tipEffector).positionWeight = 1;
            control.fik->Mapping(leg.id).weight = 1;
        }
    }
}

/// Lets go of the controls that act on a bone.
void FreeBone(const IKComponent& rig, const FKBone& handle) {
    const auto& table = FKComponet::GetFKIKConfig();
    const auto row = table.find(handle.bonePath);
    if (row == table.end()) return;
    // One bone can answer to several controls. A name that is no IKtype is looked up as None, and
    // a type the rig has no control for is skipped.
    for (const std::string& name : row->second.iktype) {
        const Ref<IKCtrl> control = rig.GetIK(TryParseEnum<IKtype>(name).value_or(IKtype::None));
        if (!control) continue;
        if (control->effector) {
            // The bend weight is cleared just for controls without an effector; one that has both
            // keeps its bend.
            SetWeights(*control->effector, 0);
        } else if (control->bend) {
            control->bend->weight = 0;
        }
        MuteChain(control);
    }
}

// Takes the limb's effector, bend and mapping from the present pose, so that the next solve does
// not start from the one before the edit.
void ReadLimb(FullBodyIk& fik, const LimbControls& limb) {
    fik.Effector(limb.tipEffector).Initiate();
    fik.Bend(limb.id).Initiate();
    fik.Mapping(limb.id).StoreDefaultLocalState();
}

}  // namespace

// ---- Binding

void IKComponent::BindEvent() {
    // The flag is raised before the listeners are added, so a second call before UnBindEvent
    // returns here and no listener is added twice.
    if (std::exchange(isSelect, true)) return;
    try {
        EventManager::AddEventListener(CHANGE_FOOTGERS, this, &IKComponent::OnChangeFinger);
        EventManager::AddEventListener(MIRROR_FULLBODY, this, &IKComponent::MirrorFullbody);
        EventManager::AddEventListener(FULL_BODY, this, &IKComponent::SwitchFullBody);
        EventManager::AddEventListener(MIRROR_LEFT2RIGHT, this, &IKComponent::MirrorLeft2Right);
        EventManager::AddEventListener(IKBLEND, this, &IKComponent::SetIKBlend);

        sublineCom = World::Com<ModelSublineCom>();
        if (sublineCom) {
            sublineCom->onStartOpt.Add(this, &IKComponent::OnPreStart);
            sublineCom->onInOpt.Add(this, &IKComponent::OnInput);
            sublineCom->onEndOpt.Add(this, &IKComponent::OnEndInput);
        } else {
            Log("BindEvent sublineCom is null");
        }
        if (fk) {
            fk->BindEvent();
            fk->SetDectectHandFoot(true);
        } else {
            Log("BindEvent fk is null");
        }
        mpr ? mpr->BindEvent() : Log("BindEvent mpr is null");
        // The face's control points answer the head view while the actor is the one posed.
        if (const Ref<ActorFaceComponent> face = GetComponentInChildren<ActorFaceComponent>(Inactive::Include)) {
            // Unbinding first keeps a face that is already bound from being bound twice.
            face->UnBindEvent();
            face->BindEvent();
        }
        SetFolow(true);
        if (const Ref<AnimCom> animation = GetAnimCom()) animation->BindEvent();
    } catch (const std::exception& failure) {
        LogError("BindEvent Exception: {}", failure.what());
    }
}

void IKComponent::UnBindEvent() {
    // Lowering the flag lets the next BindEvent register everything again.
    isSelect = false;
    try {
        EventManager::RemoveEventListener(CHANGE_FOOTGERS, this, &IKComponent::OnChangeFinger);
        EventManager::RemoveEventListener(MIRROR_FULLBODY, this, &IKComponent::MirrorFullbody);
        EventManager::RemoveEventListener(FULL_BODY, this, &IKComponent::SwitchFullBody);
        EventManager::RemoveEventListener(MIRROR_LEFT2RIGHT, this, &IKComponent::MirrorLeft2Right);
        EventManager::RemoveEventListener(IKBLEND, this, &IKComponent::SetIKBlend);

        if (sublineCom) {
            // `sublineCom` is the object BindEvent stored, so the callbacks come off the one they
            // were added to.
            sublineCom->onStartOpt.RemoveAll(this);
            sublineCom->onInOpt.RemoveAll(this);
            sublineCom->onEndOpt.RemoveAll(this);
        } else {
            Log("UnBindEvent sublineCom is null");
        }
        if (fk) {
            fk->UnBindEvent();
            fk->SetDectectHandFoot(false);
        } else {
            Log("UnBindEvent fk is null");
        }
        mpr ? mpr->UNBindEvent() : Log("UnBindEvent mpr is null");
        if (const Ref<ActorFaceComponent> face = GetComponentInChildren<ActorFaceComponent>(Inactive::Include)) {
            face->UnBindEvent();
        }
        if (const Ref<AnimCom> animation = GetAnimCom()) animation->UnBindEvent();
    } catch (const std::exception& failure) {
        Log("UnBindEvent Exception: {}", failure.what());
    }
}

// ---- The cycle of an edit

void IKComponent::OnTransform(Ref<Transform> t, pb::ChannelAxis axis) {
    // Moving on to another handle completes the edit of the previous one, unless both belong to
    // the same multiple selection. With A and B held together, A then B stays one edit; A then an
    // outside C first ends A.
    if (isStart && temp != t && !(IsHeldTogether(temp) && IsHeldTogether(t))) OnEndInput(temp);
    // Relies on the axes being declared as moves, then rotations, then scales. An axis outside
    // that range keeps the previous type. This must come before BeginEdit, which reads
    // `transformType`.
    if (axis >= pb::MoveX && axis <= pb::ScaleZ) {
        transformType = axis <= pb::MoveZ ? pb::Move : axis <= pb::RotateZ ? pb::Rotate : pb::Scale;
    }
    if (!isStart) BeginEdit(t);
    isStart = true;
    temp = t;

    // Undo writes a handle and walks away, which would leave the solvers holding it for ever.
    if (!_touchIk) return;
    // The name holds the instance id, so two actors do not share a timer. The edit may have ended
    // before the timer fires, hence the repeated checks; `temp` is read at that moment, so the
    // handle ended is the latest one.
    GlobalTimeCom::RunOnce(fmt::format("iktransform{}", InstanceId()), kIdleEditMilliseconds, [rig = Ref(this)] {
        if (rig && rig->isStart && rig->_touchIk) rig->OnEndInput(rig->temp);
    });
}

bool IKComponent::IsHeldTogether(Ref<Transform> t) const {
    // The list counts just while `isMulti` is set; handles left in it from an earlier selection
    // are ignored otherwise.
    return isMulti && std::ranges::find(temp_iks, t) != temp_iks.end();
}

void IKComponent::OnPreStart(Ref<Transform> t) {
    // A channel edit may still be open when a gizmo drag starts. `isStart` marks such edits alone;
    // a gizmo drag does not raise it.
    if (isStart) OnEndInput(temp);
    SyncFootPosByMoveRoot();
    if (!IsSelectingSeveral()) isMulti = false;
    // Has to be set before BeginEdit, where the type decides on the colliders and on how a spine
    // bone is treated.
    if (sublineCom) transformType = sublineCom->transformType;
    BeginEdit(t);
}

void IKComponent::BeginEdit(Ref<Transform> t) {
    ReleaseNow();
    SwitchColider(transformType != pb::Scale);
    // The control of the previous edit is reset while `_touchIk` still points to it.
    if (_touchIk) _touchIk->InitIsTouchingState();
    _touchIk = t ? t->GetComponent<IKCtrl>() : nullptr;
    if (_touchIk) {
        OnIKUpdate();
        fk->SetAllFKActive(false);
        // Can lower the flag but not raise it, since IsHeldTogether is false without it. Touching
        // a control outside the selection thus turns the drag into a single one; UpdateIKFK is
        // what raises the flag.
        isMulti = IsHeldTogether(t);
        ForEachDragged(&IKCtrl::OnTouchBegin);
        return;
    }
    OnFKUpdate();
    if (!t) return;
    if (const Ref<FKBone> handle = t->GetComponent<FKBone>()) BeginBoneEdit(*handle);
    // Handles that are not selected are switched off for the length of the edit;
    // ReactivateBoneHandles brings them back.
    ForEachBoneHandle(*fk, [](FKBone& handle) { handle.SetFKActive(handle.isSelect); });
}

void IKComponent::BeginBoneEdit(FKBone& handle) {
    // A range test, so it depends on the spine bones standing next to each other in BonePath.
    const bool isSpine = handle.bonePath >= BonePath::Spine && handle.bonePath <= BonePath::Spine2;
    if (!isFullbody && isSpine && transformType != pb::Scale) {
        // Bending the spine would swing the arms along, so outside full-body mode the solver is
        // switched on and both hands are held at their pins. EndBoneEdit puts the solver back to
        // rest.
        fik->weight = 1;
        for (const LimbControls& arm : kArms) {
            const Ref<IKCtrl> hand = GetIK(arm.tip);
            if (!hand) continue;
            HoldAtPin(*hand);
            hand->SetIKPositionWeight(IKCtrl::kNoWeight);
            hand->SetIKRotationWeight(IKCtrl::kNoWeight);
        }
    }
    MuteChain(handle.connectIK);
}

void IKComponent::OnInput(Ref<Transform> t, Vec3) {
    if (IsSelectingSeveral()) return;
    // In a control edit each step goes to the dragged controls. In a bone edit the gizmo moves the
    // bone itself, and the step just keeps the connected chain from pulling it back.
    if (!isFKUpdate) return ForEachDragged(&IKCtrl::OnTouch);
    if (const Ref<FKBone> handle = t ? t->GetComponent<FKBone>() : nullptr) MuteChain(handle->connectIK);
}

void IKComponent::OnEndInput(Ref<Transform> t) {
    // The late end of an edit that `OnTransform` has already completed must not cut the present one short.
    const bool isControl = t && t->GetComponent<IKCtrl>();
    // An end that names a control is accepted if that control is the touched one or if several are
    // dragged.
    if (isControl && !isMulti && (!_touchIk || t != Ref(_touchIk->GetTransform()))) return;

    isStart = false;
    const Ref<IKCtrl> touched = _touchIk;
    const bool wasBoneEdit = isFKUpdate && !touched;
    // Without a handle there is no pose to read back, so letting the solvers rest is all that
    // remains.
    if (wasBoneEdit && !t) return RestIfIdle();
    if (wasBoneEdit) {
        EndBoneEdit(*t);
    } else {
        if (GetComponentInParent<SelectedTarget>()) ReactivateBoneHandles();
        // ForEachDragged falls back on `_touchIk` for a single control, so the pointer may be
        // cleared only after this call.
        ForEachDragged(&IKCtrl::OnTouchEnd);
        if (touched) touched->InitIsTouchingState();
        _touchIk = nullptr;
    }
    EndCst();

    // The hips and their control are one thing to the user, so they show the same angles.
    const Ref<IKCtrl> body = GetIK(IKtype::Body);
    if (!body) return;
    // Whichever of the two was edited is passed second, as the source of the angles.
    if (wasBoneEdit && t == body->targetBone) {
        KuvoUtils::CopyInpectorEulers(body->GetTransform(), *t);
    } else if (touched == body) {
        Log("IK : {}Bind : {}", body->GetName(), body->targetBone->GetName());
        KuvoUtils::CopyInpectorEulers(*body->targetBone, body->GetTransform());
    }
}

void IKComponent::ReactivateBoneHandles() {
    fk->SetAllFKActive(true);
    // Activating a handle draws it; a view that shows the controls alone keeps the bones hidden.
    if (!fk->isShow) fk->Show(false);
}

void IKComponent::EndBoneEdit(Transform& t) {
    // Covers a move of the actor as a whole, by its own transform or by its parent.
    if (&t == &GetTransform() || &t == GetTransform().Parent().Get()) {
        if (const Ref<OptModelIkCom> overlay = World::Com<OptModelIkCom>()) overlay->isRenderObject = true;
    }
    ReactivateBoneHandles();
    ForEachBoneHandle(*fk, [](FKBone& handle) { handle.isSelect = false; });

    // Selected controls were held while the bone moved.
    if (isMulti) ForEachDragged(&IKCtrl::InitIsTouchingState);
    // Solves while the weights are still up, so that the pose read below contains the held limbs.
    // Calling this after UpdateFK or RestIfIdle would find the full-body solver at zero weight.
    SolveNow();
    NoteHeldLimbs();
    if (const Ref<FKBone> handle = t.GetComponent<FKBone>()) {
        UpdateFK(*handle);
    } else {
        // What was moved is no bone, for example the actor's root, so no limb has to be read
        // again, but the feet have to catch up with the move.
        SyncFootPosByMoveRoot();
    }
    RestIfIdle();
    for (const LimbControls& limb : kLimbs) {
        if (const Ref<IKCtrl> tip = GetIK(limb.tip)) tip->UpdatePos();
        // Points the solver's effectors and bend goals at the handles again, ready for the next
        // control edit.
        fik->Effector(limb.tipEffector).target = HandleOf(*this, limb.tip);
        fik->Bend(limb.id).bendGoal = HandleOf(*this, limb.bend);
    }
    SyncAllIK(false);
}

void IKComponent::ForEachDragged(void (IKCtrl::*action)()) {
    // If the multiple selection has been emptied, the touched control still gets the action; with
    // neither, nothing happens.
    if (isMulti && !temp_iks.empty()) {
        for (const Ref<Transform>& handle : temp_iks) {
            if (const Ref<IKCtrl> control = ControlOf(handle)) (*control.*action)();
        }
    } else if (_touchIk) {
        (*_touchIk.*action)();
    }
}

void IKComponent::OnFKUpdate() {
    ReleaseNow();
    isFKUpdate = true;
    // With this on, the solvers would return the bones to their default state in each frame and
    // wipe out the direct move.
    if (ik) ik->fixTransforms = false;
    if (fik) fik->fixTransforms = false;
}

Ref<Transform> IKComponent::SetFKMode(BonePath path) {
    Log("FK Mode!!!");
    ik->SetEnabled(false);
    return GetBindingNode(path);
}

// ---- The solvers around a drag

bool IKComponent::IsAnyTouched() const {
    return std::ranges::any_of(ikDict, [](const auto& entry) { return entry.second && entry.second->isTouching; });
}

// An effector that kept its weight would nail its limb to the world, and fight whoever moves the actor next.
void IKComponent::RestIfIdle() {
    if (!fik || IsAnyTouched()) return;
    fik->weight = 0;
    for (IkEffector& effector : fik->effectors) SetWeights(effector, 0);
}

void IKComponent::SolveNow() {
    // The pelvis goes first because the limbs hang from it. Disabled solvers are left out.
    if (ik && ik->IsEnabled()) ik->pelvis.Solve();
    if (fik && fik->IsEnabled()) fik->Solve();
}

// ---- Several at once

void IKComponent::UpdateIKFK(std::vector<Ref<Transform>> iks, const std::vector<Ref<Transform>>& fks) {
    isMulti = true;
    temp_iks = std::move(iks);
    // No edit need have begun yet, so the gizmo's type is preferred to `transformType`, which may
    // stem from the last edit.
    const pb::SublineOptMode mode = sublineCom ? sublineCom->transformType : transformType;
    for (const Ref<Transform>& handle : temp_iks) {
        if (const Ref<IKCtrl> control = ControlOf(handle)) TakeHold(*control, mode);
    }
    // Each frame of the drag starts from the default state, which must not be older than the pose.
    fik->StoreDefaultLocalState();
    // Comes after the holds on purpose: where a control acts on a bone that is selected too, the
    // bone wins and the control ends at zero weight.
    for (const Ref<Transform>& bone : fks) {
        if (const Ref<FKBone> handle = bone ? bone->GetComponent<FKBone>() : nullptr) FreeBone(*this, *handle);
    }
}

void IKComponent::RemoveTempIKFK(IKCtrl& ikc) {
    // A control that is not part of the selection is left untouched. The others return to their
    // bone's pose, so that they do not pull from where the drag had taken them.
    if (std::erase(temp_iks, Ref(ikc.GetTransform())) == 0) return;
    ikc.InitIsTouchingState();
    ikc.UpdatePos();
    if (ikc.effector) ikc.effector->Initiate();
}

void IKComponent::ClearAll() {
    // The controls are let go before the list is cleared, since ForEachDragged finds them through
    // it.
    if (isMulti) ForEachDragged(&IKCtrl::InitIsTouchingState);
    temp_iks.clear();
    UpdateMeshCollider();
}

// ---- After a bone has been moved directly

void IKComponent::UpdateFK(const FKBone& bone) {
    using enum HumanBone;
    // The bone's new pose is now the one that counts, so the solver must not act on it while its
    // stored state is brought up to date.
    fik->weight = 0;
    const HumanBone kind = bone.humanType;
    for (const LimbControls& limb : kLimbs) {
        // Any of the three bones refreshes the whole limb: turning a shin re-reads that leg's
        // effector, bend and mapping, then updates its foot control.
        if (kind != limb.upperBone && kind != limb.lowerBone && kind != limb.tipBone) continue;
        ReadLimb(*fik, limb);
        if (const Ref<IKCtrl> tip = GetIK(limb.tip); tip && limb.IsLeg()) tip->UpdateLeg();
        return;
    }
    switch (kind) {
        case Hips:
            // The whole skeleton hangs from the hips, so everything is read anew.
            fik->Initiate();
            ResetIK();
            return NoteFeet();
        case Spine:
        case Chest:
        case UpperChest:
            // The arms hang from the spine and move with it; the fall through then refreshes the
            // spine chain, which a neck move needs as well.
            for (const LimbControls& arm : kArms) ReadLimb(*fik, arm);
            [[fallthrough]];
        case Neck:
            if (const Ref<ChainIk> spine = ChainOf(*this, IKtype::Spine)) spine->StoreDefaultLocalState();
            return;
        case LeftShoulder:
        // The comparison yields 0 for the left shoulder and 1 for the right, so `kArms` must list
        // the left arm first.
        case RightShoulder: return ReadLimb(*fik, kArms[kind == RightShoulder]);
        default:
            // Reached by the remaining bones, such as fingers and toes. The guides of both feet
            // are refreshed, whichever side the bone is on.
            fk->UpdateFingerValue();
            updateFanger(true);
            updateFanger(false);
            if (bone.connectIK && bone.connectIK->ccd) bone.connectIK->ccd->StoreDefaultLocalState();
    }
}

void IKComponent::NoteFeet() {
    for (const LimbControls& leg : kLegs) {
        if (const Ref<IKCtrl> foot = GetIK(leg.tip)) foot->UpdateLocalPos();
    }
}

void IKComponent::ResetIK() {
    ForEachControl(*this, [](IKCtrl& control) { control.SyncBone(); });
}

void IKComponent::SyncAllIK(bool isBindBone) {
    // The controls are brought to their bones before the message goes out, so that listeners find
    // them in step with the pose.
    ResetIK();
    if (isBindBone) ForEachControl(*this, [](IKCtrl& control) { control.SyncBone2(); });
    ProtocalTools::SendProtocal(pb::Command::OnTransformChangeBy3D);
}

void IKComponent::Store() {
    if (!ik || !ik->pelvis.transform) return LogWarning("这里为空，报错了!   TODO  ");
    // Makes the present pose the starting point of later solves for the limbs, the pelvis and each
    // effector alike.
    fik->StoreDefaultLocalState();
    ik->pelvis.StoreDefaultLocation();
    for (IkEffector& effector : fik->effectors) effector.Initiate();
}

void IKComponent::UpdateBindPose() {
    if (fk) fk->UpdateBindPose();
}

}  // namespace KuvoLab
