/*
 * Carries out the host's constraint edits with undo, and looks up, copies and clears the
 * constraint objects of the scene. No constraint is remembered between calls: each request looks
 * them up again in the ring, by a test or by an Address. An edit first finds or makes its
 * constraint, is then recorded beside the node as it stood, and only then is applied. Undo and
 * redo send the recorded edits through OnEditConstraintNodeHistory, which neither records them
 * again nor checks for a parent constraint.
 */
#include "posing/constraints/constraint_com.h"

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/constraints/constraint.h"
#include "posing/channel_box/channels.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/prefabs/archive_prefab.h"

namespace Kuvo3 {
namespace {

using Edit = pb::EditConstraintNode;
using Constraints = std::vector<Ref<ArchiveConstraint>>;

constexpr pb::NodeType canCopyTypes[] = {pb::Prop, pb::Actor};

// The matches are gathered before anything is done with them, so a caller can delete constraints
// without changing the ring in the middle of a walk.
template <class Test>
Constraints ConstraintsWhere(Test test) {
    Constraints found;
    Ring::Get().Execute<ArchiveConstraint>([&](ArchiveConstraint& constraint) {
        if (test(constraint)) found.emplace_back(constraint);
    });
    return found;
}

// An empty target matches nothing. Without that test it would equal the targetTran of each
// constraint that has none set.
Constraints ConstraintsOn(Ref<const Transform> target) {
    return ConstraintsWhere([target](const ArchiveConstraint& constraint) {
        return target && constraint.targetTran.Get() == target.Get();
    });
}

Constraints FollowersOf(int sourceIndex) {
    return ConstraintsWhere([=](const ArchiveConstraint& constraint) { return constraint.HaveSlider(sourceIndex); });
}

/// What names a constraint.
struct Address {
    int targetIndex;
    pb::ConstraintType type;
    // Held by reference, so an Address must not outlive the name it was given. The methods below
    // use one up within a single call.
    const std::string& boneName;
    pb::CstBindTranType bindType;

    // Target, bone and kind are not enough: a constraint that lacks a node of the type is passed
    // over, so callers may read that node from what Find returns.
    bool Names(const ArchiveConstraint& constraint) const {
        return constraint.IsCurCst(targetIndex, boneName, bindType) && constraint.HasNodeInfo(type);
    }

