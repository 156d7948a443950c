// The other selected objects follow the gizmo's target, and a drag of them all is one undo step.

#include <algorithm>
#include <cmath>
#include <utility>

#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/utils/euler_angles.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/commits.h"
#include "core/undo/oper_stack_com.h"
#include "scene/archive/archive_base.h"
#include "viewport/gizmo/ext_transform.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {

namespace {

bool Contains(const auto& list, const auto& value) { return std::ranges::find(list, value) != list.end(); }

int Depth(const Transform& transform) {
    int depth = 0;
    for (Ref<Transform> parent = transform.Parent(); parent; parent = parent->Parent()) ++depth;
    return depth;
}

/// A locked object stays as it is when the selection moves; so does a handle or bone of a locked actor.
bool IsLocked(const ObjTranInfo& entry) { return entry.archiveBase && entry.archiveBase->IsLock(); }

/// Whether a change of `holder` reaches `held`, which hangs below it. A move or a turn always does, and so does a
/// scale, except where scaling leaves attached objects alone and `held` hangs in the holder's container.
bool Reaches(const Transform& holder, const Transform& held, pb::SublineOptMode mode) {
    if (mode != pb::Scale || !PreferenceSettingCom::Values().isOnlyScaleSelf) return true;
    const Ref<Transform> parent = held.Parent();
    return !(parent && parent->Parent().Get() == &holder && parent->GetName() == ArchiveBase::childContainerName);
}

/// A local move or turn, and a scale in either space, is added to each object's own, so an object that a selected one
/// holds would change once with its holder and again by itself, and a holder of the lead would carry the lead's
/// change a second time: such objects go along with their holders instead.
bool IsCarriedOrCarries(const ObjTranInfo& entry, const std::vector<Shared<ObjTranInfo>>& selected,
                        const ObjTranInfo& lead, pb::SublineOptMode mode) {
    const Transform& t = *entry.transform;
    if (lead.transform && lead.transform != entry.transform && lead.transform->IsChildOf(t) &&
        Reaches(t, *lead.transform, mode)) {
        return true;
    }
    return std::ranges::any_of(selected, [&](const Shared<ObjTranInfo>& other) {
        return other->transform && other->transform != entry.transform && t.IsChildOf(other->transform) &&
               Reaches(*other->transform, t, mode);
    });
}

void RefreshTypedAngles(Transform& t) {
    const Vec3 typed = KuvoUtils::GetInpectorEulers(t);
    KuvoUtils::SetInpectorEulersByCtrl(t, KuvoUtils::CalculateEuler(typed, t.LocalRotation()));
}

}  // namespace

void ObjSelectCom::OnStartInput(Ref<Transform> target) {
    gizmoDragging_ = true;
    handedFrom_ = nullptr;
    turnLead_ = target;
    turnLeadRotation_ = target ? target->Rotation() : Quat{};
    SetStartOptObj();
}

void ObjSelectCom::OnEndInput(Ref<Transform>) {
    // A lock puts the target's locked angles back after each step has been followed; the last of those is followed
    // here, before the drag's undo step reads where everything ended.
    if (turnLead_ && selectTranList.size() >= 2 && World::Com<ModelSublineCom>()->transformType == pb::Rotate &&
        !isLocalSpace() && std::abs(Dot(turnLead_->Rotation(), turnLeadRotation_)) < 1 - 1e-7f) {
        FollowLeadsTurn();
    }
    turnLead_ = nullptr;
    gizmoDragging_ = false;
    SetEndOptObj();
    // The holder led only so that the object dragged would not move twice. The gizmo goes back to that object, which
    // the person took hold of: on the holder, whose pivot was left where the object was, it would stay behind when an
    // undo or the channel box moves them.
    const Ref<Transform> dragged = std::exchange(handedFrom_, nullptr);
    const Shared<ObjTranInfo> entry = dragged ? GetTransformInfo(*dragged) : nullptr;
    if (!entry) return;
    std::erase(selectTranList, entry);
    selectTranList.push_back(entry);
    TargetGizmo(dragged, entry->maskOptList);
}

