/*
 * Keeps a scene model, its numbered parts and the objects placed inside it. When the component is
 * created, the parts get their numbers in `sceneChilds`, and later calls by number go through
 * `Part`, which gives null for an unknown or deleted one. Saving writes the part tree from part 0
 * down into the node's extension. Loading reads it back, first deleting parts that the tree leaves
 * out and then applying the records, while undo only applies them. `MakeItem` builds an empty
 * scene instead and fills it through `AddToScene`.
 */
#include "scene/scene_models/archive_scene.h"

#include "actor/asset/package_config.h"
#include "common/utils/hierarchy.h"
#include "core/bus/protocal_tools.h"
#include "core/layers.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/prefabs/archive_prefab.h"
#include "scene/quads/archive_quad.h"
#include "scene/scene_models/scene_child.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"

namespace Kuvo3 {
namespace {

/// An entry of "Scene.json".
struct ChildConfig {
    // Holds a single part name per entry, despite the plural.
    std::string reflect_names;
};
BOOST_DESCRIBE_STRUCT(ChildConfig, (), (reflect_names))

std::optional<pb::SceneNode> StoredParts(const pb::ArchiveNode& node) {
    // A node with no such extension and one whose extension has no tree give the same empty
    // result, and callers then leave the parts as they are.
    std::optional<pb::SceneExt> ext = ExtensionOf<pb::SceneExt>(node);
    if (!ext || !ext->has_scenenode()) return std::nullopt;
    return std::move(*ext->mutable_scenenode());
}

}  // namespace

void ArchiveScene::OnCreate() {
    for (const Ref<Transform>& node : GetComponentsInChildren<Transform>()) {
        // The scene's own object carries this component, which is an `ArchiveBase`, so it is
        // passed over and number 0 falls to the first object below. `GetSceneNode` starts at 0 and
        // reaches just what hangs under that part.
        if (node->GetComponent<ArchiveBase>()) continue;
        const Ref<SceneChild> part = node->GetObject().AddComponent<SceneChild>();
        part->childIndex = static_cast<int>(sceneChilds.size());
        sceneChilds[part->childIndex] = part;
    }
}

void ArchiveScene::InitKuvoAssetData(Shared<KuvoAsset> source) {
    ArchiveBase::InitKuvoAssetData(std::move(source));
    // Tests the member, since `source` has been moved from by now.
    if (asset) Guarded([this] { MarkReflectParts(); });
}

void ArchiveScene::MarkReflectParts() {
    const std::optional<std::string> text = asset->bundle->Read("Scene.json");
    if (!text) return;
    const auto configs = ParseRecord<std::vector<ChildConfig>>(*text, asset->bundle->GetName() + ": Scene.json");
    for (const auto& [childIndex, part] : sceneChilds) {
        // Assigned for named and unnamed parts alike, so a repeated call also clears old marks.
        // Parts that share a listed name are all marked.
        part->isReflectChild = std::ranges::count(configs, part->GetName(), &ChildConfig::reflect_names) > 0;
    }
}

// ---- Nodes

pb::ArchiveNode ArchiveScene::Archive() {
    tranInfo->set_originindex(index);
    pb::ArchiveNode node = ArchiveBase::Archive();
    node.set_type(nodeType);
    node.set_id(id);
    node.set_name(GetName());
    *node.mutable_root() = ProtocalTools::ArchiveLocalTransform(GetTransform());
    WriteParts(node);
    return node;
}

pb::ArchiveNode ArchiveScene::Snapshot() {
    pb::ArchiveNode node = ArchiveBase::Snapshot();
    WriteParts(node);
    return node;
}

void ArchiveScene::WriteParts(pb::ArchiveNode& node) const {
    pb::SceneExt ext;
    // Once part 0 is deleted there is no tree. The extension is still packed, but `StoredParts`
    // finds nothing in it.
    if (auto tree = GetSceneNode()) *ext.mutable_scenenode() = std::move(*tree);
    node.mutable_ext()->PackFrom(ext);
}

void ArchiveScene::Unpack(const pb::ArchiveNode& node) {
    ArchiveBase::Unpack(node);
    id = node.id();
    GetObject().name = node.name();
    Log("读取到场景 : {} ==> {}", node.name(), GetName());
    UnpackPlacement(node);
    if (const auto tree = StoredParts(node)) {
        // Deletion comes first, so that the records are applied only to parts that stay.
        DeleteUnlistedParts(*tree);
        UnpackSceneNode(0, *tree);
    }
}

// Answers only to a change of placement. It puts back the placement of the scene and the state of
// its parts, but deletes none and cannot bring back one that `DeleteChild` has destroyed.
void ArchiveScene::OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any&) {
    if (optKey != pb::Command::UpdateTran) return;
    UnpackPlacement(node);
    if (const auto tree = StoredParts(node)) UnpackSceneNode(0, *tree);
}

/// False as soon as a record is not that of the part with its number.
bool ArchiveScene::ListParts(const pb::SceneNode& record, std::vector<int>& listed) const {
    const Ref<SceneChild> part = Part(record.childindex());
    if (!part || part->GetName() != record.name()) return false;
    listed.push_back(record.childindex());
    // Stops at the first mismatch, which leaves `listed` half filled; it may be used only when the
    // result is true.
    return std::ranges::all_of(record.childnodes(),
                               [&](const auto& entry) { return ListParts(entry.value(), listed); });
}