    /// The last that it names.
    Ref<ArchiveConstraint> Find() const {
        Ref<ArchiveConstraint> found;
        Ring::Get().Execute<ArchiveConstraint>([&](ArchiveConstraint& constraint) {
            if (Names(constraint)) found = constraint;
        });
        return found;
    }
};

// The types in this list are refused on a target that has a parent constraint, and RecordStep
// saves them when a parent constraint is added.
bool YieldsToParent(pb::ConstraintType type) { return std::ranges::count(ArchiveConstraint::maskParentList, type) > 0; }

bool FollowsParent(Ref<Transform> target) {
    return std::ranges::any_of(ConstraintsOn(target),
                               [](const Ref<ArchiveConstraint>& other) { return other->HasNodeInfo(pb::CstParent); });
}

/// The edit that gives the constraint its present node of that type again, as it is.
Edit EditThatRestores(const ArchiveConstraint& constraint, pb::ConstraintType type) {
    // When the constraint has no node of the type, the edit goes without one, and RecordStep tests
    // has_node for that case.
    Edit edit;
    edit.set_opertype(Edit::SetActive);
    edit.set_targetindex(constraint.targetIndex);
    edit.set_targetbonename(constraint.targetBoneName);
    edit.set_tartrantype(constraint.bType);
    edit.set_csttype(type);
    if (const pb::ConstraintNode* node = constraint.GetNodeInfo(type)) *edit.mutable_node() = *node;
    return edit;
}

// The slider is compared with the index of the instance's prefab, not with that of the instance
// itself. Instances without a prefab are passed over.
void MarkSourceTemplates(const ArchiveConstraint& constraint) {
    for (const Ref<ArchivePrefab>& instance : Ring::Get().Collect<ArchivePrefab>()) {
        if (instance->prefab && constraint.HaveSlider(instance->prefab->index)) {
            instance->SetDirty(pb::PrefabDirtyData::Constraint);
        }
    }
}

// A transform without the component gives 0, no axis driven, so callers can join the masks with |
// and need no test of their own.
template <class T>
AxisMask AxesOf(const Transform& tran, AxisMask T::*axes) {
    const Ref<T> constraint = tran.GetComponent<T>();
    return constraint ? (*constraint).*axes : 0;
}

// Joins the masks of the components that can drive this kind of channel: position and parent for a
// move, rotation, aim and parent for a rotation, scale alone for a scale. The result covers x, y
// and z together, and GetFreeze picks out the one bit. An axis that belongs to none of the three
// modes gives 0.
AxisMask DrivenAxes(const Transform& tran, pb::ChannelAxis axis) {
    if (IsChannelOf(pb::Move, axis)) {
        return AxesOf(tran, &PositionConstraint::axes) | AxesOf(tran, &ParentConstraint::positionAxes);
    }
    if (IsChannelOf(pb::Rotate, axis)) {
        return AxesOf(tran, &RotationConstraint::axes) | AxesOf(tran, &AimConstraint::axes) |
               AxesOf(tran, &ParentConstraint::rotationAxes);
    }
    return IsChannelOf(pb::Scale, axis) ? AxesOf(tran, &ScaleConstraint::axes) : 0;
}

}  // namespace

void ConstraintCom::OnCreate() { Listen(pb::Command::EditConstraintNode, &ConstraintCom::OnEditConstraintNode); }

// ---- The command

void ConstraintCom::OnEditConstraintNode(Edit request) {
    Log("接收到OnEditConstraintNode消息：{}", request.ShortDebugString());
    // A query is answered before the target is looked up or a step recorded, so asking makes no
    // constraint and adds nothing to the history. The node sent in is cleared first, so a reply
    // without a node means that none was found. Only the object's own constraint is read, even if
    // the request names a bone.
    if (request.opertype() == Edit::GetData) {
        request.clear_node();
        if (auto node = GetConstraint(request.targetindex(), request.csttype(), "", pb::ArchiveBase)) {
            *request.mutable_node() = std::move(*node);
        }
        return ProtocalTools::SendProtocal(pb::Command::EditConstraintNode, request);
    }

    // A missing object, or one that is itself a constraint of one of these three node types,
    // cannot be a target, and the request is dropped.
    const Ref<ArchiveBase> target = World::Com<ArchiveCom>()->GetGoEntityByIndex(request.targetindex());
    if (!target || target->nodeType == pb::Constraint || target->nodeType == pb::Adsorb ||
        target->nodeType == pb::Aim) {
        return;
    }
    // Makes the constraint when there is none, so the steps below have one to read from even for a
    // first edit.
    ArchiveConstraint& constraint =
        *GetArchiveConstraint(target->index, request.csttype(), request.targetbonename(), request.tartrantype());
    // While a parent constraint holds the target, adding a type that yields to it is refused. The
    // constraint fetched above is cleared again, as it may have been made by this very request,
    // and no step is recorded.
    if (request.opertype() == Edit::AddSlider && YieldsToParent(request.csttype()) &&
        FollowsParent(constraint.GetTargetTran())) {
        constraint.DeleteAllConstraint();
        return EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "对象已连接");
    }

    // Has to come before the edit: RecordStep reads the present nodes, and afterwards the old one
    // and those that a parent constraint displaces could no longer be read.
    RecordStep(request, constraint);
    constraint.OnEditConstraintNode(request);
    MarkSourceTemplates(constraint);
}

