// Where the channels of each transform are kept, and their limits.

#include "actor/asset/kuvo_effect.h"
#include "actor/rig/fk/fk_bone.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "common/utils/hierarchy.h"
#include "core/preferences/preference_setting_com.h"
#include "posing/channel_box/channel_box_com.h"
#include "posing/channel_box/channel_values.h"
#include "posing/constraints/constraint_com.h"
#include "scene/props/archive_prop.h"
#include "scene/scene_models/scene_child.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

/// Shares one of a record's `childs`, and keeps that record alive.
Shared<pb::TranInfo> ShareChild(const Shared<pb::TranInfo>& owner, pb::TranInfo& child) {
    // Keeps the channel record of each shown transform and applies the limits stored in it.
    // `childChannelDic` leads from a transform to its record, which is either a whole one or a
    // child inside an object's record, shared so that the owner stays alive. `EnsureRecord` finds
    // or makes it, `UpdateChannelBoxNodes` fills it from the transform, and
    // `AddOriginTranInfoToDic` swaps in the record of a rebuilt object. Limit setters change the
    // node first and then push the transform within the changed bound. The functions for the gizmo
    // treat a missing channel as unlimited.
    return std::shared_ptr<pb::TranInfo>(owner, &child);
}

/// The record that a component of the transform brings along, if any does.
Shared<pb::TranInfo> OwnRecord(const Transform& tran) {
    // An object's own record takes precedence over that of a scene part on the same transform.
    if (const Ref<ArchiveBase> object = tran.GetComponent<ArchiveBase>()) return object->tranInfo;
    const Ref<SceneChild> part = tran.GetComponent<SceneChild>();
    return part ? part->tranInfo : nullptr;
}

/// A bone or control record without a path would name the object itself, whose record it is not: no load can match
/// it, and it would stay in the file beside the fresh record that the bone is given, growing the file at every save.
void DropUnnamedChildren(pb::TranInfo& info) {
    auto& childs = *info.mutable_childs();
    // Runs backwards because a deletion moves the later children down by one. Deleting index 1 of
    // 3 puts the old index 2 in its place, and that one has been checked already.
    for (int i = childs.size() - 1; i >= 0; --i) {
        if (!childs[i].pathname().empty()) continue;
        LogWarning("Dropping a record of kind {} that names no part", childs[i].otype());
        childs.DeleteSubrange(i, 1);
    }
}

/// Applies the stored channels that stand for something else than the transform.
void AddOriginData(const Transform& tran, pb::TranInfo& record) {
    if (const Ref<IKCtrl> control = tran.GetComponent<IKCtrl>()) {
        // The engine keeps the switch in `weight`, and only others write it into the channel.
        const pb::ChannelBoxNode* channel = FindChannel(record, pb::IKweight);
        const bool isHand = control->ikType == IKtype::LeftHand || control->ikType == IKtype::RightHand;
        // For controls other than hands, a positive channel value turns the switch on, and no
        // value turns it off. A foot stored with 0.5 gets `weight` true and a blend weight of 1;
        // with 0, an earlier true stays.
        if (!isHand && channel && channel->curvalue() > 0) record.set_weight(true);
        // Hands take the switch from `weight` alone. A control that is no hand and has no such
        // channel keeps the blend weight that it has.
        if (isHand || channel) control->StoreBlendWeight(record.weight() ? 1 : 0);
    }
    // The effect is shown at its stored moment too: a saved picture would come back with its fire out.
    const Ref<ArchiveProp> prop = tran.GetComponent<ArchiveProp>();
    const pb::ChannelBoxNode* time = FindChannel(record, pb::EfTimer);
    // A prop without a stored moment is left as it is.
    if (prop && prop->IsEf() && time) prop->kuvoEffect->PlayEfByPre(time->curvalue());
}

}  // namespace

// ---- Records

pb::TranInfo* ChannelBoxCom::FindRecord(Ref<Transform> tran) const {
    // The pointer lasts only until the record is replaced or dropped, so look it up again after
    // `AdoptRecord`.
    const auto found = childChannelDic.find(tran);
    return found == childChannelDic.end() ? nullptr : found->second.get();
}

