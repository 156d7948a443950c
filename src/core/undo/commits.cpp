/*
 * Replays recorded edits backward and forward, and merges the changes of one drag into a single
 * step. Undo and redo hand the old or new half of a commit to its action or, for archive edits
 * without an action, to the entity's own component. Lists of targets are filtered at replay time,
 * since objects may be gone by then. In a merge, the newer commit absorbs the old state of the
 * pending one and then stands in for it, so its own new state is what redo restores.
 */
#include "core/undo/commits.h"

#include "actor/materials/material_com.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "messages/unpack.h"
#include "scene/cameras/archive_camera.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

// The commit shares ownership of the entry, so a non-null entry alone does not show that its
// transform is still there.
bool Exists(const Shared<ObjTranInfo>& entry) { return entry && entry->transform; }
template <class T>
bool Exists(const Ref<T>& object) {
    return static_cast<bool>(object);
}

template <class Target>
std::vector<Target> Existing(std::vector<Target> targets) {
    // Works on a by-value copy, so the commit's own list stays whole and is filtered afresh at
    // each undo or redo.
    std::erase_if(targets, [](const Target& target) { return !Exists(target); });
    return targets;
}

template <class Action, class... Args>
void CallIfSet(const Action& action, const Args&... args) {
    // Calling an empty `std::function` throws `std::bad_function_call`, hence the test.
    if (action) action(args...);
}

/// `pending` as a commit of the same class and key as `next`; null when it is neither.
template <class Commit>
const Commit* SameKindOfEdit(const Commit& next, const IOperCommit& pending) {
    const auto* earlier = dynamic_cast<const Commit*>(&pending);
    return earlier && earlier->optKey == next.optKey ? earlier : nullptr;
}

// False unless both payloads are constraint edits, so other kinds of payload never break off a
// drag here.
bool EditDifferentConstraints(const Any& a, const Any& b) {
    if (!a.Is<pb::EditConstraintNode>() || !b.Is<pb::EditConstraintNode>()) return false;
    const auto address = [](const Any& data) {
        const auto edit = Unpack<pb::EditConstraintNode>(data);
        return std::tuple(edit.targetindex(), edit.csttype(), edit.targetbonename(), edit.tartrantype());
    };
    return address(a) != address(b);
}

void LogArchiveCommit(int id, pb::Command::Method optKey) { Log("OperCommitBase : {}  {}", id, MethodName(optKey)); }

}  // namespace

// ---- Payloads and nodes

NodeCommit::NodeCommit(pb::Command::Method optKey, Action optAction, Any oData, OptionalNode oNode, Any nData,
                       OptionalNode nNode)
    : optKey(optKey),
      optAction(std::move(optAction)),
      oData(std::move(oData)),
      nData(std::move(nData)),
      oNode(std::move(oNode)),
      nNode(std::move(nNode)) {}

void NodeCommit::Apply(const Any& data, const OptionalNode& node) const { CallIfSet(optAction, data, node); }

// Only the old half is copied. A pending 1 to 2 followed by 2 to 3 thus becomes 1 to 3.
void NodeCommit::TakeOldState(const NodeCommit& earlier) {
    oData = earlier.oData;
    oNode = earlier.oNode;
}

bool OpCommit::ContinueDrag(const IOperCommit& pending) {
    const OpCommit* earlier = SameKindOfEdit(*this, pending);
    if (!earlier || EditDifferentConstraints(earlier->nData, nData)) return false;
    TakeOldState(*earlier);
    return true;
}

// The action is left empty, which makes `Apply` go through the entity unless `optAction` is set
// afterwards.
OperArchiveCommit::OperArchiveCommit(int id, pb::Command::Method optKey, pb::ArchiveNode oNode, pb::ArchiveNode nNode)
    : NodeCommit(optKey, {}, {}, std::move(oNode), {}, std::move(nNode)), id(id) {
    LogArchiveCommit(id, optKey);
}

OperArchiveCommit::OperArchiveCommit(int id, pb::Command::Method optKey, Any oData, Any nData)
    : NodeCommit(optKey, {}, std::move(oData), {}, std::move(nData), {}), id(id) {
    LogArchiveCommit(id, optKey);
}

