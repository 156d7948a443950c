#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"

namespace Kuvo3 {

class ArchiveBase;
class ArchivePrefab;

/// Owns the scene document: saves and loads it, hands out entity indexes, describes the scene to the host, and keeps
/// the user's self-made items (poses, objects, scenes) as files.
class ArchiveCom final : public ComSingleton<ArchiveCom> {
public:
    using ItemKind = pb::SaveKuvoPose::OperTarget;
    using BindingRecords = google::protobuf::RepeatedPtrField<pb::BindingInfo>;
    using GISettings = google::protobuf::RepeatedPtrField<pb::GIKeyValue>;

    /// The document last loaded, until the next load.
    const pb::KuvoScene& kuvoSceneTmp() const { return *document_; }
    /// How many documents have been loaded so far: it changes exactly when another scene takes the place of the one on
    /// screen.
    uint64_t DocumentsLoaded() const { return documentsLoaded_; }
    bool isLoadCam = false;  ///< The host has loaded a scene, and painting has yet to switch to its camera.
    std::string curArchiveUUID;
    int baseIndex = 0;  ///< The last entity index handed out.

    // ---- The document

    int AddBaseIndex();

    /// Writes the scene under `uuid`, or under the current id, and tells the host how that went.
    void SaveScene(const std::filesystem::path& path, std::optional<std::string> uuid = std::nullopt);
    pb::KuvoScene GetCurrentSceneInfo();
    /// Raised as the scene is about to be described: what lays a passing state over the objects, such as a figure's
    /// head turned to the device in AR, gives them back their own here. The next frame lays it over again.
    Event<> describing;

    /// Makes ready the packages that a document stands on, before it is rebuilt: those of its figures, props and scene
    /// models, those that its placed templates' files name, and every figure's drives, clothes and faces. A package
    /// comes from those already loaded, else from the library's cache, else from the library. Then runs `then`, within
    /// this call when nothing has to be fetched. A package that cannot be had, or a cloth or face texture that a
    /// customised figure wears and its package lacks, is named to the user and in the log, and the document goes on
    /// without it; the document itself is not changed. A later call, or a host's load of an empty scene, ends the wait
    /// of an earlier one: its `then` never runs, and its `superseded` does.
    void ReadyPackages(const pb::KuvoScene& scene, std::function<void()> then, std::function<void()> superseded = {});

    /// Rebuilds a document in a freshly loaded scene and tells the host. A node that fails is logged and passed over.
    /// Afterwards cameras 0 and 1 and the ambient light exist, and camera 0 is current.
    void LoadArchive(pb::KuvoScene scene);
    /// Loads a new document in the same way, and returns it.
    pb::KuvoScene CreateEmptyScene(const std::string& uuid);
    bool IsLoading() const { return isLoading_; }
    /// A document is waiting for its packages: the scene on the screen is about to give way to it.
    bool IsWaitingForPackages() const { return packageWait_.IsRunning(); }

    /// Makes the object that a node describes, with those attached to it; empty when it cannot. It keeps the node's
    /// index only when that is from a scene file. `prefab` is the instance whose content it is to be.
    Ref<GoEntity> CreateArchiveNode(const pb::ArchiveNode& node, Ref<Transform> parent = nullptr,
                                    Ref<ArchivePrefab> prefab = nullptr);
    /// Runs `action` once all nodes of the running load or `CreateArchiveNode` exist; at once when neither is running.
    /// For an `Unpack` that refers to other objects.
    void AfterRebuild(std::function<void()> action);

    /// The settings of ambient light and reflections.
    GISettings SaveGI() const;
    void LoadGI(const GISettings& settings);
    /// Applies a look preset to the current camera, the ambient light and the directional light.
    void LoadFliter(const pb::KuvoFilter& filter);

    // ---- Queries

    /// Sends the host the scene tree. While a load or a `CreateArchiveNode` runs, one snapshot is sent when it ends
    /// instead: the host redraws its whole tree on each, so one per rebuilt object would grow with the square.
    void SceneSnapshot();
    /// A root without a type that holds the short nodes of all objects, nested as they are attached.
    pb::ArchiveNode SceneTree();

    /// For an edit that takes several steps: the snapshots that its steps ask for wait until the last of these ends,
    /// which then sends one, so that the host hears of the edit once, when it is whole.
    class OneSnapshot {
    public:
        OneSnapshot();
        OneSnapshot(const OneSnapshot&) = delete;
        ~OneSnapshot();
    };

    /// For an edit that may make or remove objects, or none: when the last of these ends, one snapshot is sent if the
    /// scene's objects are not those it began with.
    class ObjectsWatch {
    public:
        ObjectsWatch();
        ObjectsWatch(const ObjectsWatch&) = delete;
        ~ObjectsWatch();

    private:
        static std::vector<int> Indexes();

        const OneSnapshot whole_;
        const std::vector<int> before_;
    };

