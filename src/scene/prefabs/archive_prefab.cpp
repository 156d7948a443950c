/*
 * Builds an instance's content from a template file, lays the parts changed since over the file's
 * node, and hangs the resulting object under the instance. A later change only adds its kind of
 * part to a list; the data is read from the live content when the instance is archived, and is put
 * back on the next load. Changes deep in nested instances climb to their holders as relation
 * changes. Loading has to come before unpacking a node, because unpacking places content that must
 * exist by then. A shared stack of open files bounds how templates nest.
 */
#include "scene/prefabs/archive_prefab.h"

#include "actor/rig/ik/ik_component.h"
#include "animation/keys/anim_com.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "core/world/ring.h"
#include "platform/base/engine_local.h"
#include "platform/device/folders.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/constraints/archive_constraint.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using namespace ProtocalTools;
using Dirty = pb::PrefabDirtyData;

/// The files whose content is being made, outermost first.
struct OpenTemplates {
    std::vector<std::string> paths;
    int opened = 0;  ///< Since the outermost began.
};

// The changed material arrives in an actor's message even for a prop. So the node's own extension
// is unpacked, given just the material fields and packed again, which keeps its other fields.
template <class Extension>
void ReplaceMaterial(pb::ArchiveNode& node, const pb::ActorExt& changed) {
    Extension extension = ExtensionOf<Extension>(node).value_or(Extension());
    extension.set_materialid(changed.materialid());
    // Cleared first, so that a change without a profile also removes the profile that came from
    // the file.
    extension.clear_materialprofile();
    if (changed.has_materialprofile()) *extension.mutable_materialprofile() = changed.materialprofile();
    node.mutable_ext()->PackFrom(extension);
}

// Reads what PresentState writes for the same part, so the two must agree on the message type of
// each part. The origin index goes out through a parameter because it belongs to the live object,
// which is not made yet.
void ApplyChange(const Dirty& change, pb::ArchiveNode& node, std::optional<int>& originIndex) {
    const Any& data = change.data();
    switch (change.dirtypart()) {
        case Dirty::Pose: *node.mutable_frame() = Unpack<pb::Frame>(data); break;
        case Dirty::Material:
            if (node.type() == pb::Actor) ReplaceMaterial<pb::ActorExt>(node, Unpack<pb::ActorExt>(data));
            if (node.type() == pb::Prop) ReplaceMaterial<pb::PropExt>(node, Unpack<pb::ActorExt>(data));
            break;
        // Only the origin index is taken from this data; the list of bindings in it is not applied
        // here.
        case Dirty::Constraint: originIndex = Unpack<pb::BindingInfos>(data).preoriginindex(); break;
        case Dirty::Relation: {
            auto changed = Unpack<pb::ArchiveNode>(data);
            // The unpacked message is a local copy, so its child nodes can be swapped in without
            // copying them. Its placement and container offset are still there for the steps
            // below.
            node.mutable_nodes()->Swap(changed.mutable_nodes());
            // Locators and paths store world positions, so the content is built where it stood at the time.
            if (const auto placement = RootPlacement(changed)) SetRootPlacement(node, *placement);
            // The attached objects' transforms mean nothing without their container's scale.
            node.clear_childcontaineroffset();
            // Together with the clearing above, a change that has no offset leaves the node with
            // none, not with the file's.
            if (changed.has_childcontaineroffset()) {
                *node.mutable_childcontaineroffset() = changed.childcontaineroffset();
            }
            // Content that is an instance itself keeps what was changed inside it in its extension.
            if (node.type() == pb::Prefab && changed.type() == pb::Prefab) *node.mutable_ext() = changed.ext();
            break;
        }
        case Dirty::Anim: *node.mutable_anim() = Unpack<pb::KuvoAnim>(data); break;
        default: break;
    }
}

// Gives the content's state at the time of the call. An empty result means that the content has
// nothing to save for that part; the change is then written without data, and LoadPrefab passes
// over it.
std::optional<Any> PresentState(ArchiveBase& content, Dirty::DirtyPart part) {
    switch (part) {
        case Dirty::Pose: {
            // Inactive objects are searched too, so a hidden actor's pose is still saved.
            const auto rig = content.GetComponentInChildren<IKComponent>(Inactive::Include);
            if (content.nodeType != pb::Actor || !rig) return std::nullopt;
            return Pack(rig->ArchivePose(pb::SaveKuvoPose::Pose));
        }
        case Dirty::Material: {
            pb::ActorExt material;
            material.set_materialid(content.materialId);
            if (content.matprofile) *material.mutable_materialprofile() = *content.matprofile;
            return Pack(material);
        }
        case Dirty::Constraint: {
            pb::BindingInfos bindings;
            *bindings.mutable_infos() = World::Com<ArchiveCom>()->GetAllBindingInfoByIndex(content.index);
            bindings.set_preoriginindex(content.tranInfo->originindex());
            return Pack(bindings);
        }
        case Dirty::Relation: {
            // The whole node is packed, though ApplyChange takes only the attached objects, the
            // placement, the container offset and, for nested instances, the extension.
            pb::ArchiveNode node = content.Archive();
            SetRootPlacementInWorld(node, content.GetTransform());
            return Pack(node);
        }
        case Dirty::Anim: {
            const auto animation = content.GetComponentInChildren<AnimCom>(Inactive::Include);
            // With its added layers, which a load of the content's node gives back as a saved scene's does.
            const auto keys = animation ? animation->SaveAnimWithLayers() : std::nullopt;
            return keys ? std::optional(Pack(*keys)) : std::nullopt;
        }
        default: return std::nullopt;
    }
}

}  // namespace