void ConstraintCom::RecordStep(const Edit& request, ArchiveConstraint& constraint) {
    const Edit::OperType operation = request.opertype();
    const bool isDrag = operation == Edit::SetWeight || operation == Edit::SetAllWeight;
    Edit old = EditThatRestores(constraint, request.csttype());
    // Undo normally sends the old node back as SetActive. The weight operations and SetIsEdit keep
    // their own operation, so an undone SetWeight is again a SetWeight, with the old node in it.
    if (isDrag || operation == Edit::SetIsEdit) old.set_opertype(operation);
    // A type that had no node yet counts as being edited, so its undo carries true.
    if (operation == Edit::SetIsEdit) old.set_optbool(!old.has_node() || old.node().isedit());

    // What a parent constraint is about to displace comes back with its undo.
    std::vector<Edit> displaced;
    if (operation == Edit::AddSlider && request.csttype() == pb::CstParent) {
        for (const Ref<ArchiveConstraint>& other : ConstraintsOn(constraint.GetTargetTran())) {
            for (const pb::ConstraintType type : ArchiveConstraint::maskParentList) {
                if (other->HasNodeInfo(type)) displaced.push_back(EditThatRestores(*other, type));
            }
        }
    }
    // One function serves undo and redo and tells them apart by the edit it gets. The old edit is
    // never an AddSlider, so on redo of an added parent constraint it stops early, and on undo it
    // goes on to give back the displaced nodes. For other operations that list is empty. It is
    // captured by value because the step outlives this call.
    const auto replay = [this, displaced](const Any& data, const OptionalNode&) {
        const auto step = Unpack<Edit>(data);
        OnEditConstraintNodeHistory(step);
        if (step.opertype() == Edit::AddSlider) return;
        for (const Edit& edit : displaced) OnEditConstraintNodeHistory(edit);
    };
    const auto commit = MakeShared<OpCommit>(pb::Command::EditConstraintNode, replay, ProtocalTools::Pack(old),
                                             std::nullopt, ProtocalTools::Pack(request), std::nullopt);
    OperStackCom& history = *World::Com<OperStackCom>();
    // Weight edits wait in the history instead of being added at once.
    isDrag ? history.AddWaitCommit(commit) : history.AddCommit(commit);
}

void ConstraintCom::OnEditConstraintNodeHistory(const Edit& step) {
    // The target may be gone by the time a step is replayed, and then the step does nothing. The
    // constraint is found by its address and not held by the step, so one that has since been
    // removed is made anew.
    if (!Ring::Get().Find<ArchiveBase>(step.targetindex())) return;
    GetArchiveConstraint(step.targetindex(), step.csttype(), step.targetbonename(), step.tartrantype())
        ->OnEditConstraintNode(step);
}

// ---- Looking up

Ref<ArchiveConstraint> ConstraintCom::GetArchiveConstraint(int targetIndex, pb::ConstraintType cstType,
                                                           const std::string& targetBoneName,
                                                           pb::CstBindTranType bType) {
    if (const auto found = Address{targetIndex, cstType, targetBoneName, bType}.Find()) return found;
    // A lookup compares target, bone, kind and type, so the new constraint is given all four
    // before it is handed out.
    const Ref<ArchiveConstraint> added = World::Com<AssetsCom>()->AddConstraint()->GetComponent<ArchiveConstraint>();
    added->SetTargetIndex(targetIndex);
    added->SetTargetBone(targetBoneName);
    added->SetBindTranType(bType);
    added->SetCstType(cstType);
    return added;
}

std::optional<pb::ConstraintNode> ConstraintCom::GetConstraint(int targetIndex, pb::ConstraintType cstType,
                                                               const std::string& targetBoneName,
                                                               pb::CstBindTranType bType) const {
    const auto found = Address{targetIndex, cstType, targetBoneName, bType}.Find();
    // Find returns only a constraint that has a node of this type, hence no null test before the
    // node is copied.
    return found ? std::optional(*found->GetNodeInfo(cstType)) : std::nullopt;
}

