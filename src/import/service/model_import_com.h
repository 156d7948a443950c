#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Operation.pb.h"
#include "platform/model_import/humanoid_mapper.h"

namespace platform {
class AudioClip;
struct ModelData;
}  // namespace platform

namespace Kuvo3 {

class ArchiveActor;
class ArchiveProp;
struct DecodedMotion;

/// Imports the user's own models, motions and sounds. Each imported item is a folder of its own in the store of its
/// kind, "import/" + kind + "/" + item, below the data folder; those folders are the only record of what is there.
/// It also loads a model file straight into the scene as a prop, for the host, over the following frames.
///
/// The host's `ImportAssetOperation`s run one after another, in the order they came. Importing an MMD motion, loading
/// a motion onto an actor, as keys or as a clip, and loading a sound onto its track take the following frames, with the
/// heavy work on workers, and the operations that came after wait for them; with real time a frame never waits for a
/// whole motion. An operation that fails, now or when its model arrives frames later, is answered with
/// `LoadAssetError`: the item's name and the file or folder.
class ModelImportCom final : public ComSingleton<ModelImportCom> {
public:
    /// The extension, without its dot, of the file that is imported or of the one that is kept.
    static std::string_view GetExtension(pb::ImportAssetType type, bool isImport);
    /// Whether `file` is the main file of the item `item` of that kind: the item's name with the kept extension, or,
    /// for an MMD model of the older format, which is kept as it came because its reader goes by the extension, with
    /// "pmd".
    static bool IsMainFile(pb::ImportAssetType type, std::string_view item, const std::filesystem::path& file);
    /// Whether `name` may name an item: not empty, ".", "..", nor holding a folder separator.
    static bool IsItemName(std::string_view name);
    /// The bytes that the name of a new item may hold, so that its main file's name, with the extension and a copy's
    /// number, still fits the 255 bytes that a file system allows.
    static constexpr size_t kItemNameLimit = 240;
    /// Why `name` cannot name a new item, which the user sees; nothing when it can. Beside what `IsItemName` refuses:
    /// a name that is blank or starts or ends with white space, one that some systems keep for a device ("CON", "NUL",
    /// "COM1" and the like, in any case and with any extension), one that holds a control character or a mark that
    /// turns the direction of the text, which would show it as another name, and one longer than `kItemNameLimit`.
    /// Items already kept under such a name are still found, loaded and deleted by it.
    static std::optional<std::string> WhyNotNewItemName(std::string_view name);

    /// Copies or converts the file into the store. Done when it returns; the outcome is one line of the log. An
    /// earlier item of the same name is replaced only when the new one is complete. False when nothing was stored.
    bool ImportAsset(pb::ImportAssetType type, const std::string& path);
    /// Why the latest `ImportAsset` or operation of the host failed, in the reader's or the store's words; empty
    /// when it did not.
    const std::string& LastFault() const { return fault_; }
    /// The items of a kind, in the order the file system lists them. Folders without their main file are deleted.
    std::vector<std::string> GetLocalAssetNames(pb::ImportAssetType type);
    bool LoadImportedAssetByName(pb::ImportAssetType type, const std::string& name, const Any& ext);
    /// Puts the item in that folder (an imported or a self-made one) into the scene. False when the folder holds no
    /// main file, the file does not fit the kind or the operation lacks its arguments; models and sounds arrive over
    /// the following frames, and one that cannot be read then is answered with `LoadAssetError`.
    bool LoadImportedAsset(pb::ImportAssetType type, const std::string& path, const Any& ext);
    /// Deletes an item with all its files; nothing to do when there is none. False, deleting nothing, while the scene
    /// still reads a file of it: a saved work would lose what it reads from there.
    bool DeleteAsset(pb::ImportAssetType type, const std::string& name);
    /// Whether an object of the scene was made from a file inside `folder`, or a sound of its timeline plays one, which
    /// a saved work looks for there again when it is opened.
    static bool SceneUsesFilesIn(const std::filesystem::path& folder);
    /// Copies an item into the user's own items under a new name. False when there is no such item or no copy was
    /// made.
    bool CreateDiy(pb::ImportAssetType type, const std::string& name, const std::string& newName);

    /// The codes of the `CatchedError`s by which the host hears why: a file or model refused, and an item kept
    /// without some of the files that its model names.
    static constexpr int kRefusedError = 2, kKeptWithoutFilesError = 3;

