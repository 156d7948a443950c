/*
 * Turns names such as ikHead or fkHips into controls and bone handles of the current actor, and
 * serves the host's queries and commands on them: selection, display, quick sets, pins, poses and
 * face shapes. Refresh takes the actor and its IK and FK components from the selected object, and
 * later commands act on what it last found. The selected names in curSelectdIKFK stand beside the
 * selection list of ObjSelectCom and the highlights of OptModelIkCom and FKComponet, so selection
 * code has to look after all of them. Poses, whether loaded, undone or redone, pass through
 * PlayPose.
 */
#include "posing/control/ikfk_control_com.h"

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/fk/fk_componet.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "actor/rig/morph/morph_component.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/model_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/rendering/renderer.h"
#include "scene/actors/archive_actor.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using Operation = pb::IKFKOperation;
using Modes = std::vector<pb::SublineOptMode>;

constexpr std::string_view kRootName = "ikRoot";
/// Hosts put the first before the name of a cloth bone, and the editor the second.
constexpr std::string_view kClothPrefixes[] = {"drapo", "rudude"};
// The id of a slot that is free. A slot that is taken has its own position as its id.
constexpr int kFreeSlot = -1;

/// The controls that go by name, in the order in which the host gets them.
constexpr auto kNamedControls = [] {
    using enum IKtype;
    // clang-format off
    return std::array{
        Head, LeftFoot, RightFoot, LeftHand, LeftLegBend, LeftArmBend, RightHand, RightLegBend, RightArmBend,
        RightLegThigh, LeftLegThigh, Body, Spine, LeftShoulder, RightShoulder, Patpat, LeftToe, RightToe,
        LeftHandFinger0, LeftHandFinger1, LeftHandFinger2, LeftHandFinger3, LeftHandFinger4,
        RightHandFinger0, RightHandFinger1, RightHandFinger2, RightHandFinger3, RightHandFinger4,
        LeftHeel, RightHeel};
    // clang-format on
}();

// ControlNamed and BoneNamed turn these names back into values, so a change of prefix has to be
// made in all of them.
std::string NameOf(IKtype type) { return "ik" + EnumName(type); }
std::string NameOf(BonePath path) { return "fk" + EnumName(path); }
// None and End only mark the two ends of the enum and name no bone.
bool IsBone(BonePath path) { return path > BonePath::None && path < BonePath::End; }

// Only the controls in kNamedControls can be found, so a type missing there cannot be addressed by
// name even if the rig has it.
std::optional<IKtype> ControlNamed(std::string_view name) {
    const auto found = std::ranges::find(kNamedControls, name, [](IKtype type) { return NameOf(type); });
    return found == kNamedControls.end() ? std::nullopt : std::optional(*found);
}

// Parses the name, then builds it again from the result and compares. Only the exact spelling
// passes, and any other text that the parser might accept for the same bone is turned away.
std::optional<BonePath> BoneNamed(std::string_view name) {
    const auto path = name.starts_with("fk") ? TryParseEnum<BonePath>(name.substr(2)) : std::nullopt;
    return path && IsBone(*path) && NameOf(*path) == name ? path : std::nullopt;
}

// The prefix may stand anywhere in the name, and only its first occurrence is cut out: drapoSkirt
// gives Skirt. The first prefix that occurs decides.
std::optional<std::string> ClothBoneNamed(std::string_view name) {
    for (const std::string_view prefix : kClothPrefixes) {
        if (const size_t at = name.find(prefix); at != name.npos) return std::string(name).erase(at, prefix.size());
    }
    return std::nullopt;
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::ranges::count(names, name) == 0) names.push_back(name);
}

Ref<ArchiveBase> SelectedObject() {
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity<SelectedTarget>();
    return entity ? entity->GetComponent<ArchiveBase>() : nullptr;
}

bool IsSingleSelection() { return World::Com<ObjSelectCom>()->ikFkSelectMode == pb::SetSelectionMode::Single; }

// ---- Quick sets

template <class Slots>
auto* SlotAt(Slots& slots, int index) {
    // The index may come straight from the host, so one out of range gives null. FillFreeSlot
    // relies on this as well.
    return index >= 0 && index < std::ssize(slots) ? &slots[index] : nullptr;
}