void ObjSelectCom::SetStartOptObj() {
    startOpt = true;
    ResetRootPos();
    parentScalesAtStart_.clear();
    for (const Shared<ObjTranInfo>& entry : selectTranList) {
        if (const Ref<Transform> parent = entry->transform ? entry->transform->Parent() : nullptr) {
            parentScalesAtStart_.try_emplace(entry->transform, parent->WorldScale());
        }
    }
}

float ObjSelectCom::GetChangeNumber(float x, float y, float z) {
    // These are changes, so an axis that the drag left alone reads 0: the first axis that changed gives the amount.
    if (x != 0 || (x == y && y == z)) return x;
    return y != 0 ? y : z;
}

ObjSelectCom::Entries ObjSelectCom::SortedByDepth(std::vector<Ref<Transform>>& iks,
                                                  std::vector<Ref<Transform>>& fks) const {
    Entries sorted = selectTranList;
    std::erase_if(sorted, [](const Shared<ObjTranInfo>& e) { return !e->transform; });
    std::ranges::stable_sort(sorted, {}, [](const Shared<ObjTranInfo>& e) { return Depth(*e->transform); });
    iks.clear();
    fks.clear();
    for (const Shared<ObjTranInfo>& entry : sorted) {
        if (entry->objType == ObjType::IK) iks.push_back(entry->transform);
        if (entry->objType == ObjType::FK) fks.push_back(entry->transform);
    }
    return sorted;
}

void ObjSelectCom::UpdateSelectListRank(Entries& objTrans) {
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    if (objTrans.size() < 2 || gizmo.transformType != pb::Move) return;
    if (gizmo.moveTranSpace != TransformSpace::Global || !gizmo.targetObj) return;

    // The outermost selected ancestor of the dragged object leads, so that a selected child is not moved twice.
    std::vector<Ref<Transform>> curParens{gizmo.targetObj};
    for (Ref<Transform> parent = gizmo.targetObj->Parent(); parent; parent = parent->Parent()) {
        if (parent->GetObject().IsActive()) curParens.push_back(parent);
    }
    const Ref<Transform> lead = HaveParent(objTrans, curParens);
    if (!lead) return;
    if (!handedFrom_) handedFrom_ = gizmo.targetObj;
    TargetGizmo(lead, {}, false);
}

Ref<Transform> ObjSelectCom::HaveParent(Entries& objTrans, const std::vector<Ref<Transform>>& curParens) {
    for (size_t k = curParens.size(); k-- > 1;) {
        const auto found =
            std::ranges::find_if(objTrans, [&](const Shared<ObjTranInfo>& e) { return e->transform == curParens[k]; });
        if (found == objTrans.end()) continue;
        Log("更换Index{}", found - objTrans.begin());
        const Shared<ObjTranInfo> lead = *found;
        objTrans.erase(found);
        objTrans.push_back(lead);
        return curParens[k];
    }
    return nullptr;
}

void ObjSelectCom::FollowStep() {
    // The others follow what the gizmo's drag does to the lead, and nothing else. Playback, a scrub and a press on a
    // bone's gizmo arm this step as well and leave it armed when they end; an undo, a key or the host moving the lead
    // then must not carry the others, which no undo step of theirs would bring back.
    if (!startOpt || !gizmoDragging_) return ResetRootPos();
    if (selectTranList.size() < 2) return;
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    const bool isLocal = isLocalSpace();
    // World-space turns follow through `OnInOptByRotate`, step by step.
    if (gizmo.transformType == pb::Rotate && !isLocal) return;

    UpdateSelectListRank(selectTranList);
    std::vector<Ref<Transform>> iks, fks;
    const Entries sorted = SortedByDepth(iks, fks);
    const Shared<ObjTranInfo> lead = selectTranList.back();
    if (!lead->transform) return;
    const Vec3 angleOffset = lead->GetAngleOffset(isLocal);
    const Vec3 posOffset = lead->GetPosOffset(isLocal);
    const Vec3 scaleOffset = lead->GetScaleOffset();

    for (const Shared<ObjTranInfo>& entry : sorted) {
        if (Contains(entry->maskOptList, gizmo.transformType) || gizmo.IsTargetObj(entry->transform)) continue;
        if (IsLocked(*entry)) continue;
        // The joints of a chain bend each by as much, so that a finger or a spine curls.
        const bool bends = gizmo.transformType == pb::Rotate && entry->objType == ObjType::FK;
        if ((isLocal || gizmo.transformType == pb::Scale) && !bends &&
            IsCarriedOrCarries(*entry, sorted, *lead, gizmo.transformType)) {
            continue;
        }
        if (isLocal) {
            SyncByLocalSpace(*entry, angleOffset, posOffset, scaleOffset);
        } else {
            SyncByWordSpace(*entry, angleOffset, posOffset, scaleOffset);
        }
        RefreshTypedAngles(*entry->transform);
    }
    FollowIKFK(iks, fks);
}

