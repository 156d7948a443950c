/*
 * Makes, dissolves and copies groups, and records the editing requests for undo. OnEditGroup
 * performs a request and commits it with its inverse and the group's archived node; undo and redo
 * come back through OnEditGroupHistory, which finds the group by its index and either dissolves it
 * or builds it again around the living members. Timeline tracks are no part of that node, so
 * Dissolve sets them aside per engine for Regroup to restore.
 */
#include "scene/groups/group_com.h"

#include "animation/timeline/time_line_com.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "platform/base/engine_local.h"
#include "scene/archive/archive_ar_root.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/locators/archive_locator.h"
#include "scene/prefabs/archive_prefab.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using Objects = std::vector<Ref<ArchiveBase>>;

/// Undo and redo must not add steps of their own.
enum class History { Record, Skip };

Objects WholeObjectsOf(const std::vector<Shared<ObjTranInfo>>& entries) {
    Objects objects;
    for (const Shared<ObjTranInfo>& entry : entries) {
        // A range test, so it depends on the order of the ObjType values: a kind placed between
        // Actor and Prefab becomes groupable.
        const bool isWhole = entry->objType >= ObjType::Actor && entry->objType <= ObjType::Prefab;
        if (isWhole && entry->archiveBase) objects.push_back(entry->archiveBase);
    }
    return objects;
}

Objects MembersOf(const pb::ArchiveNode& groupNode) {
    Objects members;
    for (const pb::ArchiveNode& node : groupNode.nodes()) {
        const Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(node.index());
        if (!object) continue;
        // A template instance is stored as its content.
        const Ref<ArchivePrefab> instance = object->GetComponentInParent<ArchivePrefab>(Inactive::Include);
        // The instance is taken only if the object found is its content itself. An object that
        // merely sits somewhere inside an instance joins on its own.
        members.push_back(instance && instance->prefab == object ? Ref<ArchiveBase>(instance) : object);
    }
    return members;
}

/// The nearest ancestor that the objects share and that is none of them; empty for the top of the scene.
Ref<Transform> SharedParent(const Objects& members) {
    KuvoUtils::AncestorLists parentsDic;
    for (const Ref<ArchiveBase>& member : members) {
        parentsDic[member->GetTransform()] = member->GetComponentsInParent<Transform>(Inactive::Include);
    }
    return KuvoUtils::GetComParent(parentsDic);
}

/// The objects less the target locators that the group would take out of their cameras. A target camera finds its
/// locator among what it holds, so one taken elsewhere would be replaced on the next load and the aim lost; a locator
/// grouped with objects inside its own camera stays there, and joins.
Objects KeepingTargetsInTheirCameras(Objects members) {
    // Worked out once, from the full list, so the result does not shift as locators are removed.
    const Ref<Transform> parent = SharedParent(members);
    std::erase_if(members, [&](const Ref<ArchiveBase>& member) {
        const Ref<ArchiveLocator> locator = member.As<ArchiveLocator>();
        const Ref<ArchiveCamera> camera = locator && locator->isCameraTarget ? locator->arCamera() : nullptr;
        // A locator stays in the list when the shared parent is its camera or lies below it, for
        // then the group will be made inside that camera.
        return camera && !(parent && parent->IsChildOf(camera->GetTransform()));
    });
    return members;
}

/// Throws when a group of these would nest objects too deep.
void RefuseTooDeep(const Objects& members) {
    const Ref<Transform> parent = SharedParent(members);
    const Ref<ArchiveBase> holder = parent ? parent->GetComponentInParent<ArchiveBase>(Inactive::Include) : nullptr;
    int height = 0;
    for (const Ref<ArchiveBase>& member : members) height = std::max(height, member->NestingHeight());
    // The group adds one level: members of nesting height 0 and 2 make 2 + 1 = 3. The AR root does
    // not count as a holder, so a group directly below it is treated like one at the top of the
    // scene.
    ArchiveBase::RefuseNesting(holder && !holder.As<ArchiveArRoot>() ? holder.Get() : nullptr, height + 1);
}

/// Makes a group of the objects, under the nearest ancestor that they share.
ArchiveGroup& MakeGroup(const Objects& members, int index = AssetsCom::kNewIndex) {
    ArchiveGroup& group = *World::Com<AssetsCom>()->AddGroup(index)->GetComponent<ArchiveGroup>();
    // The shared parent has to be found while the members still hang in their old places, so this
    // comes before AddMembers.
    group.GetTransform().SetParent(SharedParent(members));
    return group;
}