void ArchiveScene::DeleteUnlistedParts(const pb::SceneNode& tree) {
    std::vector<int> listed;
    // One mismatch shows that the numbers no longer fit this model. Deleting by them could then
    // hit the wrong parts, so none is deleted. When they fit, a tree that lists 0, 1 and 3 for a
    // model with parts 0 to 4 removes 2 and 4.
    if (!ListParts(tree, listed)) return;
    std::ranges::sort(listed);
    // Walks a copy, because `DeleteChild` erases from `sceneChilds` and may take several entries
    // at once. A part that went with its parent is met again here, and the call for it does
    // nothing.
    for (const auto& [childIndex, part] : std::map(sceneChilds)) {
        if (!std::ranges::binary_search(listed, childIndex)) DeleteChild(childIndex);
    }
}

// ---- Parts

Ref<SceneChild> ArchiveScene::Part(int childIndex) const {
    const auto found = sceneChilds.find(childIndex);
    return found == sceneChilds.end() ? nullptr : found->second;
}

std::optional<pb::SceneNode> ArchiveScene::ArchiveSceneNode(int childIndex) const {
    const Ref<SceneChild> part = Part(childIndex);
    return part ? std::optional(part->Archive()) : std::nullopt;
}

std::optional<pb::SceneNode> ArchiveScene::GetChildSceneNode(const Transform& node) const {
    const Ref<SceneChild> part = node.GetComponent<SceneChild>();
    return part ? std::optional(part->Archive()) : std::nullopt;
}

void ArchiveScene::UnpackSceneNode(int childIndex, const pb::SceneNode& node) {
    if (const Ref<SceneChild> part = Part(childIndex)) part->Unpack(node);
}

void ArchiveScene::SelectChild(int childIndex, bool select) {
    if (const Ref<SceneChild> part = Part(childIndex); part && select) {
        World::Com<ObjSelectCom>()->OnOptSelect(part->GetTransform(), ObjType::SceneNode);
    } else {
        World::Com<InputCom>()->UnSelectTargetObject(/*isAddToHistory=*/true);
    }
}

void ArchiveScene::SetChildActive(int childIndex, bool active) {
    if (const Ref<SceneChild> part = Part(childIndex)) part->SetActive(active);
}

void ArchiveScene::SetChildLock(int childIndex, bool lock) {
    if (const Ref<SceneChild> part = Part(childIndex)) part->SetIsLock(lock);
}

void ArchiveScene::DeleteChild(int childIndex) {
    const Ref<SceneChild> part = Part(childIndex);
    if (!part) return;
    // Hidden parts are included because they are destroyed with their parent, and their entries
    // would otherwise stay in the map.
    for (const Ref<SceneChild>& gone : part->GetComponentsInChildren<SceneChild>(Inactive::Include)) {
        // Numbers are unique only within one scene. The comparison keeps a foreign part below this
        // one from erasing the entry of a namesake number here.
        if (Part(gone->childIndex) == gone) sceneChilds.erase(gone->childIndex);
    }
    // At once, so that a save later in the same batch of commands no longer finds it.
    part->GetObject().DestroyNow();
}

// ---- Objects inside

Ref<GoEntity> ArchiveScene::MakeItem(const std::string& id, const pb::ArchiveNode& item) {
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->CreateEmptyScene(id);
    ArchiveScene& scene = *entity->GetComponent<ArchiveScene>();
    if (const auto placement = RootPlacement(item)) scene.GetTransform().SetLocal(*placement);
    // Members are made under the container when the item has a scale for it. That scale has to be
    // set before they are made: `AddToScene` then hangs each on the scene itself, where a later
    // change to the container would not reach it.
    Transform& parent = item.has_childcontaineroffset() ? scene.childContainer() : scene.GetTransform();
    if (item.has_childcontaineroffset())
        parent.SetLocalScale(ProtocalTools::StructToVector3(item.childcontaineroffset()));

    for (const pb::ArchiveNode* node : InRebuildOrder(item.nodes())) {
        if (node->name() == ArchiveCamera::kFreeViewName || ArchivePrefab::StaysOutside(*node)) continue;
        const Ref<GoEntity> member = World::Com<ArchiveCom>()->CreateArchiveNode(*node, parent);
        if (member) scene.AddToScene(member->GetComponent<ArchiveBase>());
    }
    // Comes after the loop, so that the members now below the scene get the layer too.
    KuvoUtils::ChangeSelfAndChildLayer(scene.GetTransform(), Layer::kScene);
    return entity;
}

void ArchiveScene::AddToScene(Ref<ArchiveBase> object) {
    const auto quad = object.As<ArchiveQuad>();
    // Adding an object twice changes nothing, so `sceneObjects` holds it once.
    if ((quad && quad->quadType == pb::BackGround) || std::ranges::count(sceneObjects, object) > 0) return;
    sceneObjects.push_back(object);
    object->GetTransform().SetParent(GetTransform());
}

void ArchiveScene::SetActorAndIndexByPose(int actorIndex, int originIndex) {
    bingActorIndexByPose = actorIndex;
    // Lasts until the next `Archive`, which writes `index` into the same field.
    if (originIndex != 0) tranInfo->set_originindex(originIndex);
}

void ArchiveScene::RemoveScene() {
    // Detached before the scene is removed, so that they do not go with it. They are unlocked
    // whatever their state was.
    for (const Ref<ArchiveBase>& object : AttachedObjects()) {
        object->GetTransform().SetParent(nullptr);
        object->SetIsLock(false);
    }
    RemoveFromScene();
}

}  // namespace Kuvo3