    // Both log an error when there is no such object. The second never finds a constraint.
    Ref<ArchiveBase> GetGoEntityByIndex(int index) const;
    Ref<ArchiveBase> GetGoEntityByOriginIndex(int originIndex) const;

    // ---- Edit scenes: an empty stage, and the way back. The callbacks run in a later frame.

    /// The callback gets the user's scene, to keep for `QuitEditScene`.
    void EnterDiyActorScene(std::function<void(pb::KuvoScene kept)> entered);
    /// The same with the object of a template file on the stage. When that cannot be made, the user's scene stays or is
    /// rebuilt, and `failed` is called instead, possibly at once.
    void EnterEditScene(const std::filesystem::path& prefabPath,
                        std::function<void(int index, pb::KuvoScene kept)> entered, std::function<void()> failed);
    void QuitEditScene(pb::KuvoScene templeScene, std::function<void()> left = {});

    // ---- Self-made items. The writers return whether the file was written.

    /// Carries out the command at once, and tells the host how that went.
    bool SaveItem(const pb::SaveKuvoPose& request);
    /// Writes `only`, or without it nearly the whole scene, as one item.
    bool SaveSceneToLocalDiy(Ref<ArchiveBase> only, ItemKind kind, const std::filesystem::path& path);
    /// `data` must hold the message that items of that kind consist of.
    bool SaveDiyPose2Local(const Any& data, ItemKind kind, const std::filesystem::path& path);

    /// A record of each constraint that has this object as a source, with the object that it holds.
    BindingRecords GetAllBindingInfoByIndex(int targetIndex);
    /// Makes the objects of such records anew and binds them to `source`.
    void RevertBindingInfoByIndex(Ref<ArchiveBase> source, const BindingRecords& records);

    // ---- The store of items in the data folder. A name that is not one plain file name is refused: these throw.

    /// Where the item of that name belongs. The folder exists.
    static std::filesystem::path ItemFile(ItemKind kind, std::string_view name);
    void WritePose2Local(ItemKind kind, std::string_view bytes, std::string_view name);
    void DeleteLocalDiyFiles(ItemKind kind, std::string_view name);
    void CopyLocalDiyFiles(ItemKind kind, std::string_view sourceName, std::string_view targetName);
    /// The names, those made last first.
    std::vector<std::string> GetLocalDiyFiles(ItemKind kind) const;
    /// Names and thumbnails, those changed last first. Unreadable files are left out.
    OrderedMap<std::string, std::string> GetLocalDiyFilesWithImage(ItemKind kind) const;

    /// Names and icons, which may be empty. Deletes what unfinished imports have left behind.
    OrderedMap<std::string, std::string> GetLocalImportedDiyFilesWithImage(pb::ImportAssetType type);
    bool LoadImportedDiyAsset(pb::ImportAssetType type, std::string_view name, const Any& ext = {});
    void DeleteImportedAssetByName(pb::ImportAssetType type, std::string_view name, const Any& ext = {});
    std::filesystem::path GetPrefabPathByIdInKuvotest(pb::NodeType nodeType, std::string_view id) const;

private:
    class Rebuild;

    void OnCreate() override;
    void OnLoadKuvoScene(const pb::LoadKuvoScene& request);
    void OnSaveKuvoScene(const pb::SaveKuvoScene& request);
    void OnGetArchiveNodeList(pb::GetArchiveNodeList query);
    void OnGetCurSelectArchiveNodes(pb::GetCurSelectArchiveNodes query);
    void OnChangeName(const pb::ChangeName& request);
    void OnSaveKuvoPose(const pb::SaveKuvoPose& request) { SaveItem(request); }
    void OnLoadKuvoPose(const pb::LoadKuvoPose& request);

    /// `LoadArchive` of a document that is shared, kept afterwards as it stands.
    void LoadDocument(std::shared_ptr<pb::KuvoScene> scene);
    /// All of `LoadArchive` but its announcement.
    void RebuildDocument(pb::KuvoScene& scene);
    void AnnounceLoaded();

    /// Ends the wait of `ReadyPackages`, if one runs, and tells its caller.
    void EndPackageWait();

    std::shared_ptr<pb::KuvoScene> document_ = std::make_shared<pb::KuvoScene>();
    uint64_t documentsLoaded_ = 0;
    RoutineHandle packageWait_;
    std::function<void()> superseded_;  // Of the running wait.
    bool hasScene_ = false;             // A document has been loaded, or is about to be.
    bool isLoading_ = false;
    bool holdsSnapshots_ = false;  // A load runs: it announces itself with the one snapshot.
    bool isSnapshotDue_ = false;   // One was asked for while it could not be sent.
    int rebuildDepth_ = 0;
    int snapshotHolds_ = 0;  // Of `OneSnapshot`.
    std::vector<std::function<void()>> afterRebuild_;
};

}  // namespace Kuvo3