/// Null when all are taken.
template <class Slots>
auto* FillFreeSlot(Slots& slots, const std::vector<std::string>& names) {
    // With no slot free, the search ends one past the last: with 5 slots the position is 5, which
    // SlotAt turns into null. The list itself never grows here.
    const auto free = std::ranges::find(slots, kFreeSlot, &Slots::value_type::id);
    auto* slot = SlotAt(slots, static_cast<int>(free - slots.begin()));
    if (slot) {
        slot->set_id(static_cast<int>(free - slots.begin()));
        slot->mutable_ikfkname()->Assign(names.begin(), names.end());
    }
    return slot;
}

template <class Slots>
void FreeSlot(Slots& slots, int index) {
    if (auto* slot = SlotAt(slots, index)) {
        // Clear leaves the id at 0, which would read as the taken slot 0, so the free mark has to
        // be set after it.
        slot->Clear();
        slot->set_id(kFreeSlot);
    }
}

// ---- Poses

enum class Place { FollowsPose, IsKept };

void PlayPose(const ObjTranInfo& actor, const pb::Frame& frame, Place place) {
    const Ref<IKComponent> rig = actor.transform->GetComponentInChildren<IKComponent>(Inactive::Include);
    if (!rig) return;
    // Read before the pose plays, since playing it may move both the actor and the model inside
    // it. Place::IsKept puts these two placements back afterwards.
    const Placement object = actor.transform->Local(), model = rig->GetTransform().Local();
    rig->PlayPose(frame, /*isMutiActor=*/false, /*forbidCamera=*/false, pb::PlayPose::Body, /*isSelfDiyPose=*/false,
                  /*resetSims=*/true);
    if (place == Place::FollowsPose) return;
    actor.transform->SetLocal(object);
    rig->GetTransform().SetLocal(model);
    // The pose has left the solvers holding hands and feet where they were in the world.
    rig->ResetIK();
    rig->SyncFootPos();
}

// The history step holds ArchiveNodes, so each frame is wrapped in one. The order stays, as it is
// what ties a frame to its actor.
std::vector<pb::ArchiveNode> PoseNodes(std::vector<pb::Frame> frames) {
    std::vector<pb::ArchiveNode> nodes(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) *nodes[i].mutable_frame() = std::move(frames[i]);
    return nodes;
}

/// Records the step from `before` to `after`, which the actors hold already.
void AddPoseStep(const IKFKControlCom::Entries& actors, std::vector<pb::ArchiveNode> before,
                 std::vector<pb::ArchiveNode> after, Place place) {
    // Serves undo and redo alike: the step passes in the nodes from before or from after, matched
    // to the actors by position. The place is captured, so replaying a step treats the actor's
    // placement as the first playing did.
    const auto play = [place](const Any&, const IKFKControlCom::Entries& list,
                              const std::vector<pb::ArchiveNode>& nodes) {
        for (size_t i = 0; i < list.size(); ++i) PlayPose(*list[i], At(nodes, i).frame(), place);
    };
    World::Com<OperStackCom>()->AddCommit(MakeShared<ObjTranInfoOpCommit>(pb::Command::PlayPose, actors, play, Any(),
                                                                          std::move(before), Any(), std::move(after)));
}

void PlayPosesAsStep(const IKFKControlCom::Entries& actors, const std::vector<pb::Frame>& frames, Place place) {
    std::vector<pb::ArchiveNode> before(actors.size()), after(actors.size());
    // The present poses of all actors are archived before any new one is played, so playing one
    // cannot change what is recorded for the next. An actor without a rig keeps an empty frame,
    // which PlayPose does not use, as it returns early for such an actor.
    for (size_t i = 0; i < actors.size(); ++i) {
        const Ref<IKComponent> rig = actors[i]->transform->GetComponentInChildren<IKComponent>(Inactive::Include);
        if (rig) *before[i].mutable_frame() = rig->ArchivePose(pb::SaveKuvoPose::Pose);
        *after[i].mutable_frame() = At(frames, i);
    }
    for (size_t i = 0; i < actors.size(); ++i) PlayPose(*actors[i], after[i].frame(), place);
    AddPoseStep(actors, std::move(before), std::move(after), place);
}