    /// Tells the host that an operation on the store failed: a `CatchedError` with the reason, then `LoadAssetError`
    /// with the item's name and its file. The screen shows the reason.
    /// The screen says it in a person's words: `inWords`, or else those of the reason's cause where it has some.
    static void AnswerFailure(const std::string& name, const std::filesystem::path& file, const std::string& reason,
                              const std::string& inWords = {});
    /// Tells the host and the screen, when `untaken` is not empty, that the file was kept without those files.
    void AnswerUntaken(const std::string& file, const std::vector<std::string>& untaken);
    /// The same for a model that came without some of the files it names by any way in, the host's direct load and
    /// the MMD page's import included: a `CatchedError` of `kKeptWithoutFilesError`, the screen's tip and the log.
    /// The host and the log get the readers' texts, the screen the same in a person's words. Returns what the screen
    /// said; empty, saying nothing, when `untaken` is.
    static std::string TellUntaken(const std::string& file, const std::vector<std::string>& untaken);

    /// Decodes a local sound file over the following frames and hands `cb` the clip, or none when it cannot be
    /// decoded; at once with none when there is no such file. `type` is the caller's audio type, which the decoder
    /// tells by the file's content anyway.
    void LoadAudioClip(const std::string& path, int type, std::function<void(Shared<platform::AudioClip>)> cb);

    /// Imports a model file again, at once, as the prop with that index. Empty when that fails.
    Ref<GoEntity> ImportProp(const std::string& path, int index);
    /// Imports a humanoid model file again, at once, as the actor with that index: a VRM avatar, or a model whose
    /// bones one of the bone tables names. Empty when that fails.
    Ref<GoEntity> ImportActor(const std::string& path, int index);
    /// Reads a VRM avatar file and builds it as a hidden scene object, with its humanoid. Throws when it cannot be
    /// read.
    static Ref<SceneObject> LoadVrmAvatar(const std::filesystem::path& file);

    /// Shows every renderer of a model loaded as a prop, and counts those that draw: not those on objects that the
    /// file hides.
    static int ShowLoadedModel(SceneObject& root);

    /// The host's model load: one at a time, reported with `ImportModelState` and one `ImportModelDone`.
    void LoadModel(const std::string& path);
    /// The same for the engine's own callers, who get the new prop.
    void LoadModelInside(const std::string& path, std::function<void(ArchiveProp&)> cb);

    /// Motion conversions into the engine's own animation file, at `savePath`.
    /// `name` is where the converted file will lie once it is moved into the store.
    void ReadMMDAnimation(const std::string& path, const std::string& savePath, const std::string& name);
    void ReadFBXAnimation(const std::string& path, const std::string& savePath);
    void ReadICloneAnimation(const std::string& path, const std::string& savePath);
    void ReadMMDCameraAnimation(const std::string& path, const std::string& savePath);
    void ReadFBXCameraAnimation(const std::string& path, const std::string& savePath);

    /// Whether operations of the host are running or waiting their turn.
    bool IsOperating() const { return !operations_.empty(); }

    bool isLoading = false;
    float loadingProgress = 0;
    /// What the latest operation of the host left to be said, for a page that tells its outcome: why it failed, or
    /// which files its item was kept without; empty when there was nothing.
    std::string lastNote;
    std::string assetMark = "123";

private:
    void OnCreate() override;
    void OnImportAssetOperation(const pb::ImportAssetOperation& request);
    Routine RunOperations();
    /// Runs one operation; `succeeded` is cleared when it fails.
    Routine Operate(pb::ImportAssetOperation request, bool& succeeded);
    /// `ImportAsset`, with an MMD motion converted over frames. `stored` is set once the item is in the store.
    Routine ImportAssetOverFrames(pb::ImportAssetType type, std::string path, bool& stored);
    /// `LoadImportedAssetByName`, with a body motion read and keyed over frames. `loaded` is cleared when it fails.
    Routine LoadMotionOverFrames(pb::ImportAssetType type, std::string name, Any ext, bool& loaded);
    /// A sound of the store decoded onto its track. The operations after it wait, so that a delete never takes the
    /// file from under its reading. `loaded` is cleared when it fails.
    Routine LoadSoundOverFrames(pb::ImportAssetType type, std::string name, Any ext, bool& loaded);
    /// The checks before an import; the item's name when they pass, else a logged refusal.
    std::optional<std::string> CheckImport(pb::ImportAssetType type, const std::string& path) const;
    /// Swaps a complete item in, in place of an earlier one of its name.
    void CommitImport(pb::ImportAssetType type, const std::filesystem::path& staging, const std::string& item,
                      const std::string& outcome);
    static bool IsBodyMotion(pb::ImportAssetType type);
    /// Whether an import unpacks the file: its extension holds "zip", in any case.
    static bool IsZipped(const std::filesystem::path& file);
    /// The store of a kind.
    static std::filesystem::path StoreOf(pb::ImportAssetType type);
    /// The folder in which an item is built apart, made anew and empty.
    static std::filesystem::path StagingOf(pb::ImportAssetType type, const std::string& name);
    /// The main file of the item in that folder.
    std::optional<std::filesystem::path> MainFileOf(pb::ImportAssetType type,
                                                    const std::filesystem::path& folder) const;
    void OnBeginImportModel(const pb::BeginImportModel& request);
    void OnGetImportModelState();