void ConstraintCom::UpdateConstraintNode(int targetIndex, const pb::ConstraintNode& cstNode) {
    // Applied directly, without a step in the history, unlike an edit that comes from the host.
    GetArchiveConstraint(targetIndex, cstNode.csttype(), "", pb::ArchiveBase)->UpdateInfo(cstNode.csttype(), cstNode);
}

void ConstraintCom::SetConstraintWeight(int targetIndex, pb::ConstraintType cstType, float weight, int index,
                                        const std::string& targetBoneName, pb::CstBindTranType bType) {
    const Address address{targetIndex, cstType, targetBoneName, bType};
    // Each constraint with this address gets the weight, while GetConstraintWeight reads just the
    // last one.
    Ring::Get().Execute<ArchiveConstraint>([&](ArchiveConstraint& constraint) {
        if (address.Names(constraint)) constraint.SetWeight(cstType, index, weight);
    });
}

float ConstraintCom::GetConstraintWeight(int targetIndex, pb::ConstraintType cstType, int index,
                                         const std::string& targetBoneName, pb::CstBindTranType bType) const {
    const auto found = Address{targetIndex, cstType, targetBoneName, bType}.Find();
    return found ? found->GetWeight(cstType, index) : 0;
}

// ---- Channels

bool ConstraintCom::GetFreeze(const Transform& tran, pb::ChannelAxis axis) {
    const AxisMask axes = DrivenAxes(tran, axis);
    // Bit 0 stands for x, 1 for y and 2 for z. For channel 4 the component is 1, so a mask of 5,
    // which drives x and z, leaves it free. The test for 0 comes first because a negative axis has
    // a mask of 0 and must not reach the shift.
    return axes != 0 && (axes >> ComponentOf(axis) & 1) != 0;
}

void ConstraintCom::SetConstraintForbidden(const Transform& tran, pb::ChannelAxis axis, bool isForbidden) {
    for (const auto& constraint : ConstraintsOn(tran)) constraint->SetFreeze(axis, isForbidden);
}

void ConstraintCom::SetConstraintAllForbidden(const Transform& tran, bool isForbidden) {
    // SetAllFreeze takes a mask of axes and not a flag: 0 to forbid, kAllAxes to allow.
    for (const auto& constraint : ConstraintsOn(tran)) constraint->SetAllFreeze(isForbidden ? 0 : kAllAxes);
}

void ConstraintCom::DeleteAllConstraint(const Transform& tran) {
    const Ref<ArchiveBase> object = tran.GetComponent<ArchiveBase>();
    const Constraints own = ConstraintsWhere([&](const ArchiveConstraint& constraint) {
        // Constraints on a bone or control carry the index of the whole object but another
        // transform, so only the index finds them all. A transform without an ArchiveBase has no
        // index to go by, and only constraints on that very transform match.
        return object ? constraint.targetIndex == object->index : constraint.targetTran.Get() == &tran;
    });
    for (const auto& constraint : own) constraint->DeleteAllConstraint();
}

// ---- Deleting and copying objects

void ConstraintCom::CheckDeleteTarget(int actorIndex) {
    for (const auto& constraint : FollowersOf(actorIndex)) constraint->CheckRemoveSlider(actorIndex);
}

void ConstraintCom::DeleteAllPoseConstraint() {
    for (const auto& constraint : ConstraintsWhere(std::mem_fn(&ArchiveConstraint::isPoseCst))) {
        constraint->DeleteAllConstraint();
    }
}