// Visits the named handles below root, parents before children. Each transform on the way adds one
// to the depth, with a handle or without, except one whose handle is unnamed. With hips at 0 and a
// spine handle at 1, a handle beneath a plain transform under the spine gets 3, but 2 if that
// transform has an unnamed handle.
void ScanBones(const Transform& root, int depth, const IKFKControlCom::BoneVisitor& visit) {
    const auto hasHandle = [](const Ref<Transform>& bone) { return static_cast<bool>(bone->GetComponent<FKBone>()); };
    for (const Ref<Transform>& child : root.Children()) {
        const Ref<FKBone> handle = child->GetComponent<FKBone>();
        const bool isUnnamed = handle && handle->bonePath == BonePath::None;
        if (handle && !isUnnamed) {
            // The last argument tells that no direct child has a handle. An unnamed handle counts
            // here, although it is never visited itself.
            visit(EnumName(handle->bonePath), depth + 1, std::ranges::none_of(child->Children(), hasHandle));
        }
        ScanBones(*child, isUnnamed ? depth : depth + 1, visit);
    }
}

}  // namespace

/// What selecting a name takes hold of.
struct IKFKControlCom::Pick {
    // Empty when the name matched nothing.
    Ref<Transform> target;
    ObjType kind = ObjType::None;
    // Gizmo modes that the target does not allow. OnIKFKSelection starts in rotation when Move is
    // among them.
    Modes refusedModes{};
};

void IKFKControlCom::OnCreate() {
    Listen(pb::Command::GetIKFKData, &IKFKControlCom::OnGetIKFKData);
    Listen(pb::Command::IKFKOperation, &IKFKControlCom::OnIKFKOperation);
}

void IKFKControlCom::Refresh() {
    const Ref<ArchiveBase> selected = SelectedObject();
    // With nothing selected the last actor stays current, so commands can still reach it.
    // Selecting an object that is not an actor clears all three.
    if (!selected) return;
    curActor = selected.As<ArchiveActor>();
    curIk = curActor ? curActor->GetComponentInChildren<IKComponent>(Inactive::Include) : nullptr;
    // Sought on the object of the IK component, so after a Refresh there is no FK component
    // without an IK component.
    curFk = curIk ? curIk->GetComponent<FKComponet>() : nullptr;
}

// ---- The commands

void IKFKControlCom::OnGetIKFKData(pb::GetIKFKData query) {
    // Refreshes first, so that the answer describes the present selection. The query itself goes
    // back with its list filled in, and one of an unknown type goes back as it came.
    Refresh();
    const auto append = [](auto* list, const auto& items) { list->Add(items.begin(), items.end()); };
    switch (query.opertype()) {
        case pb::GetIKFKData::IKFKNames: append(query.mutable_ikfknames(), GetCurActorIKFKNames()); break;
        case pb::GetIKFKData::QuickDisplay: append(query.mutable_quickdisplay(), GetQuickDisplayData()); break;
        case pb::GetIKFKData::QuickSelect: append(query.mutable_quickselect(), GetIKFKQuickSelectData()); break;
        case pb::GetIKFKData::IKPoseMixWeight: append(query.mutable_ikposemixweight(), GetMixWeightData()); break;
        case pb::GetIKFKData::currentSelectedIKFKNames:
            append(query.mutable_ikfknames(), GetSelectedIKFKNames());
            break;
        default: break;
    }
    ProtocalTools::SendProtocal(pb::Command::GetIKFKData, query);
}

// The operations listed here need no current actor or test for what they use. Those left to
// OperateOnActor rely on actor, IK and FK all being there, and are dropped without an answer when
// one is missing.
void IKFKControlCom::OnIKFKOperation(const Operation& request) {
    switch (request.opertype()) {
        case Operation::Move: return World::Com<ModelSublineCom>()->StartTouchByUI();
        case Operation::SavePose: return SavePose(request.index());
        case Operation::LoadPose: return LoadPose(request.index());
        case Operation::MultiSelect: return SwitchMultiSelect(request.optbool());
        case Operation::ClearSelect: return ClearSelect();
        case Operation::FkSelectParent: return FkSelectParent();
        case Operation::FkSelectChild: return FkSelectChild();
        default:
            if (curActor && curIk && curFk) OperateOnActor(request);
    }
}