// ---- The content

std::string ArchivePrefab::FindTemplateFile(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code, a drive that cannot be reached counts as a file that is not there and
    // throws nothing.
    std::error_code unreachable;
    if (path.empty() || fs::exists(path, unreachable)) return path;
    const fs::path stored(path);
    const fs::path kind = stored.parent_path().filename();
    // Only a path that ends in self/KIND/NAME is looked up again. For example,
    // "D:/old/self/props/chair.dat" gives the kind "props" and is tried as self/props/chair.dat in
    // the current data folder.
    if (stored.parent_path().parent_path().filename() != "self" || kind.empty()) return path;
    const fs::path moved = DataFolder() / "self" / kind / stored.filename();
    // If the file is not there either, the saved path is returned, so the error that LoadPrefab
    // logs names that one.
    return fs::exists(moved, unreachable) ? moved.string() : path;
}

void ArchivePrefab::RefuseToOpen(const std::string& path) {
    const OpenTemplates& open = EngineLocal<OpenTemplates>();
    // With no file open, the caller would be the outermost instance, and neither the bounds nor
    // the check for loops concern it.
    if (open.paths.empty()) return;
    // The outermost file counts as well: with 16 files open, the seventeenth is refused.
    if (std::ssize(open.paths) >= kDeepestTemplates) {
        throw Error(
            "The object template {} is left out: it lies within {} others, and templates may hold each other "
            "only {} deep",
            path, open.paths.size(), kDeepestTemplates);
    }
    // Files that are closed again still count here, so this bounds the width of a template and not
    // just its depth.
    if (open.opened >= kMostTemplatesOpened) {
        throw Error("The object template {} is left out: {} holds more than {} templates in all", path,
                    open.paths.front(), kMostTemplatesOpened);
    }
    // Compares the files themselves and not the spelling of their paths, so a second path to the
    // same file is recognised. A comparison that fails counts as no match.
    const bool isOpen = std::ranges::any_of(open.paths, [&path](const std::string& each) {
        std::error_code missing;
        return std::filesystem::equivalent(each, path, missing);
    });
    if (isOpen) throw Error("The object template {} contains itself", path);
}

void ArchivePrefab::LoadPrefab(const std::string& id, const std::string& stored, const DirtyDatas& dirtyDatas) {
    const std::string path = FindTemplateFile(stored);
    // Set before any check, so that an instance whose file cannot be used still saves its id and
    // path.
    prefabID = id;
    filePath = path;
    // With content already in place, a further call changes only the id and the path.
    if (prefab || path.empty()) return;
    if (std::error_code unreachable; !std::filesystem::exists(path, unreachable)) {
        return LogError("Wrong Prefab:{} with FilePath: {}", id, path);
    }
    std::optional<pb::DIYNode> item = ReadMsgFromFile<pb::DIYNode>(path);
    if (!item) return;

    pb::ArchiveNode& node = *item->mutable_node();
    std::optional<int> originIndex;
    dirtyParts.clear();
    if (!dirtyDatas.empty()) Log("PrefabRevertDirtyData,Index:{}", node.index());
    for (const Dirty& change : dirtyDatas) {
        // GetDirtyData writes such an entry when the content had no state to give. There is
        // nothing to put in place of the file's part.
        if (!change.has_data()) continue;
        Log("PrefabRevertDirtyData,Part:{}", Dirty::DirtyPart_Name(change.dirtypart()));
        dirtyParts.push_back(change.dirtypart());
        // Each change has a guard of its own, so that a failure in one does not keep the others
        // from being applied. The part is listed as changed either way.
        Guarded([&] { ApplyChange(change, node, originIndex); });
    }

    OpenTemplates& open = EngineLocal<OpenTemplates>();
    // Only the outermost instance starts the count again. A template that holds two others one
    // after the other ends with a count of 3, though at most two paths are listed at once.
    if (open.paths.empty()) open.opened = 0;
    ++open.opened;
    open.paths.push_back(path);
    // The path has to stay listed while the content is made, for that is when the templates inside
    // are opened. It is removed on every way out, exceptions included; one left behind would make
    // later instances look nested.
    const ScopeExit close([&open] { open.paths.pop_back(); });
    const Ref<GoEntity> entity = ArchiveScene::IsSceneItem(node)
                                     ? ArchiveScene::MakeItem(id, node)
                                     : World::Com<ArchiveCom>()->CreateArchiveNode(node, nullptr, this);
    if (!entity) return;

    Adopt(entity->GetComponent<ArchiveBase>());
    Log("DirtyPrefabIndex:{}", entity->id);
    // Comes after Adopt, which is what fills `prefab`.
    if (originIndex) prefab->tranInfo->set_originindex(*originIndex);
}