bool OperArchiveCommit::ContinueDrag(const IOperCommit& pending) {
    const OperArchiveCommit* earlier = SameKindOfEdit(*this, pending);
    if (!earlier || earlier->id != id) return false;
    if (!nData.Is<pb::EditCameraNode>()) {
        TakeOldState(*earlier);
        return true;
    }
    // Each setting keeps the value that it had before the drag began.
    const auto setting = [](const Any& data) { return Unpack<pb::EditCameraNode>(data).opertype(); };
    // Say a drag changes near 1 to 2, far 5 to 6, then near 2 to 3. At the third commit `parts` is
    // near (1, 2), far (5, 6). The near entry matches, so this commit becomes near 1 to 3 and
    // `others` keeps far (5, 6).
    std::vector<std::pair<Any, Any>> parts = earlier->others;
    parts.emplace_back(earlier->oData, earlier->nData);
    const auto same = std::ranges::find_if(parts, [&](const std::pair<Any, Any>& part) {
        return part.first.Is<pb::EditCameraNode>() && setting(part.first) == setting(nData);
    });
    if (same != parts.end()) {
        oData = same->first;
        // The setting now belongs to this commit, and leaving its entry in would apply it twice.
        parts.erase(same);
    }
    others = std::move(parts);
    return true;
}

void OperArchiveCommit::Undo() {
    Apply(oData, oNode);
    // Newest first, the exact reverse of `Redo`, which matters when applying one setting also
    // shifts another.
    for (auto part = others.rbegin(); part != others.rend(); ++part) Apply(part->first, std::nullopt);
}

void OperArchiveCommit::Redo() {
    for (const auto& [old, next] : others) Apply(next, std::nullopt);
    Apply(nData, nNode);
}

void OperArchiveCommit::Apply(const Any& data, const OptionalNode& node) const {
    if (optAction) return optAction(data, node);
    // Looked up by id at every replay rather than held, so an entity that is gone by then simply
    // ends the call.
    const Ref<GoEntity> entity = Ring::Get().GetGoEntity(id);
    if (!entity) return;
    Log("Undo : entity{}  {}", entity->GetName(), MethodName(optKey));
    entity->GetComponent<ArchiveBase>()->OnUndo(optKey, node ? *node : pb::ArchiveNode::default_instance(), data);
}

// ---- Lists of objects

template <class Target, class Node>
ListCommit<Target, Node>::ListCommit(pb::Command::Method optKey, Targets optList, Action optAction, Any oData,
                                     Nodes oNode, Any nData, Nodes nNode)
    : optKey(optKey),
      optList(std::move(optList)),
      optAction(std::move(optAction)),
      oData(std::move(oData)),
      nData(std::move(nData)),
      oNode(std::move(oNode)),
      nNode(std::move(nNode)) {}

template <class Target, class Node>
void ListCommit<Target, Node>::Undo() {
    Apply(oData, oNode);
}

template <class Target, class Node>
void ListCommit<Target, Node>::Redo() {
    Apply(nData, nNode);
}

template <class Target, class Node>
void ListCommit<Target, Node>::Apply(const Any& data, const Nodes& nodes) const {
    const Targets targets = Existing(optList);
    // A list that was empty from the start still reaches the action; only one whose objects have
    // all gone stops here.
    if (targets.empty() && !optList.empty()) return;
    // Nodes pass unchanged when nothing is gone, or when their count shows that they do not pair
    // with the objects.
    if (targets.size() == optList.size() || nodes.size() != optList.size()) {
        return CallIfSet(optAction, data, targets, nodes);
    }
    Nodes theirNodes;
    // Targets and nodes must stay paired by position. With objects A, B, C and nodes a, b, c,
    // losing B gives A, C and a, c.
    for (size_t i = 0; i < optList.size(); ++i) {
        if (Exists(optList[i])) theirNodes.push_back(nodes[i]);
    }
    CallIfSet(optAction, data, targets, theirNodes);
}

// The member definitions live in this source file, so a `ListCommit` of other types needs its own
// line here to link.
template class ListCommit<Shared<ObjTranInfo>, pb::ArchiveNode>;
template class ListCommit<Ref<Transform>, pb::NodeTransform>;