void IKFKControlCom::OperateOnActor(const Operation& request) {
    const bool isOn = request.optbool();
    switch (request.opertype()) {
        case Operation::Select: return OnIKFKSelection(request.ikfkname(), isOn);
        case Operation::Show: return OnIKFKDisplay(request.ikfkname(), isOn);
        case Operation::QuickDisplay:
            if (pb::IKFKQuickDisplay* set = SlotAt(curActor->quickDisplays, request.index())) {
                set->set_isshow(isOn);
                for (const std::string& name : set->ikfkname()) OnIKFKDisplay(name, isOn);
            }
            return;
        case Operation::SaveDisplay:
            // The set is made from the names selected at present and starts out as shown. When all
            // slots are taken nothing is saved.
            if (auto* set = FillFreeSlot(curActor->quickDisplays, curSelectdIKFK)) set->set_isshow(true);
            return;
        case Operation::DeleteDisplay: return FreeSlot(curActor->quickDisplays, request.index());
        case Operation::QuickSelect:
            if (const auto* set = SlotAt(curActor->quickSelects, request.index())) QuickSelection(*set);
            return;
        case Operation::SaveSelection:
            // An empty selection is not saved, as it would use up a slot.
            if (!curSelectdIKFK.empty()) FillFreeSlot(curActor->quickSelects, curSelectdIKFK);
            return;
        case Operation::DeleteSelection: return FreeSlot(curActor->quickSelects, request.index());
        case Operation::SetPoseMixWeight:
            for (const std::string& name : request.posemixiknames()) {
                // The weight is stored as a whole number, so GetMixWeightData may report another
                // value than the host sent. Names without a control are skipped.
                if (const Ref<IKCtrl> control = FindControl(name)) control->poseWeight = ToInt(request.optfloat());
            }
            return;
        case Operation::IKMainSwitch: curActor->isShowIK = isOn; return curIk->ShowOrHideAllIK(isOn);
        case Operation::FKMainSwitch: curActor->isShowFK = isOn; return curFk->SetAllFKActive(isOn);
        default: return;
    }
}

// ---- Names

bool IKFKControlCom::IsIK(std::string_view name) { return ControlNamed(name).has_value(); }
bool IKFKControlCom::IsFK(std::string_view name) { return BoneNamed(name).has_value(); }
// The root is named with the ik prefix but is no IK control, so it needs its own test. All three
// methods judge the name alone: the current rig may still lack the control or bone.
bool IKFKControlCom::IsIKFK(std::string_view name) { return IsIK(name) || IsFK(name) || name == kRootName; }

Ref<IKCtrl> IKFKControlCom::FindControl(std::string_view name) const {
    // An empty result can mean an unknown name, no current rig, or a rig without this control. A
    // control that is found therefore proves that curIk is set, and callers below build on that.
    const std::optional<IKtype> type = ControlNamed(name);
    return curIk && type ? curIk->GetIK(*type) : nullptr;
}

Ref<FKBone> IKFKControlCom::FindHandle(std::string_view name) const {
    const std::optional<BonePath> path = BoneNamed(name);
    return curFk && path ? curFk->GetBone(*path) : nullptr;
}

IKFKControlCom::Names IKFKControlCom::GetCurActorIKFKNames() const {
    Names names;
    if (!curIk || !curFk) return names;
    // The names come in the order of the rig's own dictionaries, controls before bones. Entries
    // that have lost their object are left out, and so is the root.
    for (const auto& [type, control] : curIk->ikDict) {
        if (control) names.push_back(NameOf(type));
    }
    for (const auto& [path, bone] : curFk->fkNodes) {
        if (bone && IsBone(path)) names.push_back(NameOf(path));
    }
    return names;
}

std::pair<Ref<Transform>, ObjType> IKFKControlCom::GetTransformByName(std::string_view name) const {
    if (!curIk) return {nullptr, ObjType::None};
    if (name == kRootName) return {curIk->GetTransform().Parent(), ObjType::Actor};
    if (const Ref<IKCtrl> control = FindControl(name)) return {control->GetControl(), ObjType::IK};
    if (const Ref<FKBone> handle = FindHandle(name)) return {handle->GetTransform(), ObjType::FK};
    // A valid name still tells its kind when the rig lacks the thing itself, so callers have to
    // test the transform and not the kind.
    return {nullptr, IsIK(name) ? ObjType::IK : IsFK(name) ? ObjType::FK : ObjType::None};
}