void ConstraintCom::CheckAddConstraintByCopy(const ArchiveBase& originAr, const ArchiveBase& newAr,
                                             IndexMap& indexMap) {
    // Pairs each constraint with the copy of its target. A follower without a target object, or
    // one that could not be copied, never reaches the second loop.
    std::vector<std::pair<Ref<ArchiveConstraint>, Ref<ArchiveBase>>> copies;
    for (const Ref<ArchiveConstraint>& constraint : FollowersOf(originAr.index)) {
        if (!constraint->tartgetArchive) continue;
        const Ref<ArchiveBase> copy = World::Com<AssetsCom>()->CopyAsset(*constraint->tartgetArchive, indexMap);
        if (!copy) continue;
        copy->tranInfo->set_originindex(0);
        copies.emplace_back(constraint, copy);
    }
    for (const auto& [original, target] : copies) {
        // Asks with both the old and the new index, and gives the first node of the answer to the
        // copy. value() throws on an empty answer, but the originals were chosen by HaveSlider for
        // this same index.
        const pb::ConstraintNode node = original->CheckHaveSlider(originAr.index, newAr.index).value().nodes(0);
        const auto added =
            GetArchiveConstraint(target->index, node.csttype(), original->targetBoneName, original->bType);
        // A constraint is a scene object with an index of its own, so it goes into the map like
        // the objects do.
        indexMap[original->index] = added->index;
        added->UpdateInfo(node.csttype(), node);
    }
}

void ConstraintCom::CheckAddParentByCopy(const ArchiveBase& originAr, const ArchiveBase& newAr, IndexMap& indexMap) {
    for (const Ref<Transform>& child : originAr.GetTransform().Children()) {
        const Ref<ArchiveBase> attached = child->GetComponent<ArchiveBase>();
        // A child that is neither prop nor actor is skipped together with all that hangs below it.
        if (!attached || std::ranges::count(canCopyTypes, attached->nodeType) == 0) continue;
        const Ref<ArchiveBase> copy = World::Com<AssetsCom>()->CopyAsset(*attached, indexMap);
        if (!copy) continue;
        // The parent is set before the local placement, which is relative to it. The copy then
        // stands to its new parent as the child stands to the old one.
        copy->GetTransform().SetParent(newAr.GetTransform());
        copy->GetTransform().SetLocal(child->Local());
        indexMap[attached->index] = copy->index;
        CheckAddParentByCopy(*attached, *copy, indexMap);
    }
}

// ---- Relations

std::vector<Ref<ArchiveBase>> ConstraintCom::CheckConstraintSlider(const ArchiveBase& originAr) const {
    std::vector<Ref<ArchiveBase>> related;
    for (const Ref<ArchiveConstraint>& constraint : FollowersOf(originAr.index)) {
        // Pushed even when it is empty, so that the list stays in pairs. A caller must be ready
        // for an empty entry.
        related.push_back(constraint->tartgetArchive);
        related.push_back(constraint);
    }
    return related;
}

bool ConstraintCom::HasConstraint(const ArchiveBase& ar) const {
    return !ConstraintsWhere([&ar](const ArchiveConstraint& any) { return any.tartgetArchive.Get() == &ar; }).empty();
}

std::vector<Ref<Transform>> ConstraintCom::CheckAddAnimKey(Ref<Transform> keyTran) const {
    const Constraints all = Ring::Get().Collect<ArchiveConstraint>();
    // Looks two links deep. The first loop adds what follows keyTran directly, and the second
    // collects the controls that follow any of these, keyTran included. If a prop follows a hand
    // and an IK control follows the prop, a key on the hand returns that control. Longer chains
    // are not followed, and a control reached through two constraints is listed twice.
    std::vector<Ref<Transform>> moved{keyTran}, controls;
    for (const auto& constraint : all) {
        if (constraint->HasCstSouce(keyTran, /*checkIsIk=*/false)) moved.push_back(constraint->targetTran);
    }
    for (const auto& constraint : all) {
        const auto leads = [&](Ref<Transform> source) { return constraint->HasCstSouce(source, /*checkIsIk=*/true); };
        if (std::ranges::any_of(moved, leads)) controls.push_back(constraint->targetTran);
    }
    return controls;
}

}  // namespace Kuvo3
