// How attached objects go into their holder's node and come back out of it. Their nodes' transforms are relative to
// the holder's container, whose scale the holder's node carries, or to the holder's root when it has no container.

#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/archive/archive_rebuild.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/prefabs/prefab_com.h"

namespace Kuvo3 {
namespace {

using Objects = std::vector<Ref<ArchiveBase>>;

// Works per axis: a scale of (2, 4, 0) gives (0.5, 0.25, 1). An axis whose reciprocal is not
// finite falls back to 1, so that no infinity gets into a transform.
Vec3 Reciprocal(Vec3 scale) {
    const auto invert = [](float factor) { return std::isfinite(1 / factor) ? 1 / factor : 1.0f; };
    return {invert(scale.x), invert(scale.y), invert(scale.z)};
}

// Looks at direct children only, the root's first and then the container's; an empty container is
// passed over. Objects that have already left ring 0 are still listed, so callers sort those out
// themselves.
Objects ObjectsUnder(const Transform& root, Ref<Transform> container) {
    Objects objects;
    for (const Transform* parent : std::array<const Transform*, 2>{&root, container.Get()}) {
        for (int i = 0; parent && i < parent->ChildCount(); ++i) {
            if (const auto object = parent->Child(i).GetComponent<ArchiveBase>()) objects.push_back(object);
        }
    }
    return objects;
}

/// An attached template instance is stored as its content.
Ref<ArchiveBase> StoredAs(Ref<ArchiveBase> object) {
    // Here `prefab` is the instance's reference to its content, not the template id of the same
    // name in `ArchiveBase`. An instance without content stands for itself.
    const auto instance = object.As<ArchivePrefab>();
    return instance && instance->prefab ? instance->prefab : object;
}

bool IsKindOf(const ArchiveBase& object, const pb::ArchiveNode& node) {
    // The nodes of kinds without an asset have no id, and an imported prop's has its path.
    return object.nodeType == node.type() && (object.id == node.id() || node.id().empty() || node.id()[0] == '@');
}

/// Pairs the nodes below a holder's with the living objects that they stand for.
class AttachedMatcher {
public:
    /// A node is the holder's `own` when that wrote it in this scene, so that its indexes mean something.
    AttachedMatcher(ArchiveBase& holder, bool own, Objects attached)
        : holder_(holder), own_(own), unmatched_(std::move(attached)) {}

    // A match leaves the list, so no object answers to two nodes, and what remains at the end is
    // what the nodes did not name. Without own indexes, equal objects pair up in order: two nodes
    // of the same prop take the first such object and then the second.
    Ref<ArchiveBase> Take(const pb::ArchiveNode& node) {
        const auto match = std::ranges::find_if(unmatched_, [&](Ref<ArchiveBase> object) {
            if (!object || !object->IsInScene()) return false;
            const ArchiveBase& stored = *StoredAs(object);
            return IsKindOf(stored, node) && (!own_ || stored.index == node.index());
        });
        // Only an own node may look beyond the attached objects, for one that was moved elsewhere
        // since. An index from another scene could name an unrelated object here.
        if (match == unmatched_.end()) return own_ ? DetachedSince(node) : nullptr;
        const Ref<ArchiveBase> object = *match;
        unmatched_.erase(match);
        return object;
    }

    const Objects& Unmatched() const { return unmatched_; }

private:
    Ref<ArchiveBase> DetachedSince(const pb::ArchiveNode& node) const {
        Ref<ArchiveBase> object = Ring::Get().Find<ArchiveBase>(node.index());
        if (!object || !IsKindOf(*object, node)) return nullptr;
        // The content of a template instance moves together with its instance; taken alone, it
        // would be torn out of it.
        if (const auto instance = object->GetComponentInParent<ArchivePrefab>(Inactive::Include)) {
            if (instance->prefab == object) object = instance;
        }
        // An object that holds the holder cannot go below it without closing a loop in the
        // hierarchy. The caller then makes a new object from the node.
        return holder_.GetTransform().IsChildOf(object->GetTransform()) ? nullptr : object;
    }