void IKFKControlCom::GetBonesData(const BoneVisitor& cb) const {
    const Ref<FKBone> hips = curFk ? curFk->GetBone(BonePath::Hips) : nullptr;
    if (!hips) return;
    // The hips are the top of the skeleton at depth 0 and are reported as not being last, whatever
    // lies below. ScanBones leaves out its own root, so they are not visited twice. Without hips
    // nothing is reported.
    cb(EnumName(hips->bonePath), 0, false);
    ScanBones(hips->GetTransform(), 0, cb);
}

// ---- Selection

IKFKControlCom::Pick IKFKControlCom::PickByName(std::string_view name) const {
    // The IK and FK components are used here without a test, so a caller must have made sure of
    // both, as OnIKFKOperation does. The name is tried as root, control, bone and cloth bone in
    // turn, and the first match decides.
    if (name == kRootName) return {curIk->GetTransform(), ObjType::Actor};
    if (const Ref<IKCtrl> control = FindControl(name)) {
        return {control->GetControl(), ObjType::IK, World::Com<OptModelIkCom>()->GetMaskByIKCtrl(*control)};
    }
    if (const Ref<FKBone> handle = FindHandle(name)) {
        return {handle->GetTransform(), ObjType::FK,
                PreferenceSettingCom::Values().fkMaskMove ? Modes{pb::Move} : Modes{}};
    }
    // Cloth bones have no place in BonePath, so they are sought by their own name once the prefix
    // is cut off. They always refuse to be moved, while a bone with a path does so only when the
    // preference fkMaskMove is on.
    const std::optional<std::string> clothBone = ClothBoneNamed(name);
    const Ref<FKBone> handle = clothBone ? curFk->GetSimBoneByName(*clothBone) : nullptr;
    return handle ? Pick{handle->GetTransform(), ObjType::FK, {pb::Move}} : Pick{};
}

void IKFKControlCom::ClearHighlightsUnlessMultiple() {
    // With multiple selection the earlier highlights have to stay, so nothing happens. In single
    // mode curFk must be set.
    if (!IsSingleSelection()) return;
    World::Com<OptModelIkCom>()->ClearCurSelectBone();
    curFk->ClearSelect();
}

void IKFKControlCom::OnIKFKSelection(const std::string& name, bool isSelect) {
    const Pick pick = PickByName(name);
    // An unknown name leaves the selection as it is.
    if (!pick.target) return;
    // Has to come before the new highlight is set, or that would be cleared along with the old
    // ones.
    if (isSelect) ClearHighlightsUnlessMultiple();
    // Off for an IK control only. Bones and the root both turn it on, and so does deselecting
    // them.
    curIk->isFKUpdate = pick.kind != ObjType::IK;
    if (pick.kind == ObjType::FK) curFk->OnBoneSelected(pick.target, isSelect);
    World::Com<OptModelIkCom>()->SetIsSelectTran(pick.target, isSelect);
    if (!isSelect) {
        std::erase(curSelectdIKFK, name);
        return Deselect(*pick.target);
    }

    // In single mode the new name replaces the others. In multiple mode it joins them, and AddOnce
    // keeps a name selected again from being listed twice.
    if (IsSingleSelection()) curSelectdIKFK.clear();
    AddOnce(curSelectdIKFK, name);
    World::Com<ObjSelectCom>()->OnOptSelect(*pick.target, pick.kind, pick.refusedModes);
    EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::Actor);
    // The gizmo starts with moving unless the target refuses it: a bone picked while fkMaskMove is
    // on, or a cloth bone, starts with rotation.
    const bool canMove = std::ranges::count(pick.refusedModes, pb::Move) == 0;
    World::Com<ModelSublineCom>()->SetOptType(canMove ? pb::Move : pb::Rotate, /*isNotice=*/true);
}