pb::ChannelBoxNode* ChannelBoxCom::FindNode(Ref<Transform> tran, pb::ChannelAxis axis) const {
    pb::TranInfo* record = FindRecord(tran);
    return record ? FindChannel(*record, axis) : nullptr;
}

pb::ChannelBoxNode& ChannelBoxCom::Node(const ObjTranInfo& info, pb::ChannelAxis axis) const {
    if (pb::ChannelBoxNode* node = FindNode(info.transform, axis)) return *node;
    // The axis can come straight from a request and may be a number outside the enum, which has no
    // name to print.
    throw Error("{} has no channel {}", info.transform->GetName(),
                pb::ChannelAxis_IsValid(axis) ? pb::ChannelAxis_Name(axis) : std::to_string(axis));
}

const google::protobuf::RepeatedPtrField<pb::ChannelBoxNode>* ChannelBoxCom::GetChanelBoxAxis(
    Ref<Transform> trans) const {
    const pb::TranInfo* record = FindRecord(trans);
    return record ? &record->axis() : nullptr;
}

/// Channels that the new record lacks are taken over from the one that it replaces.
void ChannelBoxCom::AdoptRecord(Transform& tran, Shared<pb::TranInfo> record) {
    // Destroyed transforms stay in the maps as empty keys until a sweep. The next sweep waits
    // until the map has grown well beyond what survived: with 100 entries left it comes at 264.
    // This keeps the cost of adding records low.
    if (childChannelDic.size() >= sweepAt_) {
        const auto isGone = [](const auto& entry) { return !entry.first; };
        std::erase_if(childChannelDic, isGone);
        std::erase_if(channelRecord, isGone);
        sweepAt_ = 2 * childChannelDic.size() + 64;
    }
    // What the new record already has wins; just the missing channels are copied. When both are
    // the same record, there is nothing to merge.
    if (const pb::TranInfo* earlier = FindRecord(tran); earlier && earlier != record.get()) {
        for (const pb::ChannelBoxNode& node : earlier->axis()) {
            if (!FindChannel(*record, node.caxis())) EnsureChannel(*record, node.caxis()) = node;
        }
    }
    // This may free the earlier record, so the merge has to be finished by now.
    childChannelDic[tran] = std::move(record);
}

pb::TranInfo& ChannelBoxCom::EnsureRecord(const ObjTranInfo& info) {
    Transform& tran = *info.transform;
    Shared<pb::TranInfo> record = OwnRecord(tran);
    // A known record is kept when the transform brings none of its own or brings this same one. If
    // its component has come to hold another record, the code goes on and adopts that one.
    if (pb::TranInfo* known = FindRecord(tran); known && (!record || known == record.get())) return *known;

    if (!record) record = ArchiveBase::CreateTranInfo();
    record->set_otype(static_cast<int>(info.objType));
    record->set_pathname(info.pathName);
    if (const Ref<IKCtrl> control = info.objType == ObjType::IK ? ControlOf(tran) : nullptr) {
        // Only a full blend counts as switched on; a control at 0.5 is recorded as off.
        record->set_weight(control->blendWeight() == 1);
        Log("设置ik权重{}", EnumName(control->ikType));
    }
    // The last test keeps an object's record from being added to its own children.
    if (IsHandle(info) && info.archiveBase && record != info.archiveBase->tranInfo) {
        const Shared<pb::TranInfo>& owner = info.archiveBase->tranInfo;
        // The record is copied into the owner's `childs`, and from here on the copy is the live
        // one, so saving the object includes it. The pointer aims at the child but counts as a
        // share of the owner.
        record = ShareChild(owner, *owner->add_childs() = *record);
    }
    AdoptRecord(tran, record);
    // The map holds a share of the record, so the reference stays valid after the local pointer is
    // gone.
    return *record;
}