void AddMembers(ArchiveGroup& group, const Objects& members) {
    for (const Ref<ArchiveBase>& member : members) group.AddToGroup(member);
}

void Select(ArchiveGroup& group, History history) {
    World::Com<InputCom>()->SelectTargetObject(group.GetComponent<GoEntity>(), true, false, history == History::Record);
}

// In the other selection modes the selection is left as it is.
void SelectIfSingle(ArchiveGroup& group, History history) {
    if (World::Com<ObjSelectCom>()->selectMode == pb::SetSelectionMode::Single) Select(group, history);
}

/// The timeline tracks of dissolved groups, by group index: they go with the group, and come back with it when the
/// step is undone.
struct DissolvedTracks {
    std::map<int, std::vector<pb::KuvoTimeLineTrack>> byGroup;
};

void Dissolve(ArchiveGroup& group, History history) {
    std::vector<pb::KuvoTimeLineTrack>& kept = EngineLocal<DissolvedTracks>().byGroup[group.index];
    // Dissolving a group with the same index again replaces its earlier tracks and does not add to
    // them.
    kept.clear();
    if (const Ref<TimeLineCom> timeline = World::Com<TimeLineCom>()) {
        for (const pb::KuvoTimelineTrackType kind : {pb::AnimationTrack, pb::FaceDriveTrack}) {
            // The group may lack either track; only those that exist are kept.
            if (std::optional<pb::KuvoTimeLineTrack> track = timeline->GetTrackData(group.index, kind)) {
                kept.push_back(std::move(*track));
            }
        }
    }
    // The tracks go with the group, so they have to be read before this call.
    group.RemoveGroup();
    World::Com<InputCom>()->UnSelectTargetObject(history == History::Record);
}

ArchiveGroup& GroupEntries(const std::vector<Shared<ObjTranInfo>>& entries) {
    const Objects members = KeepingTargetsInTheirCameras(WholeObjectsOf(entries));
    // Checked before anything is made, so a refusal leaves the scene unchanged.
    RefuseTooDeep(members);
    ArchiveGroup& group = MakeGroup(members);
    AddMembers(group, members);
    return group;
}

OptionalNode GroupSelection() {
    ArchiveGroup& group = GroupEntries(World::Com<ObjSelectCom>()->selectTranList);
    SelectIfSingle(group, History::Record);
    // Archived after the members have joined, because redo reads from this node which objects to
    // gather.
    return group.Archive();
}

OptionalNode MakeEmptyGroup() {
    // With no members there is no shared ancestor, so the group goes to the top of the scene.
    ArchiveGroup& group = MakeGroup({});
    Select(group, History::Record);
    return group.Archive();
}

OptionalNode DissolveSelected() {
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    const Ref<ArchiveGroup> group = selected ? selected->GetComponent<ArchiveGroup>() : nullptr;
    // Without a selected group there is no node; the commit then carries none, and its history
    // handler does nothing.
    if (!group) return std::nullopt;
    pb::ArchiveNode node = group->Archive();
    // Added by hand so that Regroup can put the mark back on the new group.
    node.set_assetmark(group->assetMark);
    Dissolve(*group, History::Record);
    return node;
}

void Regroup(pb::ArchiveNode node) {
    const Objects members = MembersOf(node);
    // The old index is used again, since other steps in the history and the kept tracks find the
    // group by it.
    ArchiveGroup& group = MakeGroup(members, node.index());
    // The members are alive, and stay as they are now.
    node.clear_nodes();
    group.Unpack(node);
    group.assetMark = node.assetmark();
    // Must follow Unpack, which places the group and replaces its members list; joining earlier
    // would move the members with the group and lose their order.
    AddMembers(group, members);
    auto& dissolved = EngineLocal<DissolvedTracks>().byGroup;
    if (const auto kept = dissolved.find(group.index); kept != dissolved.end()) {
        if (const Ref<TimeLineCom> timeline = World::Com<TimeLineCom>()) {
            for (const pb::KuvoTimeLineTrack& track : kept->second) timeline->AddTrackByData(track);
        }
        // The tracks are back on the timeline now, or there is no timeline; either way they are
        // not kept for another round.
        dissolved.erase(kept);
    }
    SelectIfSingle(group, History::Skip);
}

}  // namespace