void IKFKControlCom::Deselect(Transform& target) {
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    // Comes first, because the checks below look at what is left. If no object is selected any
    // more, single mode announces None and multiple mode stays silent. If an actor remains but the
    // list has run empty, gizmo, highlights and selected entities are cleared, and the event still
    // says Actor. In other cases nothing more happens.
    selection.RemoveSelect(target);
    const Ref<ArchiveBase> selected = SelectedObject();
    if (!selected) {
        if (IsSingleSelection()) EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::None);
    } else if (selected->nodeType == pb::Actor && selection.selectTranList.empty()) {
        World::Com<ModelSublineCom>()->SetTarget(nullptr);
        World::Com<OptModelIkCom>()->ClearCurSelectBone();
        selection.ClearSelectEntitys();
        EventManager::Post(MODEL_EVENT::SELECT_TYPE, ObjType::Actor);
    }
}

IKFKControlCom::Names IKFKControlCom::GetSelectedIKFKNames() {
    // More than a getter: the names are built anew from the selection list, which also covers what
    // was selected by other means than a name. SaveDisplay and SaveSelection then store these
    // names.
    curSelectdIKFK.clear();
    for (const Shared<ObjTranInfo>& entry : World::Com<ObjSelectCom>()->selectTranList) {
        if (!entry->transform) continue;
        const Ref<IKCtrl> control = entry->transform->GetComponent<IKCtrl>();
        const Ref<FKBone> handle = entry->transform->GetComponent<FKBone>();
        // An actor in the list stands for the root only if its entry has a path name.
        if (entry->objType == ObjType::Actor && !entry->pathName.empty()) {
            curSelectdIKFK.emplace_back(kRootName);
        } else if (entry->objType == ObjType::IK && control) {
            Log("{}", EnumName(control->ikType));
            // A type without a place in kNamedControls is left out, since the host could not
            // address it by that name.
            if (IsIK(NameOf(control->ikType))) curSelectdIKFK.push_back(NameOf(control->ikType));
        } else if (entry->objType == ObjType::FK && handle) {
            const BonePath path = handle->bonePath;
            Log("{}", EnumName(path));
            // NameOf would give a handle without a path the name of the None value, so it goes by
            // the name of its object.
            if (path == BonePath::None) curSelectdIKFK.push_back(handle->GetName());
            if (IsBone(path)) AddOnce(curSelectdIKFK, NameOf(path));
            // With synchGaze on the eyes go together, so either one brings in the other. When both
            // are in the selection list, AddOnce still leaves each name there once.
            if (curFk && curFk->synchGaze && (path == BonePath::LeftEye || path == BonePath::RightEye)) {
                AddOnce(curSelectdIKFK, NameOf(path == BonePath::LeftEye ? BonePath::RightEye : BonePath::LeftEye));
            }
        }
    }
    return curSelectdIKFK;
}

void IKFKControlCom::SwitchMultiSelect(bool isOn) {
    // Stores the new mode and compares it with the old one. A repeated request ends here, so
    // switching off twice does not clear what was selected in between.
    if (std::exchange(oldIsMultiMode, isOn) == isOn) return;
    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    selection.ikFkSelectMode = static_cast<pb::SetSelectionMode::SelectionMode>(isOn ? 1 : 0);
    // Switching on keeps the present selection as a start. Only switching off goes on to clear
    // names, highlights and gizmo.
    if (isOn) return;

    selection.ClearSelectIgnoreLast();
    curSelectdIKFK.clear();
    if (curFk) curFk->ClearSelect();
    World::Com<OptModelIkCom>()->ClearCurSelectBone();
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    // The gizmo is let go only if it holds something within the current actor. One that holds
    // another object stays where it is.
    if (curActor && gizmo.targetObj &&
        gizmo.targetObj->GetComponentInParent<ArchiveActor>(Inactive::Include) == curActor) {
        gizmo.SetTarget(nullptr);
    }
}

void IKFKControlCom::ClearSelect() {
    // Without a current actor the shared selection list is left alone, and only the names are
    // cleared.
    if (curActor) World::Com<ObjSelectCom>()->selectTranList.clear();
    curSelectdIKFK.clear();
}