    ArchiveBase& holder_;
    bool own_;
    Objects unmatched_;
};

// The parent is set before unpacking because the node's transform is relative to it.
void UnpackAgain(Ref<ArchiveBase> object, const pb::ArchiveNode& node, Transform& parent) {
    Transform& root = object->GetTransform();
    root.SetParent(parent);
    const Ref<ArchiveBase> stored = StoredAs(object);
    // With an instance out of the way, its content can take a transform that is relative to `parent`.
    if (stored != object) root.SetLocal({});
    stored->Unpack(node);
    if (stored == object) return;
    // The content has just taken the node's placement. It passes to the instance and the content
    // goes back to zero, which leaves the content where it was: local x 3 in an instance at 0
    // becomes 0 in an instance at 3.
    root.SetLocal(stored->GetTransform().Local());
    stored->GetTransform().SetLocal({});
}

Ref<ArchiveBase> MakeAttached(const pb::ArchiveNode& node, Transform& parent, bool keepIndex) {
    const auto make = [&parent](const pb::ArchiveNode& source) -> Ref<ArchiveBase> {
        const Ref<GoEntity> entity = World::Com<ArchiveCom>()->CreateArchiveNode(source, parent);
        return entity ? entity->GetComponent<ArchiveBase>() : nullptr;
    };
    // The index is kept only when the node is the holder's own, the index is positive and no
    // entity in ring 0 has it. A node that carries the flag already needs no copy and is passed on
    // as it stands.
    if (!keepIndex || node.isfromkuvoscene() || node.index() <= 0 || Ring::Get().GetGoEntity(node.index())) {
        return make(node);
    }
    // The steps of the history know a deleted object by its index.
    pb::ArchiveNode indexed = node;
    indexed.set_isfromkuvoscene(true);
    return make(indexed);
}

}  // namespace

Transform& ArchiveBase::childContainer() {
    if (!_childContainer) {
        _childContainer = SceneObject::Create(std::string(childContainerName), GetTransform())->GetTransform();
    }
    // With the root at world scale 2 the container gets 0.5, so an object in it at local scale 1
    // appears at size 1.
    _childContainer->SetLocalScale(Reciprocal(GetTransform().WorldScale()));
    return *_childContainer;
}

Objects ArchiveBase::AttachedObjects() const {
    Objects objects = ObjectsUnder(GetTransform(), _childContainer);
    // A removed object stays a child until the frame ends, so the hierarchy alone would still
    // report it.
    std::erase_if(objects, [](Ref<ArchiveBase> object) { return !object->IsInScene(); });
    return objects;
}

int ArchiveBase::NestingLevel() const {
    int level = 1;
    for (Ref<ArchiveBase> holder = HolderOf(*this); holder; holder = HolderOf(*holder)) ++level;
    return level;
}

int ArchiveBase::NestingHeight() const {
    int height = 0;
    // The tallest branch counts, not the sum: an object holding two others, one of which holds a
    // third, is 3 high.
    for (const Ref<ArchiveBase>& object : AttachedObjects()) height = std::max(height, object->NestingHeight());
    return height + 1;
}

void ArchiveBase::RefuseNesting(const ArchiveBase* holder, int height) {
    // A holder at level 60 can take something 2 high, which reaches 62, but not 3 high, which
    // would reach 63. Without a holder, the height alone is compared.
    const int deepest = (holder ? holder->NestingLevel() : 0) + height;
    if (deepest <= kDeepestLevel) return;
    throw Error("Objects may be attached and grouped only {} levels deep, and this would take them {} deep",
                kDeepestLevel, deepest);
}

void ArchiveBase::ArchiveAttached(pb::ArchiveNode& node, Ref<ArchiveBase> except) {
    // Reads the scale as it stands. Calling `childContainer` here would rescale the container and
    // resize what it holds in the middle of a save.
    if (_childContainer) {
        *node.mutable_childcontaineroffset() = ProtocalTools::Vector3ToStruct(_childContainer->LocalScale());
    }
    for (const Ref<ArchiveBase>& object : AttachedObjects()) {
        if (object == except || object->nodeType == pb::Constraint) continue;

        const auto instance = object.As<ArchivePrefab>();
        pb::ArchiveNode& child = *node.add_nodes();
        child = instance && instance->prefab ? *instance->GetPrefabArchiveNode() : object->Archive();
        child.set_assetmark(object->assetMark);
        if (_childContainer && object->GetTransform().Parent() != _childContainer) {
            // Loading puts every node into the container, so an object directly under the root is
            // written as if it were there already. With a container scale of 0.5, a local x of 3
            // is written as 6, and 6 times 0.5 gives 3 again.
            const Placement intoContainer{.scale = Reciprocal(_childContainer->LocalScale())};
            if (const auto placement = RootPlacement(child))
                SetRootPlacement(child, Combine(intoContainer, *placement));
        }

        // Each child's list already has the ids from below it, so the holder's list grows to cover
        // all levels, without duplicates.
        for (const std::string& childId : child.childids()) AddOnce(*node.mutable_childids(), childId);
        AddOnce(*node.mutable_childids(), child.id());
    }
}

void ArchiveBase::UnpackPlacement(const pb::ArchiveNode& node) {
    if (const auto placement = RootPlacement(node)) GetTransform().SetLocal(*placement);
}

void ArchiveBase::UnpackAttached(const pb::ArchiveNode& node, Ref<ArchiveBase> except) {
    // Collected before any node is unpacked, so that objects made below do not count as unmatched.
    // Objects outside ring 0 are included on purpose, as the last loop clears them away.
    Objects attached = ObjectsUnder(GetTransform(), _childContainer);
    std::erase_if(attached, [&](Ref<ArchiveBase> object) { return object == except; });
    const bool isOwnNode = node.index() == index;
    AttachedMatcher matcher(*this, isOwnNode, std::move(attached));

    if (!node.nodes().empty()) {
        UnpackPlacement(node);
        Transform& container = childContainer();
        // The saved scale replaces the one that `childContainer` has just worked out, since the
        // children's transforms were written against it. A node without one was saved without a
        // container, so its children are relative to the root and need a scale of 1.
        container.SetLocalScale(
            node.has_childcontaineroffset() ? ProtocalTools::StructToVector3(node.childcontaineroffset()) : kOne);

        for (const pb::ArchiveNode& child : node.nodes()) {
            if (child.type() == pb::Constraint) continue;
            Ref<ArchiveBase> object = matcher.Take(child);
            if (object) {
                Guarded([&] { UnpackAgain(object, child, container); });
            } else {
                object = MakeAttached(child, container, isOwnNode);
            }
            if (!object) continue;
            object->assetMark = child.assetmark();
            if (World::Com<PrefabCom>()->isEditing) object->SetIsLock(false);
        }
    }

    for (const Ref<ArchiveBase>& object : matcher.Unmatched()) {
        // Unpacking the nodes above may have destroyed an object that was still on the list.
        if (!object) continue;
        const bool belongsHere =
            object->nodeType == pb::Constraint || object->GetTransform().Parent() == _childContainer;
        // What is not in the scene has been deleted in this frame, or came along with a clone.
        if (belongsHere && object->IsInScene()) continue;
        // Leaving ring 0 comes first, as that walks the object's children. The immediate
        // destruction then makes sure that nothing of it is left under the root when this returns,
        // rather than at the end of the frame.
        object->RemoveFromScene();
        object->GetObject().DestroyNow();
    }
}

}  // namespace Kuvo3
