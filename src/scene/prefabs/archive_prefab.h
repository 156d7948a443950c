#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scene/archive/archive_base.h"

namespace Kuvo3 {

/// A placed copy of an object template, which is a `DIYNode` file. The object made from that file, the content, is its
/// child. A scene file stores only the template's path, the placement and the parts that the user has changed since.
class ArchivePrefab final : public ArchiveBase {
public:
    using DirtyPart = pb::PrefabDirtyData::DirtyPart;
    using DirtyDatas = std::vector<pb::PrefabDirtyData>;

    Ref<ArchiveBase> prefab;     ///< The content; empty when its file could not be used.
    pb::ArchiveNode originNode;  ///< The content as it was made.
    int prefabMark = 0;          ///< The index that the instance had when it was saved.
    std::string prefabID;
    std::string filePath;
    std::vector<DirtyPart> dirtyParts;  ///< In the order in which they were first changed.

    /// Templates placed inside templates: how deep they may hold each other, and how many one instance may open with
    /// all that its content holds. Each makes its content on the stack, and each file read costs time, so a chain of
    /// files or a template that holds many that hold many more could otherwise overflow the one or take hours.
    static constexpr int kDeepestTemplates = 16;
    static constexpr int kMostTemplatesOpened = 1000;

    ArchivePrefab() { nodeType = pb::Prefab; }

    /// Makes the content from the file, with the changed parts in place of the file's, and goes where the file has it.
    /// For a file that holds a whole scene, the content is a scene object with those objects inside.
    void LoadPrefab(const std::string& id, const std::string& path, const DirtyDatas& dirtyDatas = {});
    /// Takes an existing object as the content, and its place.
    void SaveAsPrefabPrefab(Ref<ArchiveBase> content, const std::string& id, const std::string& path);
    void LoadPrefabByScene(const std::string& id, const std::string& path, Ref<ArchiveBase> scene) {
        SaveAsPrefabPrefab(scene, id, path);
    }
    /// The template file that a saved path means. A scene keeps the whole path of a self-made item, and the data
    /// folder may have moved since: an item's file that is gone from there is looked for at its place in the store of
    /// the current data folder ("self/KIND/NAME"). Any other path is as given.
    static std::string FindTemplateFile(const std::string& path);
    /// Throws, giving the reason, when an instance inside content that is being made may not make its own from that
    /// file: one is making its content from that file already, so that another would never end, or it would pass one
    /// of the bounds above.
    static void RefuseToOpen(const std::string& path);
    /// Whether that member of a saved scene is no part of the content. It joins the user's scene once, when the item is
    /// placed, and scene files have a node of their own for it.
    static bool StaysOutside(const pb::ArchiveNode& member) {
        return member.type() == pb::Ambient || member.type() == pb::Constraint;
    }

    pb::ArchiveNode Archive() override;
    /// Expects `LoadPrefab` to have run.
    void Unpack(const pb::ArchiveNode& node) override;
    /// The content as a plain object that stands where it is now, relative to the instance's parent.
    std::optional<pb::ArchiveNode> GetPrefabArchiveNode();

    /// Lists `part` as changed, and the instances whose content holds this one as changed in their attached objects.
    void SetDirty(DirtyPart part);
    /// For a change that no drag reports. Marks the instance whose content `object` is with `part`, and those that hold
    /// it further down in their content with `Relation`.
    static void SetDirtyAround(const ArchiveBase& object, DirtyPart part);
    DirtyDatas GetPrefabDirtyDatas();
    pb::PrefabDirtyData GetDirtyData(DirtyPart part);

    /// Dissolves the instance: what it holds stays in the scene, and the content is selected.
    void UnPackPrefab();

    /// Notes which part a drag inside the instance has changed.
    void onEndOpt(Ref<Transform> target) override;
    /// Notes, in every instance, what a change of place that is no drag has done to it, as the end of a drag would.
    static void NoteMoved(Transform& moved);

private:
    void Adopt(Ref<ArchiveBase> content);
    void MarkMoved(Transform& target);
    /// The nearest instance that has this one in its content, or as its content; empty when none does.
    Ref<ArchivePrefab> Holder() const;
    /// Whether `part` lies inside the content, below the content's own object.
    bool HoldsInContent(const Transform& part) const;

    pb::PrefabExt stored_;  // Written back for as long as there is no content to ask.
};

}  // namespace Kuvo3