void ObjSelectCom::SyncByLocalSpace(ObjTranInfo& info, Vec3 angleOffset, Vec3 posOffset, Vec3 scaleOffset) {
    Sync(info, angleOffset, posOffset, scaleOffset, false);
}

void ObjSelectCom::SyncByWordSpace(ObjTranInfo& info, Vec3 angleOffset, Vec3 posOffset, Vec3 scaleOffset) {
    Sync(info, angleOffset, posOffset, scaleOffset, true);
}

void ObjSelectCom::Sync(ObjTranInfo& info, Vec3 angleOffset, Vec3 posOffset, Vec3 scaleOffset, bool worldMove) {
    Transform& t = *info.transform;
    switch (World::Com<ModelSublineCom>()->transformType) {
        case pb::Scale: {
            Vec3 scale = info.scaleOrigin + scaleOffset;
            if (info.objType == ObjType::Actor) {
                // Actors only scale evenly.
                const float f = GetChangeNumber(scaleOffset.x, scaleOffset.y, scaleOffset.z);
                scale = info.scaleOrigin + Vec3{f, f, f};
            }
            // A selected holder that leaves what it holds at its size has put its own change into this one's local
            // scale; the follower grows by its own change from the size it had.
            const auto start = parentScalesAtStart_.find(info.transform);
            if (start != parentScalesAtStart_.end() && t.Parent()) {
                const Vec3 now = t.Parent()->WorldScale();
                for (int axis = 0; axis < 3; ++axis) {
                    if (now[axis] != 0) scale[axis] *= start->second[axis] / now[axis];
                }
            }
            ExtTransform::SetKuvoScale(t, scale);
            // The gizmo's scale event has gone by before the others follow, so each puts its own markers right.
            if (info.archiveBase && &info.archiveBase->GetTransform() == &t) info.archiveBase->OnScaleChange();
            break;
        }
        case pb::Rotate: t.SetLocalEulerAngles(info.angleOrigin + angleOffset); break;
        case pb::Move:
            if (worldMove) {
                t.SetPosition(info.posOrigin + posOffset);
            } else {
                t.SetLocalPosition(info.posOrigin + posOffset);
            }
            break;
        default: break;
    }
}

void ObjSelectCom::OnInOptByRotate(Ref<Transform> curTran, Vec3 rotationAxis, float rotateAmount) {
    if (selectTranList.size() < 2 || isLocalSpace()) return;
    UpdateSelectListRank(selectTranList);
    // The step that the pointer asked for may be more than the target took: a limit holds it at its bound.
    if (curTran && curTran == turnLead_) return FollowLeadsTurn();
    TurnOthers(curTran, Quat::AngleAxis(rotateAmount, rotationAxis));
}

void ObjSelectCom::FollowLeadsTurn() {
    const Ref<Transform> lead = turnLead_;
    TurnOthers(lead, ExtTransform::ShownTurn(*lead, lead->Rotation() * Inverse(turnLeadRotation_)));
    // Read once the others have turned: a selected parent carries the target along, which is no turn of its own.
    turnLeadRotation_ = lead->Rotation();
}