void ArchivePrefab::SaveAsPrefabPrefab(Ref<ArchiveBase> content, const std::string& id, const std::string& path) {
    prefabID = id;
    filePath = path;
    Adopt(content);
}

// The order matters. The content is archived while it still stands in its own place, then the
// instance takes that place, and only then does the content move under it with its local transform
// reset. Content that stood at (2, 0, 0) leaves the instance there and itself at the instance's
// origin.
void ArchivePrefab::Adopt(Ref<ArchiveBase> content) {
    prefab = content;
    originNode = content->Archive();
    Transform& root = content->GetTransform();
    GetTransform().SetWorldPose(root.WorldPose());
    // Content that has a parent gives its world scale, so that the scale of its parents is not
    // lost when it leaves them.
    GetTransform().SetLocalScale(root.Parent() ? root.WorldScale() : root.LocalScale());
    root.SetParent(GetTransform(), Keep::Local);
    root.SetLocal({});
}

void ArchivePrefab::UnPackPrefab() {
    for (const Ref<ArchiveBase>& object : AttachedObjects()) {
        // A constraint on the instance itself has nothing left to hold.
        if (object->nodeType != pb::Constraint) object->GetTransform().SetParent(nullptr);
    }
    // Has to follow the loop above, which takes the objects to be kept out from under the
    // instance.
    RemoveFromScene();
    if (prefab) World::Com<InputCom>()->SelectTargetObject(prefab->GetComponent<GoEntity>(), true, true, true);
}

// ---- Nodes

pb::ArchiveNode ArchivePrefab::Archive() {
    // Without content, the extension that was loaded is the starting point. The changes and the
    // content's placement thus survive a save while the file cannot be used; the index, id and
    // path are renewed in both cases.
    pb::PrefabExt extension = prefab ? pb::PrefabExt() : stored_;
    extension.set_prefabmark(index);
    extension.set_localid(prefabID);
    extension.set_localpath(filePath);
    if (prefab) {
        extension.set_prefabnodetype(prefab->nodeType);
        *extension.mutable_ptran() = ArchiveLocalTransform(prefab->GetTransform());
        for (Dirty& change : GetPrefabDirtyDatas()) *extension.add_dirtydatas() = std::move(change);
    }

    pb::ArchiveNode node;
    ArchiveAttached(node, prefab);
    node.set_index(index);
    node.set_id(prefabID);
    node.set_type(pb::Prefab);
    *node.mutable_root() = ArchiveLocalTransform(GetTransform());
    node.mutable_ext()->PackFrom(extension);
    return node;
}

void ArchivePrefab::Unpack(const pb::ArchiveNode& node) {
    UnpackPlacement(node);
    UnpackAttached(node, prefab);

    pb::PrefabExt extension = ExtensionOf<pb::PrefabExt>(node).value_or(pb::PrefabExt());
    // Objects can have other indices after a reload; this one lets PrefabCom find the instance it
    // was editing.
    prefabMark = extension.prefabmark();
    // Replaces the list that LoadPrefab made, and so also takes in parts that were saved without
    // data.
    dirtyParts.clear();
    for (const Dirty& change : extension.dirtydatas()) dirtyParts.push_back(change.dirtypart());
    // The content's own offset can be set only on content that exists. Otherwise the extension is
    // kept whole, for Archive to write back.
    if (prefab) return SetLocalTransform(extension.ptran(), prefab->GetTransform());
    stored_ = std::move(extension);
}

std::optional<pb::ArchiveNode> ArchivePrefab::GetPrefabArchiveNode() {
    if (!prefab) return std::nullopt;
    pb::ArchiveNode node = prefab->Archive();
    // The content's transform is relative to the instance, so the two are combined. With no
    // rotation or scale, an instance at (5, 0, 0) and content at (1, 0, 0) give (6, 0, 0).
    SetRootPlacement(node, Combine(GetTransform().Local(), prefab->GetTransform().Local()));
    return node;
}

// ---- Changed parts