void IKFKControlCom::FkSelectParent() {
    const Shared<ObjTranInfo> last = World::Com<ObjSelectCom>()->GetLastTranInfo();
    // The search starts one transform higher, or the selected bone could find its own handle. If
    // there is no handle above, SelectBone gets an empty one and ignores it.
    const Ref<Transform> parent = last && last->transform ? last->transform->Parent() : nullptr;
    if (parent) SelectBone(parent->GetComponentInParent<FKBone>());
}

void IKFKControlCom::FkSelectChild() {
    const Shared<ObjTranInfo> last = World::Com<ObjSelectCom>()->GetLastTranInfo();
    if (!last || !last->transform) return;
    for (const Ref<FKBone>& handle : last->transform->GetComponentsInChildren<FKBone>()) {
        // Handles that are not drawn are passed over, so the selection does not land on a bone
        // that the user cannot see. The search can also return the selected bone's own handle,
        // hence the comparison. The first one left is taken.
        const bool isDrawn = handle->render && handle->render->IsEnabled();
        if (isDrawn && &handle->GetTransform() != last->transform.Get()) return SelectBone(handle);
    }
}

void IKFKControlCom::SelectBone(Ref<FKBone> handle) {
    if (!handle || !curFk) return;
    Transform& bone = handle->GetTransform();
    // As in OnIKFKSelection, old highlights go before the new one is set. The names in
    // curSelectdIKFK are not touched here and come into line at the next GetSelectedIKFKNames.
    ClearHighlightsUnlessMultiple();
    curFk->OnBoneSelected(bone, true);
    World::Com<OptModelIkCom>()->SetIsSelectTran(bone, true);
    World::Com<ObjSelectCom>()->OnOptSelect(bone, ObjType::FK, {pb::Move}, /*updatePos=*/true, /*is3DSelected=*/true);
}

// ---- Display and quick sets

void IKFKControlCom::OnIKFKDisplay(std::string_view name, bool isShow) {
    // Control names start with ik and bone names with fk, so at most one of these two lines takes
    // effect, and a name that fits neither changes nothing.
    if (const Ref<IKCtrl> control = FindControl(name)) control->active = isShow;
    if (const Ref<FKBone> handle = FindHandle(name)) handle->SetFKActive(isShow);
}

void IKFKControlCom::QuickSelection(const pb::IKFKQuickSelect& set) {
    // Keyed by transform, so a name that occurs twice is selected once. Names that the current rig
    // cannot resolve are dropped, and the rest go to the selection in a single call.
    OrderedMap<Ref<Transform>, ObjType> handles;
    for (const std::string& name : set.ikfkname()) {
        if (const auto [target, kind] = GetTransformByName(name); target) handles.emplace(target, kind);
    }
    World::Com<ObjSelectCom>()->SelectList(handles);
}

std::vector<pb::IKFKQuickDisplay> IKFKControlCom::GetQuickDisplayData() const {
    if (!curActor) return {};
    // Free slots are sent too, with an id of -1, so a place in this list is also the index by
    // which the host shows or deletes a set. The quick selections below work in the same way.
    return {curActor->quickDisplays.begin(), curActor->quickDisplays.end()};
}

std::vector<pb::IKFKQuickSelect> IKFKControlCom::GetIKFKQuickSelectData() const {
    if (!curActor) return {};
    return {curActor->quickSelects.begin(), curActor->quickSelects.end()};
}

int IKFKControlCom::GetFkShowState() const { return curFk ? curFk->fkShowType : 0; }

void IKFKControlCom::SetFkShowState(int v) {
    if (curFk) curFk->SetFkShowType(v);
}

// ---- Controls

ActorType IKFKControlCom::GetCurActorType() const { return curActor ? curActor->GetActorType() : ActorType::Default; }

void IKFKControlCom::IsPin(const std::string& ikName, bool& isPin, bool& isPinned) const {
    // The name comes without its prefix, LeftHand and not ikLeftHand, and the same holds for Pin
    // and IsIKBlend.
    const Ref<IKCtrl> control = FindControl("ik" + ikName);
    const IKtype type = control ? control->ikType : IKtype::None;
    isPin =
        type == IKtype::LeftFoot || type == IKtype::RightFoot || type == IKtype::LeftHand || type == IKtype::RightHand;
    // Only hands and feet can be pinned. isPin is true only if a control was found, which needs a
    // current rig, so curIk must not be read before that test.
    isPinned = isPin && curIk->IsPin(type);
}