void ChannelBoxCom::UpdateChannelBoxNodes(const ObjTranInfo& info) {
    pb::TranInfo& record = EnsureRecord(info);
    // A kind of 0 is taken as not set and is filled in from the entry.
    if (record.otype() == 0) record.set_otype(static_cast<int>(info.objType));
    const auto show = [&](pb::ChannelAxis axis, float value) {
        UpdateChannelBoxNode(info, EnsureChannel(record, axis), value);
    };
    for (const pb::SublineOptMode mode : {pb::Move, pb::Rotate, pb::Scale}) {
        const Vec3 values = ReadChannels(*info.transform, mode);
        for (int i = 0; i < 3; ++i) show(ChannelOf(mode, i), values[i]);
    }
    // A refresh puts 0 into the `Active` and `IKweight` channels. `GetData` reports the real
    // visibility and IK switch in separate fields of its reply.
    show(pb::Active, 0);
    if (info.objType == ObjType::IK) show(pb::IKweight, 0);
    if (const Ref<KuvoEffect> effect = EffectOf(info)) show(pb::EfTimer, effect->GetCurTimer());
}

void ChannelBoxCom::RereadChannels(ArchiveBase& object) {
    // An object that was never shown has no channels, and none are made for it here.
    if (!object.tranInfo || object.tranInfo->axis().empty()) return;
    UpdateChannelBoxNodes(*EntryOf(object));
}

void ChannelBoxCom::UpdateChannelBoxNode(const ObjTranInfo& info, pb::ChannelBoxNode& node, float value) {
    node.set_curvalue(value);
    // Comes before the test below, so a masked move channel counts as forbidden at once.
    if (info.objType == ObjType::FK && IsChannelOf(pb::Move, node.caxis()) &&
        PreferenceSettingCom::Values().fkMaskMove) {
        node.set_isforbidden(true);
    }
    // A forbidden channel gets its fresh value but keeps its last state, even when a constraint
    // exists on it.
    if (node.isforbidden()) return;
    const bool isDriven = ConstraintCom::GetFreeze(*info.transform, node.caxis());
    node.set_state(isDriven ? pb::ChannelBoxNode::ConstraintRelation : pb::ChannelBoxNode::Null);
}

void ChannelBoxCom::AddOriginTranInfoToDic(Transform& tran, Shared<pb::TranInfo> info) {
    // Must come before the children are shared below, since deleting a child would leave a pointer
    // to it dangling.
    DropUnnamedChildren(*info);
    // Read before `AdoptRecord` adds the entry; afterwards the answer would be true for a first
    // load too.
    const bool isRestore = childChannelDic.contains(tran);
    AddOriginData(tran, *info);
    AdoptRecord(tran, info);

    std::vector<Ref<Transform>> listed;
    for (pb::TranInfo& child : *info->mutable_childs()) {
        const Ref<Transform> part = child.pathname().empty() ? nullptr : tran.Find(child.pathname());
        // A child whose path finds nothing gets no entry in the map, but remains in the record.
        if (!part) continue;
        AddOriginData(*part, child);
        AdoptRecord(*part, ShareChild(info, child));
        listed.push_back(part);
    }
    const Ref<ArchiveBase> object = tran.GetComponent<ArchiveBase>();
    if (!isRestore || !object) return;

    // The other bones and controls still have their records in the one that was replaced.
    const bool keepsUnlisted = !info->childs().empty();
    for (const Ref<Transform>& part : tran.GetComponentsInChildren<Transform>(Inactive::Include)) {
        const pb::TranInfo* record = FindRecord(part);
        if (!record || std::ranges::count(listed, part) > 0) continue;
        const auto kind = static_cast<ObjType>(record->otype());
        if (kind != ObjType::IK && kind != ObjType::FK) continue;
        // Leaves out the object itself, and parts whose nearest object is a different one nested
        // below it.
        if (part.Get() == &tran || part->GetComponentInParent<ArchiveBase>(Inactive::Include) != object) continue;
        if (keepsUnlisted) {
            // The old record is copied before the assignment releases it.
            childChannelDic[part] = ShareChild(info, *info->add_childs() = *record);
        } else {
            childChannelDic.erase(part);
        }
    }
}

