#pragma once

#include <map>
#include <optional>
#include <vector>

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

class GoEntity;
class SceneChild;

/// A whole set, such as a room or a street, or an empty one that holds other objects. When the component is added,
/// every active object below it becomes a numbered part, depth first from 0. The numbers never change afterwards, and
/// an operation on a number that is no part does nothing.
class ArchiveScene final : public ArchiveBase {
public:
    ArchiveScene() { nodeType = pb::Scene; }

    /// Whether the node is a whole scene saved as an item: it names no package, and its members are its nodes.
    static bool IsSceneItem(const pb::ArchiveNode& node) { return node.type() == pb::Scene && node.id().empty(); }
    /// Makes such an item as an empty scene under `id` that holds its members, where the item stood. The free view
    /// camera and the members that belong to the scene around it (`ArchivePrefab::StaysOutside`) are left out.
    static Ref<GoEntity> MakeItem(const std::string& id, const pb::ArchiveNode& item);

    std::vector<Ref<ArchiveBase>> sceneObjects;  ///< Those that `AddToScene` has placed inside.
    std::map<int, Ref<SceneChild>> sceneChilds;  ///< By number.
    int bingActorIndexByPose = 0;                ///< The actor whose pose placed it, or 0.

    pb::ArchiveNode Archive() override;
    /// Also deletes the parts that the node does not list, unless the model has changed since it was written.
    void Unpack(const pb::ArchiveNode& node) override;
    pb::ArchiveNode Snapshot() override;
    void OnUndo(pb::Command::Method optKey, const pb::ArchiveNode& node, const Any& data) override;
    /// Also marks the parts that the package's "Scene.json" names.
    void InitKuvoAssetData(Shared<KuvoAsset> source) override;

    // ---- Parts

    /// The tree of all parts, or of those from one part down; nothing when there is no such part.
    std::optional<pb::SceneNode> GetSceneNode() const { return ArchiveSceneNode(0); }
    std::optional<pb::SceneNode> ArchiveSceneNode(int childIndex) const;
    std::optional<pb::SceneNode> GetChildSceneNode(const Transform& part) const;
    void UnpackSceneNode(int childIndex, const pb::SceneNode& node);

    /// Anything but selecting a part that exists clears the selection.
    void SelectChild(int childIndex, bool select);
    void SetChildActive(int childIndex, bool active);
    void SetChildLock(int childIndex, bool lock);
    /// With all parts below it, and for good.
    void DeleteChild(int childIndex);

    // ---- Objects inside

    /// The object stays where it is in the world. A background picture stays with its camera instead.
    void AddToScene(Ref<ArchiveBase> object);
    /// An `originIndex` of 0 leaves the present one.
    void SetActorAndIndexByPose(int actorIndex, int originIndex);
    /// Removes it from the scene, and sets free the objects that were placed inside.
    void RemoveScene();

private:
    void OnCreate() override;

    Ref<SceneChild> Part(int childIndex) const;
    void WriteParts(pb::ArchiveNode& node) const;
    bool ListParts(const pb::SceneNode& record, std::vector<int>& listed) const;
    void DeleteUnlistedParts(const pb::SceneNode& tree);
    void MarkReflectParts();
};

}  // namespace Kuvo3