void ArchivePrefab::SetDirty(DirtyPart part) {
    // Each part is listed once, so repeated drags neither lengthen the list nor log again.
    if (std::ranges::count(dirtyParts, part) == 0) {
        dirtyParts.push_back(part);
        Log("PrefabSetDirtyData,Index:{}", index);
        Log("PrefabSetDirtyData,Part:{}", Dirty::DirtyPart_Name(part));
    }
    // An instance inside another's content is saved only as a part of that content, which the file would otherwise
    // make again as it was. Told every time, for the holder may have been made after this was first changed.
    if (const Ref<ArchivePrefab> holder = Holder()) holder->SetDirty(Dirty::Relation);
}

Ref<ArchivePrefab> ArchivePrefab::Holder() const {
    const Ref<Transform> parent = GetTransform().Parent();
    const Ref<ArchivePrefab> nearest =
        parent ? parent->GetComponentInParent<ArchivePrefab>(Inactive::Include) : nullptr;
    // Standing below an instance is not enough, since objects can be attached to it beside its
    // content.
    const bool held = nearest && nearest->prefab && GetTransform().IsChildOf(nearest->prefab->GetTransform());
    return held ? nearest : nullptr;
}

bool ArchivePrefab::HoldsInContent(const Transform& part) const {
    return prefab && &part != &prefab->GetTransform() && part.IsChildOf(prefab->GetTransform());
}

void ArchivePrefab::SetDirtyAround(const ArchiveBase& object, DirtyPart part) {
    for (const Ref<ArchivePrefab>& instance : object.GetComponentsInParent<ArchivePrefab>(Inactive::Include)) {
        // Passes over an instance that has no content, and one that has the object only outside
        // its content.
        if (!instance->prefab || !object.GetTransform().IsChildOf(instance->prefab->GetTransform())) continue;
        // If the object is the content of B, and B lies in the content of A, a new material marks
        // B with Material and A with Relation.
        instance->SetDirty(instance->prefab.Get() == &object ? part : Dirty::Relation);
    }
}

ArchivePrefab::DirtyDatas ArchivePrefab::GetPrefabDirtyDatas() {
    if (!prefab) return {stored_.dirtydatas().begin(), stored_.dirtydatas().end()};
    DirtyDatas changes;
    // The state is read now and not when the part was marked, so several changes to one part are
    // saved as their final result.
    for (const DirtyPart part : dirtyParts) changes.push_back(GetDirtyData(part));
    return changes;
}

pb::PrefabDirtyData ArchivePrefab::GetDirtyData(DirtyPart part) {
    Dirty change;
    change.set_dirtypart(part);
    if (auto state = prefab ? PresentState(*prefab, part) : std::nullopt) *change.mutable_data() = std::move(*state);
    return change;
}

void ArchivePrefab::onEndOpt(Ref<Transform> target) {
    ArchiveBase::onEndOpt(target);
    if (target) MarkMoved(*target);
}

void ArchivePrefab::NoteMoved(Transform& moved) {
    // Each instance decides for itself whether the move concerns it, so the caller need not know
    // which one holds the object.
    for (const Ref<ArchivePrefab>& instance : Ring::Get().Collect<ArchivePrefab>()) instance->MarkMoved(moved);
}

void ArchivePrefab::MarkMoved(Transform& target) {
    // The instance's own place is in its node, and the content's place in it is written with every save.
    if (!prefab || &target == &GetTransform() || &target == &prefab->GetTransform()) return;

    // Tested before the case for objects in general, so a target with a constraint in it never
    // counts as a relation change, even when the constraint does not use this content.
    if (const auto constraint = target.GetComponentInChildren<ArchiveConstraint>()) {
        if (constraint->HaveSlider(prefab->index)) SetDirty(Dirty::Constraint);
    } else if (target.GetComponent<ArchiveBase>()) {
        // From the parent up: an instance held in this one is not the instance that holds it. Whatever moves at any
        // depth of the content, inside instances held there too, is kept only with the content's attached objects.
        const Ref<Transform> parent = target.Parent();
        const Ref<ArchivePrefab> holder =
            parent ? parent->GetComponentInParent<ArchivePrefab>(Inactive::Include) : nullptr;
        // The first test also covers objects attached beside the content; the second covers those
        // at any depth inside it, where a nested instance may be the nearest one.
        if (holder.Get() == this || HoldsInContent(target)) SetDirty(Dirty::Relation);
    } else if (const auto selection = World::Com<ObjSelectCom>()->GetTransformInfo(target)) {
        // A bone or a handle: the pose is the content's own, or one of an object further in.
        const Ref<ArchiveBase> owner = selection->archiveBase;
        if (!owner) return;
        if (owner->GetTransform().Parent().Get() == &GetTransform()) {
            SetDirty(Dirty::Pose);
        } else if (HoldsInContent(owner->GetTransform())) {
            SetDirty(Dirty::Relation);
        }
    }
}

}  // namespace Kuvo3