bool ChannelBoxCom::IsUniform(Ref<ArchiveBase> ab, Ref<Transform> tran) const {
    // Bones scale evenly whatever their record says, as in `SetCurValue`. The object's own flag is
    // the last resort, for a transform without a record.
    if (tran && tran->GetComponent<FKBone>()) return true;
    if (const pb::TranInfo* record = FindRecord(tran)) return record->isuniformscale();
    return ab && ab->tranInfo && ab->tranInfo->isuniformscale();
}

float ChannelBoxCom::GetIKWeight(Ref<Transform> trans) const {
    const pb::TranInfo* record = FindRecord(trans);
    return !record ? -1 : record->weight() ? 1 : 0;
}

void ChannelBoxCom::SetIkweight(Ref<Transform> trans, bool weight) {
    // Changes only the record; the control's blend weight is not set here.
    if (pb::TranInfo* record = FindRecord(trans)) record->set_weight(weight);
}

// ---- Limits

void ChannelBoxCom::PushWithin(const ObjTranInfo& info, pb::ChannelBoxNode& node, Bound bound) {
    // Channels numbered after `ScaleZ` have no transform component to push, and a forbidden one
    // must not move.
    if (node.isforbidden() || node.caxis() > pb::ScaleZ) return;
    // Relies on the channels being numbered in threes, in the order of the modes: channel 4 gives
    // 4 / 3 = 1, the second mode.
    const auto mode = static_cast<pb::SublineOptMode>(node.caxis() / 3);
    const int component = ComponentOf(node.caxis());
    const float present = ReadChannels(*info.transform, mode)[component];
    // Only the bound that was just changed is applied, and rotations are pushed too, unlike in
    // `SetCurValue`. A position of 7 under a new maximum of 5 is written back as 5; a position of
    // 3 leaves the transform alone.
    const float within = ClampToLimit(node, bound, present);
    if (within != present) ChangeChannels(info, mode, [=](Vec3& values) { values[component] = within; });
    node.set_curvalue(within);
}

void ChannelBoxCom::SetMinLimitValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value) {
    SetLimit(Node(info, axis), Bound::Min, value);
    PushWithin(info, Node(info, axis), Bound::Min);
}

void ChannelBoxCom::SetMaxLimitValue(const ObjTranInfo& info, pb::ChannelAxis axis, float value) {
    SetLimit(Node(info, axis), Bound::Max, value);
    PushWithin(info, Node(info, axis), Bound::Max);
}

void ChannelBoxCom::SetIsLimitMin(const ObjTranInfo& info, pb::ChannelAxis axis, bool isLimit) {
    SwitchLimit(Node(info, axis), Bound::Min, isLimit);
    PushWithin(info, Node(info, axis), Bound::Min);
}

void ChannelBoxCom::SetIsLimitMax(const ObjTranInfo& info, pb::ChannelAxis axis, bool isLimit) {
    SwitchLimit(Node(info, axis), Bound::Max, isLimit);
    PushWithin(info, Node(info, axis), Bound::Max);
}

void ChannelBoxCom::SetAxisLock(const Entries& list, pb::ChannelAxis axis, bool isLock) {
    for (const Shared<ObjTranInfo>& info : list) {
        // Entries without the channel are passed over instead of throwing.
        if (pb::ChannelBoxNode* node = FindNode(info->transform, axis)) LockChannel(*node, isLock);
    }
}

void ChannelBoxCom::LockZAxis(ArchiveBase& archive, bool isLock) {
    const Shared<ObjTranInfo> info = EntryOf(archive);
    // Without this an object that was never shown would have no channel to lock, and the call
    // would do nothing.
    UpdateChannelBoxNodes(*info);
    SetAxisLock({info}, pb::RotateZ, isLock);
}