void IKFKControlCom::Pin(const std::string& ikName, bool b) {
    // FindControl finds nothing without a rig, so curIk needs no test of its own here.
    if (const Ref<IKCtrl> control = FindControl("ik" + ikName)) curIk->Pin(control->ikType, b);
}

bool IKFKControlCom::IsIKBlend(const std::string& ikName) const {
    const Ref<IKCtrl> control = FindControl("ik" + ikName);
    // Only a weight of exactly 1 counts, so 0.99 gives false, and so does a missing control.
    return control && control->blendWeight() == 1;
}

std::vector<pb::IKPoseMixWeight> IKFKControlCom::GetMixWeightData() const {
    std::vector<pb::IKPoseMixWeight> weights;
    // Goes through the fixed list and not the rig's dictionary, so the host gets the same order
    // for each actor. Missing controls are skipped, so an entry has to be told by its name and not
    // by its position.
    for (const IKtype type : kNamedControls) {
        const Ref<IKCtrl> control = curIk ? curIk->GetIK(type) : nullptr;
        if (!control) continue;
        weights.emplace_back().set_ikname(NameOf(type));
        weights.back().set_mixweight(static_cast<float>(control->poseWeight));
    }
    return weights;
}

// ---- Poses

void IKFKControlCom::SavePose(int index) {
    // The index is that of an actor in the scene, not of a slot, so this works for an actor that
    // is not the current one. Saving replaces the pose stored before and adds no step to the
    // history.
    const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index);
    const Ref<IKComponent> rig = actor ? actor->GetComponentInChildren<IKComponent>(Inactive::Include) : nullptr;
    if (rig) actor->defaultPose = rig->ArchivePose(pb::SaveKuvoPose::Pose);
}

void IKFKControlCom::LoadPose(int index) {
    const Ref<ArchiveActor> actor = Ring::Get().Find<ArchiveActor>(index);
    // Without a stored pose nothing is played and no step is added.
    if (!actor || !actor->defaultPose) return;
    // The actor takes the stored pose where it stands now. With Place::FollowsPose it would also
    // take any placement that comes with the pose.
    PlayPosesAsStep({MakeShared<ObjTranInfo>(actor->GetTransform(), ObjType::Actor)}, {*actor->defaultPose},
                    Place::IsKept);
}

void IKFKControlCom::PlayPoseAndAddHistory(const Entries& trans, const std::vector<pb::Frame>& nFrame) {
    PlayPosesAsStep(trans, nFrame, Place::FollowsPose);
}

void IKFKControlCom::AddPoseHistory(const Entries& trans, std::vector<pb::Frame> oFrame,
                                    std::vector<pb::Frame> nFrame) {
    // Only records, since the actors hold the new pose already. Both lists are matched to the
    // actors by position, so all three need the same order.
    AddPoseStep(trans, PoseNodes(std::move(oFrame)), PoseNodes(std::move(nFrame)), Place::FollowsPose);
}

// ---- The face

Ref<MorphComponent> IKFKControlCom::Morphs() const { return curIk ? curIk->mpr : nullptr; }

// The face methods share one rule: without a current rig, or without morphs on it, reading gives
// an empty list or 0 and writing does nothing.
IKFKControlCom::Names IKFKControlCom::GetFaceShapes() const { return Morphs() ? Morphs()->GetShapeLables() : Names(); }

IKFKControlCom::Names IKFKControlCom::GetFaceShapeListByType(const std::string& keytype) const {
    return Morphs() ? Morphs()->GetShapeListByType(keytype) : Names();
}

void IKFKControlCom::SetShapeValue(const std::string& type, const std::string& cellName, float value) {
    if (Morphs()) Morphs()->SetShapeValue(type, cellName, value);
}

float IKFKControlCom::GetShapeValue(const std::string& cellName) const {
    // A 0 can therefore mean that there is no face to read, not only that the shape is at rest.
    return Morphs() ? Morphs()->GetShapeValue(cellName) : 0;
}

void IKFKControlCom::UpdateActorBoneShow() {
    if (Morphs()) Morphs()->UpdateBoneShow();
}

}  // namespace Kuvo3