    /// A zip is unpacked on a worker first; the load ends as a wrong model when that fails.
    void StartModelLoad(const std::string& path, bool withMapper);
    platform::Routine UnpackAndLoad(std::string archive, bool withMapper);
    /// Loads a plain model file.
    void LoadFile(const std::string& path, bool withMapper);
    /// Builds an MMD model as the general load's prop, in the format's units and with its textures.
    platform::Routine LoadMmdModel(std::string path, std::string mark);
    /// For a front end that picks the file first: a pick that chose nothing ends the load as cancelled.
    void OnModelBeginLoad(bool filesSelected);
    void OnModelLoad(Ref<SceneObject> root);
    void OnModelLoadProgress(float progress);
    void OnModelMaterialsLoad(Ref<SceneObject> root, const std::string& path, const std::string& mark);
    /// Wraps the loaded model in a prop of its own and registers it. Throws, adding nothing, when it draws nothing.
    Ref<ArchiveProp> AddLoadedProp(SceneObject& root, const std::string& path, const std::string& mark);
    void OnModelLoadError(const std::string& fault);
    void OnModelLoadDone(pb::ImportModelDone::DoneMessage doneMsg, const std::string& mark);

    std::optional<std::string> ImportIntoStaging(pb::ImportAssetType type, const std::string& path,
                                                 const std::filesystem::path& staging, std::string& itemName);
    /// Reads a model of the general reader that an item is to keep. False, with the reason in `fault_`, when it cannot
    /// be read or, for a prop or a scene, when it draws nothing: it holds no mesh, or hides every one. The reason
    /// names the file as `shown`.
    bool ReadModelToKeep(pb::ImportAssetType type, const std::filesystem::path& file, const std::string& shown,
                         platform::ModelData& model);
    /// The same check for the model file that an archive brought, of any kind that keeps a model, named as `shown`
    /// (the archive and the path within it); `unread` gets what the model names but lacks.
    bool ReadZippedModel(pb::ImportAssetType type, const std::filesystem::path& file, const std::string& shown,
                         std::vector<std::string>& unread);
    /// Reads a model of the general reader and copies it into the item with the files beside it that it names.
    std::optional<std::string> ImportModelFile(pb::ImportAssetType type, const std::filesystem::path& file,
                                               const std::filesystem::path& staging, const std::string& name);
    bool LoadMotionOntoActor(pb::ImportAssetType type, const std::filesystem::path& file, const Any& ext);
    /// Fits a motion to the actor that it is loaded onto: its faces to her shapes' names and, for a motion converted
    /// from another program, which faces one fixed way, its facing to the way she has been turned.
    static void FitMotionTo(pb::ImportAssetType type, pb::KuvoAnim& anim, const ArchiveActor& actor);
    /// Adds the motion to the actor's track as a clip named after its file.
    void AddMotionClip(const pb::ImportedActorAnimExt& target, const std::filesystem::path& file,
                       const pb::KuvoAnim& anim);
    /// The same with the motion decoded beforehand, which the clip takes as it is.
    void AddMotionClip(const pb::ImportedActorAnimExt& target, const std::filesystem::path& file, DecodedMotion motion);
    bool LoadCameraMotion(const std::filesystem::path& file);
    bool LoadAudioOntoTrack(const std::filesystem::path& file, const Any& ext);

    std::optional<platform::HumanoidMapper> mixamoMapper;
    std::deque<pb::ImportAssetOperation> operations_;  // The running one first.
    /// Why the running operation of the host failed, for its answer; empty while nothing has said.
    mutable std::string fault_;
    /// The same in a person's words, where the operation has its own; empty when the screen says `fault_`.
    std::string faultInWords_;
    /// Logs `why` as the running operation's failure and keeps it for its answer. False, for the caller to return.
    bool Refuse(std::string why) const;
    std::function<void(ArchiveProp&)> insideCb;
    /// The cache folder that the running load unpacked its archive into; empty for a loose file.
    std::filesystem::path unpackedFolder;
    /// What the running load's model names but could not be read, said once the model stands in the scene.
    std::vector<std::string> untaken_;
    /// The motions of the running load's model that were cut at their end (its `cutMotions`), said with the rest.
    std::shared_ptr<const platform::ModelData> cutMotions_;
    /// The file that the running load was asked for, as the host named it.
    std::string loadingPath_;
};

}  // namespace Kuvo3