void ChannelBoxCom::LoadActorLimit(Transform& tran, const std::vector<pb::ChannelBoxNode>& list, bool isOn) {
    const ObjTranInfo info(tran, ObjType::FK);
    // Makes the channels, so that `Node` below does not throw for a bone seen for the first time.
    UpdateChannelBoxNodes(info);
    for (const pb::ChannelBoxNode& stored : list) {
        if (!IsChannelOf(pb::Rotate, stored.caxis())) continue;
        pb::ChannelBoxNode& live = Node(info, stored.caxis());
        // A range with no width leaves nothing to turn, so the channel is forbidden and its limits
        // are left untouched.
        if (stored.islimitmin() && stored.islimitmax() && stored.minvalue() == stored.maxvalue()) {
            live.set_isforbidden(isOn);
            continue;
        }
        if (stored.islimitmin()) {
            // The bound is written even when switching off, so only the flag tells whether it
            // applies. The bone is not turned here, even if it lies outside.
            live.set_islimitmin(isOn);
            live.set_minvalue(stored.minvalue());
        }
        if (stored.islimitmax()) {
            live.set_islimitmax(isOn);
            live.set_maxvalue(stored.maxvalue());
        }
    }
}

// ---- For the gizmo

bool ChannelBoxCom::IsLock(Ref<Transform> tran, pb::SublineOptMode mode, pb::AxisType axisType) const {
    const pb::ChannelBoxNode* node = FindNode(tran, ChannelOf(mode, axisType));
    return node && IsLocked(*node);
}

bool ChannelBoxCom::LimitRotation(float v, const pb::ChannelBoxNode& rot, float& limit) {
    // The limits of a rotation may cross, and then the maximum has the first word.
    limit = ClampToLimit(rot, Bound::Max, v);
    // The minimum is tried only when the maximum left the value alone. With a maximum of 10 and a
    // minimum of 20, 15 becomes 10, while 5 passes the maximum and becomes 20.
    if (limit == v) limit = ClampToLimit(rot, Bound::Min, v);
    return limit != v;
}

bool ChannelBoxCom::CheckRotationLimit(Transform& tran, pb::SublineOptMode, Vec3& limit) const {
    limit = kZero;
    // `UpdateChannelBoxNodes` makes the three rotation channels together, so one stands for all.
    // On this exit `limit` holds zeros, not the present angles, so use it only after a true
    // result.
    if (!FindNode(tran, pb::RotateX)) return false;
    limit = ReadChannels(tran, pb::Rotate);
    bool isClamped = false;
    for (int i = 0; i < 3; ++i) {
        const pb::ChannelBoxNode* node = FindNode(tran, ChannelOf(pb::Rotate, i));
        // `limit[i]` can be input and output at once because the value is passed by copy.
        if (node && LimitRotation(limit[i], *node, limit[i])) isClamped = true;
    }
    return isClamped;
}

void ChannelBoxCom::UpdateTransformByLimit(Transform& tran, pb::SublineOptMode mode) const {
    // Rotations are left to `CheckRotationLimit`, and other modes change nothing.
    if (mode != pb::Move && mode != pb::Scale) return;
    Vec3 values = ReadChannels(tran, mode);
    for (int i = 0; i < 3; ++i) {
        if (const pb::ChannelBoxNode* node = FindNode(tran, ChannelOf(mode, i)))
            values[i] = ClampToLimits(*node, values[i]);
    }
    mode == pb::Move ? tran.SetLocalPosition(values) : tran.SetLocalScale(values);
}

void ChannelBoxCom::IKCheckMove(Transform& tran, const IKCtrl& iKCtrl, pb::ChannelAxis) {
    // Needs a range for each of the three axes, and channels that were made earlier. All three are
    // limited, whichever axis is passed.
    if (!iKCtrl.hasLimit || iKCtrl.axisLimit.size() < 3 || !FindNode(tran, pb::MoveX)) return;
    for (int i = 0; i < 3; ++i) {
        pb::ChannelBoxNode& node = EnsureChannel(*FindRecord(tran), ChannelOf(pb::Move, i));
        // Locking switches both limits on at the present value, and the control's travel then
        // replaces those bounds. Locking afterwards would shrink the range to a point: at 0.4 with
        // a travel of -1 to 1, it would hold 0.4.
        LockChannel(node, true);
        node.set_minvalue(iKCtrl.axisLimit[i].first);
        node.set_maxvalue(iKCtrl.axisLimit[i].second);
    }
    UpdateTransformByLimit(tran, pb::Move);
    NotifyTransformChange();
}

}  // namespace Kuvo3