void ObjSelectCom::TurnOthers(const Ref<Transform>& lead, Quat turn) {
    std::vector<Ref<Transform>> iks, fks;
    const Entries sorted = SortedByDepth(iks, fks);
    // Each object turns by the step once. A selected parent's turn carries its selected children round with it, so
    // every rotation is taken before any turn and set whole, in the world; the target keeps the rotation that the gizmo
    // gave it, and what it holds has turned with it already. The joints of a chain bend instead, each by the step on
    // top of what the joints above it did, so that a finger or a spine curls as it does in a local turn.
    std::vector<Quat> before;
    before.reserve(sorted.size());
    for (const Shared<ObjTranInfo>& entry : sorted) before.push_back(entry->transform->Rotation());
    for (size_t i = 0; i < sorted.size(); ++i) {
        const ObjTranInfo& entry = *sorted[i];
        if (IsLocked(entry)) continue;
        Transform& t = *entry.transform;
        const bool isLead = entry.transform == lead;
        if (entry.objType == ObjType::FK) {
            if (isLead) continue;
            t.SetRotation(Normalize(ExtTransform::ShownTurn(t, turn) * t.Rotation()));
        } else if (isLead) {
            t.SetRotation(before[i]);
            continue;
        } else if (lead && t.IsChildOf(lead)) {
            continue;
        } else {
            t.SetRotation(Normalize(ExtTransform::ShownTurn(t, turn) * before[i]));
        }
        RefreshTypedAngles(t);
    }
    FollowIKFK(iks, fks);
}

void ObjSelectCom::FollowIKFK(const std::vector<Ref<Transform>>& iks, std::vector<Ref<Transform>> fks) {
    if (iks.empty() && fks.empty()) return;
    Ref<IKComponent> rig;
    if (!iks.empty()) {
        if (const Ref<IKCtrl> control = iks.front()->GetComponent<IKCtrl>()) rig = control->ikCore;
    }
    // A bone comes before its ancestors.
    for (size_t i = 0; i + 1 < fks.size(); ++i) {
        for (size_t j = 0; j + 1 < fks.size() - i; ++j) {
            if (fks[j + 1] == fks[j] || fks[j + 1]->IsChildOf(*fks[j])) std::swap(fks[j], fks[j + 1]);
        }
    }
    if (!rig && !fks.empty()) {
        if (const Ref<FKBone> bone = fks.front()->GetComponent<FKBone>()) rig = bone->ik;
    }
    if (rig) rig->UpdateIKFK(iks, fks);
}

// ---- Undo

void ObjSelectCom::SaveListUpdateTranOpt(const std::vector<Ref<Transform>>& list,
                                         const std::vector<pb::NodeTransform>& oNodes) {
    std::vector<pb::NodeTransform> nNodes;
    for (const Ref<Transform>& t : list)
        nNodes.push_back(t ? ProtocalTools::ArchiveLocalTransform(*t) : pb::NodeTransform());
    const Ref<ObjSelectCom> self(*this);
    auto apply = [self](const Any&, const std::vector<Ref<Transform>>& targets,
                        const std::vector<pb::NodeTransform>& nodes) {
        if (self) self->OnSaveListUpdateTranOptHistory(targets, nodes);
    };
    World::Com<OperStackCom>()->AddCommit(
        MakeShared<ObjTranInfoOpCommit2>(pb::Command::UpdateTran, list, apply, Any(), oNodes, Any(), nNodes));
}

void ObjSelectCom::OnSaveListUpdateTranOptHistory(const std::vector<Ref<Transform>>& list,
                                                  const std::vector<pb::NodeTransform>& nodes) const {
    // The commit has left out what was destroyed since, with its node.
    for (size_t i = 0; i < list.size() && i < nodes.size(); ++i) {
        Transform& t = *list[i];
        if (const Ref<IKCtrl> control = t.GetComponent<IKCtrl>(); control && control->ikCore) {
            control->ikCore->OnIKUpdate();
            control->ikCore->OnTransform(list[i], pb::MoveX);
        }
        t.SetLocalPosition(ProtocalTools::StructToVector3(nodes[i].position()));
        t.SetLocalRotation(ProtocalTools::StructToQuaternion(nodes[i].rotation()));
        ExtTransform::SetKuvoScale(t, ProtocalTools::StructToVector3(nodes[i].scale()));
        if (const Ref<ArchiveBase> archive = t.GetComponent<ArchiveBase>()) archive->OnScaleChange();
    }
}

}  // namespace Kuvo3