void GroupCom::OnCreate() { Listen(pb::Command::EditGroup, &GroupCom::OnEditGroup); }

void GroupCom::OnEditGroup(const pb::EditGroup& request) {
    World::Com<OperStackCom>()->AddCommit(OnEditGroup2(request));
}

Shared<OptAddAndDeleteCommit> GroupCom::OnEditGroup2(const pb::EditGroup& request) {
    const ArchiveCom::OneSnapshot whole;
    // The inverse keeps the request's other fields and differs in its type alone. CreateBySelect
    // also serves as the inverse for a group that was made empty, because the history handler only
    // asks whether the type is Remove.
    pb::EditGroup inverse = request;
    OptionalNode node;
    switch (request.opertype()) {
        case pb::EditGroup::CreateBySelect:
            node = GroupSelection();
            inverse.set_opertype(pb::EditGroup::Remove);
            break;
        case pb::EditGroup::CreateByNull:
            node = MakeEmptyGroup();
            inverse.set_opertype(pb::EditGroup::Remove);
            break;
        case pb::EditGroup::Remove:
            node = DissolveSelected();
            inverse.set_opertype(pb::EditGroup::CreateBySelect);
            break;
        default: break;
    }
    // The host gets a new snapshot only if something was made or dissolved.
    if (node) World::Com<ArchiveCom>()->SceneSnapshot();
    // Both directions carry the same node: the inverse goes with it for undo, the request for
    // redo.
    return MakeShared<OptAddAndDeleteCommit>(pb::Command::EditGroup, OnEditGroupHistory, ProtocalTools::Pack(inverse),
                                             node, ProtocalTools::Pack(request), node);
}

void GroupCom::OnEditGroupHistory(const Any& data, const OptionalNode& node) {
    if (!node) return;
    const ArchiveCom::OneSnapshot whole;
    const Ref<ArchiveGroup> group = Ring::Get().Find<ArchiveGroup>(node->index());
    // Take a new group with index 12: undo brings Remove, finds 12 and dissolves it; redo brings
    // the original request, finds no 12 and regroups under that index. If the scene is already in
    // the wanted state, nothing happens and no snapshot is sent.
    if (Unpack<pb::EditGroup>(data).opertype() == pb::EditGroup::Remove) {
        if (!group) return;
        Dissolve(*group, History::Skip);
    } else if (!group) {
        Regroup(*node);
    } else {
        return;
    }
    World::Com<ArchiveCom>()->SceneSnapshot();
}

// Adds no step to the history and leaves the selection alone; both are up to the caller.
Ref<GoEntity> GroupCom::CreateGroupByTranInfos(const std::vector<Shared<ObjTranInfo>>& entries) {
    return GroupEntries(entries).GetComponent<GoEntity>();
}

Ref<GoEntity> GroupCom::CopyGroup(Ref<ArchiveGroup> old, OrderedMap<int, int>& indexMap) {
    if (!old) return nullptr;
    Objects originals = old->AttachedObjects();
    // The places in this list must match those of the archived nodes, as a copy finds its original
    // by that number. Constraints are left out for that reason.
    std::erase_if(originals, [](Ref<ArchiveBase> object) { return object->nodeType == pb::Constraint; });

    // Some members may fail to be made, so each travels with its place in the list as its mark.
    pb::ArchiveNode node = old->Archive();
    // The copy is made at the top of the scene, not under the old group's parent, so its placement
    // has to be given in world terms.
    SetRootPlacementInWorld(node, old->GetTransform());
    for (int i = 0; i < node.nodes_size(); ++i) node.mutable_nodes(i)->set_assetmark(std::to_string(i));

    ArchiveGroup& copy = MakeGroup({});
    copy.Unpack(node);
    copy.ClearOriginIndexes();
    for (const Ref<ArchiveBase>& member : copy.GetGroupMembers()) {
        // If the second of three members fails, the copies carry the marks 0 and 2, and the last
        // still finds the third original although it is now second in the list.
        const ArchiveBase& original = *At(originals, std::stoi(member->assetMark));
        // The place number was only on loan; the member gets its original's mark back, and the
        // caller learns which new index stands for which old one.
        member->assetMark = original.assetMark;
        indexMap[original.index] = member->index;
    }
    return copy.GetComponent<GoEntity>();
}

}  // namespace Kuvo3