bool ObjTranInfoOpCommit::ContinueDrag(const IOperCommit& pending) {
    const ObjTranInfoOpCommit* earlier = SameKindOfEdit(*this, pending);
    if (!earlier) return false;
    oData = earlier->oData;
    const auto hasNodeEach = [](const ObjTranInfoOpCommit& commit) {
        return commit.oNode.size() == commit.optList.size() && commit.nNode.size() == commit.optList.size();
    };
    // Without one node per entry there is nothing to match by position, so the old nodes are taken
    // over as a block.
    if (!hasNodeEach(*this) || !hasNodeEach(*earlier)) {
        oNode = earlier->oNode;
        return true;
    }
    // The selection may have changed in between, and no entry must get another's state.
    for (size_t i = 0; i < earlier->optList.size(); ++i) {
        const Shared<ObjTranInfo>& entry = earlier->optList[i];
        // Entries match by transform, so two separate `ObjTranInfo` for one transform count as the
        // same object.
        const auto same = std::ranges::find(optList, entry->transform, &ObjTranInfo::transform);
        if (same != optList.end()) {
            oNode[same - optList.begin()] = earlier->oNode[i];
        } else {
            // An object that left the selection keeps both its states from the earlier commit.
            // Earlier A, B and now B, C give B, C, A. All three lists grow together, so the next
            // change in the drag can still pair them.
            optList.push_back(entry);
            oNode.push_back(earlier->oNode[i]);
            nNode.push_back(earlier->nNode[i]);
        }
    }
    return true;
}

ObjectOptCommit::ObjectOptCommit(pb::Command::Method optKey, Targets optList, Action optAction, std::any oData,
                                 std::any nData)
    : optKey(optKey),
      optList(std::move(optList)),
      optAction(std::move(optAction)),
      oData(std::move(oData)),
      nData(std::move(nData)) {}

// The value is passed whole even when targets have dropped out, so an action cannot rely on
// matching the two by position.
void ObjectOptCommit::Undo() { CallIfSet(optAction, oData, Existing(optList)); }
void ObjectOptCommit::Redo() { CallIfSet(optAction, nData, Existing(optList)); }

// ---- Selections

GoEntitySelectCommit::GoEntitySelectCommit(pb::Command::Method optKey, Action optAction, Selection oSelect,
                                           Selection nSelect)
    : optKey(optKey), optAction(std::move(optAction)), oSelect(std::move(oSelect)), nSelect(std::move(nSelect)) {}

// Unlike in `ListCommit`, an empty result still reaches the action, so a selection can go back to
// nothing.
void GoEntitySelectCommit::Undo() { CallIfSet(optAction, Existing(oSelect)); }
void GoEntitySelectCommit::Redo() { CallIfSet(optAction, Existing(nSelect)); }

TranSelectCommit::TranSelectCommit(Action optAction, std::any oSelect, std::any nSelect)
    : optAction(std::move(optAction)), oSelect(std::move(oSelect)), nSelect(std::move(nSelect)) {}

// The value is opaque here and gets no existence check, which leaves that to the action.
void TranSelectCommit::Undo() { CallIfSet(optAction, oSelect); }
void TranSelectCommit::Redo() { CallIfSet(optAction, nSelect); }

// ---- Cameras, materials and keys

void OpCommitCamera::Undo() {
    for (const Ref<ArchiveCamera>& camera : Ring::Get().Collect<ArchiveCamera>()) {
        // The search does not stop at the first match: every camera with this name is restored.
        if (camera->GetName() != id) continue;
        Log("Undo VCamrea : {}", id);
        camera->Unpack(node);
        camera->UpdateVirtualPosToCamera(true, [] { World::Com<InputCom>()->UpdateCameraAngleData(); });
    }
}

void OpCommitMaterial::Undo() {
    for (const Ref<ArchiveBase>& archive : Ring::Get().Collect<ArchiveBase>()) {
        // `RevertMateial` receives only the index, so this match is what confirms that an object
        // with it still exists.
        if (archive->index == index) World::Com<MaterialCom>()->RevertMateial(index, node);
    }
}

void OptAnim::Undo() { CallIfSet(undo); }
void OptAnim::Redo() { CallIfSet(redo); }

}  // namespace Kuvo3
