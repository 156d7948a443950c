/*
 * Implements a group as an archive object whose members hang in a child container, so that moving
 * the group moves them. Membership is kept twice: the hierarchy tells what is in the group now,
 * while the members list remembers the order of joining and may name objects that have left.
 * Unpack rebuilds the list from the container, and aligning filters it against the hierarchy.
 */
#include "scene/groups/archive_group.h"

#include "common/tools/id_index_dic.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "platform/base/engine_local.h"
#include "scene/archive/archive_nodes.h"
#include "scene/constraints/archive_constraint.h"

namespace Kuvo3 {
namespace {

// Kept per engine, so groups share one pool of numbers; OnCreate takes from it and OnDestroy gives
// back.
struct GroupNumbers {
    static constexpr int kType = 0;
    IdIndexDic indexDic;
};

/// The listed members that are still in the group.
std::vector<Ref<Transform>> PresentMembers(const ArchiveGroup& group) {
    std::vector<Ref<Transform>> present;
    for (const Ref<ArchiveBase>& member : group.members) {
        // A listed member may have been deleted, taken out of the scene or moved elsewhere; each
        // case is tested, in an order that never touches a dead one.
        if (!member || !member->IsInScene() || !member->GetTransform().IsChildOf(group.GetTransform())) continue;
        present.emplace_back(member->GetTransform());
    }
    return present;
}

}  // namespace

ArchiveGroup::ArchiveGroup() { nodeType = pb::Group; }

void ArchiveGroup::OnCreate() {
    groupIndex = EngineLocal<GroupNumbers>().indexDic.GetId(GroupNumbers::kType);
    GetObject().name = "组" + std::to_string(groupIndex);
}

void ArchiveGroup::OnDestroy() { EngineLocal<GroupNumbers>().indexDic.RemoveId(groupIndex, GroupNumbers::kType); }

pb::ArchiveNode ArchiveGroup::Archive() {
    pb::ArchiveNode node = ArchiveBase::Archive();
    // A scene group is also saved as a plain group, with isScene in the extension; Snapshot alone
    // reports it as a scene.
    node.set_type(pb::Group);
    node.set_name(GetName());
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    pb::GroupExt ext;
    ext.set_isscene(isScene);
    node.mutable_ext()->PackFrom(ext);
    return node;
}

void ArchiveGroup::Unpack(const pb::ArchiveNode& node) {
    GetObject().name = node.name();
    Log("读取到组 : {} ==> {}", node.name(), GetName());
    ArchiveBase::Unpack(node);
    InitOriginAnim();
    ProtocalTools::SetLocalTransform(node.root(), GetTransform());
    // Also for a group that holds nothing, so that it is saved again as it was.
    if (node.has_childcontaineroffset()) {
        childContainer().SetLocalScale(ProtocalTools::StructToVector3(node.childcontaineroffset()));
    }
    // Has to follow the base class's Unpack, which brings the content back. The list is then in
    // child order, whatever the order of joining was.
    members = GetGroupMembers();
    if (const auto ext = ExtensionOf<pb::GroupExt>(node)) isScene = ext->isscene();
}

pb::ArchiveNode ArchiveGroup::Snapshot() {
    pb::ArchiveNode node = ArchiveBase::Snapshot();
    if (isScene) node.set_type(pb::Scene);
    return node;
}

void ArchiveGroup::OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any&) {
    if (optKey == pb::Command::UpdateTran) ProtocalTools::SetLocalTransform(node.root(), GetTransform());
}

void ArchiveGroup::AddToGroup(Ref<ArchiveBase> member) {
    // Asking for the container again would resize the members of a group that has been scaled.
    member->GetTransform().SetParent(_childContainer ? *_childContainer : childContainer());
    members.push_back(member);
}

void ArchiveGroup::RemoveGroup() {
    for (const Ref<ArchiveConstraint>& constraint : Ring::Get().Collect<ArchiveConstraint>()) {
        if (constraint->targetIndex == index) constraint->DeleteAllConstraint();
    }
    // Members must leave before the group is removed, or they would be deleted along with it.
    for (const Ref<ArchiveBase>& member : AttachedObjects()) member->GetTransform().SetParent(GetTransform().Parent());
    RemoveFromScene();
}

std::vector<Ref<ArchiveBase>> ArchiveGroup::GetGroupMembers() const {
    std::vector<Ref<ArchiveBase>> inContainer = AttachedObjects();
    // Attached objects may also hang outside the container; those are not members.
    std::erase_if(inContainer,
                  [this](Ref<ArchiveBase> object) { return object->GetTransform().Parent() != _childContainer; });
    return inContainer;
}

void ArchiveGroup::ResetAlignCenter(bool isToZero) {
    std::vector<std::pair<Ref<Transform>, Pose>> poses;
    Vec3 sum;
    for (const Ref<ArchiveBase>& member : GetGroupMembers()) {
        // World poses are taken before the pivot moves, since the members move with it, and are
        // put back afterwards.
        poses.emplace_back(member->GetTransform(), member->GetTransform().WorldPose());
        sum += member->GetTransform().Position();
    }
    // Members at x = 0, 4 and 5 put the pivot at 3. An empty group goes to the origin, which also
    // avoids dividing by 0.
    GetTransform().SetWorldPose({isToZero || poses.empty() ? kZero : sum / static_cast<float>(poses.size()), Quat{}});
    for (const auto& [member, pose] : poses) member->SetWorldPose(pose);
}

void ArchiveGroup::AlignMembers(int axis) {
    const std::vector<Ref<Transform>> present = PresentMembers(*this);
    for (const Ref<Transform>& member : present) {
        Vec3 position = member->Position();
        // With axis 1 and heights 2, 5 and -1, all end at 2. The first member is set to its own
        // value, so the reference holds throughout the loop. With nobody present the loop does not
        // run and front() is not reached.
        position[axis] = present.front()->Position()[axis];
        member->SetPosition(position);
    }
}

}  // namespace Kuvo3
