/*
 * Answers the host's questions about the objects in the scene and sends it the whole scene tree
 * when that changes. The tree is built from the objects without a parent downwards, each adding
 * its snapshot and then what is attached to it. Requests to send it go through one gate, which
 * puts them off while a rebuild or a hold lasts and keeps only a flag, so many requests end in one
 * message.
 */
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "posing/channel_box/channel_values.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

constexpr pb::NodeType kListedKinds[] = {pb::Actor, pb::Prop,  pb::Camera,     pb::Light,
                                         pb::Scene, pb::Group, pb::Constraint, pb::Quad};

void AddToTree(ArchiveBase& object, pb::ArchiveNode& parent, int level) {
    pb::ArchiveNode& node = *parent.add_nodes();
    node = object.Snapshot();
    node.clear_nodes();  // Some kinds describe what they hold in their snapshot too.
    // What a scene file holds deeper than a host can read is listed at the deepest level that it can.
    const bool isDeepest = level >= ArchiveBase::kDeepestLevel;
    // At the deepest level the attached objects become siblings of their holder: they go into
    // `parent` and the level stays, so however deep the scene is, nothing is dropped and no node
    // lies deeper than the limit.
    for (const Ref<ArchiveBase>& attached : object.AttachedObjects()) {
        AddToTree(*attached, isDeepest ? parent : node, isDeepest ? level : level + 1);
    }
}

}  // namespace

pb::ArchiveNode ArchiveCom::SceneTree() {
    pb::ArchiveNode root;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
        // Objects with a parent are skipped here, as they come in through `AttachedObjects` of
        // what holds them; taking them too would list them twice.
        if (!object->GetTransform().Parent()) AddToTree(*object, root, 1);
    }
    return root;
}

void ArchiveCom::SceneSnapshot() {
    if (holdsSnapshots_ || rebuildDepth_ > 0 || snapshotHolds_ > 0) {
        isSnapshotDue_ = true;
        return;
    }
    isSnapshotDue_ = false;
    pb::SceneSnapshot snapshot;
    *snapshot.mutable_root() = SceneTree();
    ProtocalTools::SendProtocal(pb::Command::SceneSnapshot, snapshot);
}

ArchiveCom::OneSnapshot::OneSnapshot() { ++World::Com<ArchiveCom>()->snapshotHolds_; }

ArchiveCom::OneSnapshot::~OneSnapshot() {
    ArchiveCom& archive = *World::Com<ArchiveCom>();
    // Only the last of nested holds sends. If a rebuild still runs, `SceneSnapshot` sets the flag
    // again and the end of the outermost `Rebuild` sends instead.
    if (--archive.snapshotHolds_ == 0 && archive.isSnapshotDue_) Guarded([&archive] { archive.SceneSnapshot(); });
}

ArchiveCom::ObjectsWatch::ObjectsWatch() : before_(Indexes()) {}

ArchiveCom::ObjectsWatch::~ObjectsWatch() {
    Guarded([this] {
        // The lists are compared item by item, so an object replaced by another shows too: {3, 4}
        // against {3, 5} differs though the count is the same.
        if (Indexes() != before_) World::Com<ArchiveCom>()->SceneSnapshot();
    });
}

std::vector<int> ArchiveCom::ObjectsWatch::Indexes() {
    std::vector<int> indexes;
    for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) indexes.push_back(object->index);
    return indexes;
}

Ref<ArchiveBase> ArchiveCom::GetGoEntityByIndex(int index) const {
    const auto object = Ring::Get().Find<ArchiveBase>(index);
    if (!object) LogError("添加的对象为空，请检查 GetGoEntityByIndex");
    return object;
}

Ref<ArchiveBase> ArchiveCom::GetGoEntityByOriginIndex(int originIndex) const {
    if (originIndex == 0) LogError("获取约束对象的Index 不能为0，请检查");
    Ref<ArchiveBase> found;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        // A constraint is never the answer, even when its own origin index matches. The visit does
        // not stop at a match, so the last one visited is returned.
        if (object.nodeType != pb::Constraint && object.tranInfo->originindex() == originIndex) found = object;
    });
    if (!found) LogError("添加的对象为空，请检查 GetGoEntityByOriginIndex  {}", originIndex);
    return found;
}

// The query itself goes back as the reply. A kind that is not listed still gets one, with an empty
// list.
void ArchiveCom::OnGetArchiveNodeList(pb::GetArchiveNodeList query) {
    query.clear_nodelist();
    if (std::ranges::count(kListedKinds, query.ntype()) > 0) {
        for (const Ref<ArchiveBase>& object : Ring::Get().Collect<ArchiveBase>()) {
            if (object->nodeType != query.ntype()) continue;
            pb::ArchiveNode& node = *query.add_nodelist() = object->Archive();
            // As in the scene tree, the host reads the channels as they stand, not as the channel box last showed them.
            ReadChannelValues(object->GetTransform(), *node.mutable_traninfo());
        }
    }
    ProtocalTools::SendProtocal(pb::Command::GetArchiveNodeList, query);
}

void ArchiveCom::OnGetCurSelectArchiveNodes(pb::GetCurSelectArchiveNodes query) {
    for (pb::ArchiveNode& node : World::Com<ObjSelectCom>()->GetCurSelectList()) {
        *query.add_nodelist() = std::move(node);
    }
    ProtocalTools::SendProtocal(pb::Command::GetCurSelectArchiveNodes, query);
}

void ArchiveCom::OnChangeName(const pb::ChangeName& request) {
    const auto object = Ring::Get().Find<ArchiveBase>(request.index());
    // A camera's name is its id.
    if (object && object->nodeType != pb::Camera) object->GetObject().name = request.newname();
    // Sent even when nothing was renamed, so the host sees the name that the object really has.
    SceneSnapshot();
}

}  // namespace Kuvo3
