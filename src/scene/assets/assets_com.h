#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/world/com_singleton.h"
#include "core/world/go_entity.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"
#include "platform/math/color.h"
#include "platform/math/shapes.h"
#include "scene/assets/kuvo_scene_profile.h"

namespace Kuvo3 {

class ArchiveActor;
class ArchiveBase;
class ArchiveProp;
class ArchiveQuad;
class KuvoActorMaterialProfile;
class KuvoAsset;
class PoseInfos;
struct ClipInfo;
struct PoseConfigInfo2;

/// The content of "Configs/FaceDesTranslate".
struct FaceTextTranslate {
    std::map<std::string, std::string> partTranslateDic, subTranslateDic;
};

/// From the index of each duplicated object to that of its copy.
using CopyIndexMap = OrderedMap<int, int>;

/// Populates the scene: keeps the loaded packages, makes every kind of scene object, replaces and duplicates objects,
/// and sets the sky.
///
/// Each creator returns the new object's entity in ring 0, or nothing, with the reason in the log. Its `index` is the
/// entity's id: a stored one for an object that is being rebuilt, or `kNewIndex` for the next of the scene's counter.
/// The statistics and snapshots that a creator sends do not hold the new object yet.
class AssetsCom final : public ComSingleton<AssetsCom> {
public:
    static constexpr int kNewIndex = -1;

    // ---- Packages. An id keeps its first package for the life of the engine, whatever path comes with it later.

    /// False, after telling the host, for a file that cannot be opened.
    bool LoadAsset(const std::string& id, const std::string& path);
    /// Empty when the id has not been loaded.
    Shared<KuvoAsset> GetAsset(const std::string& id) const;

    /// What kind of materials the package has; empty when it does not say, or has not been loaded.
    Shared<KuvoActorMaterialProfile> GetKuvoActorMaterialProfile(const std::string& id) const;

    /// The package of the id, loaded from `path` if need be and if there is one.
    Shared<KuvoAsset> GetClothAssetCheckLoad(const std::string& id, const std::string& path = {});
    Shared<KuvoAsset> GetFaceAssetCheckLoad(const std::string& id, const std::string& path = {});
    Shared<KuvoAsset> GetDriveAssetCheckLoad(const std::string& id, const std::string& path = {});

    // ---- Actors, props and scene models. The model hangs under a holder, which carries the archive component.

    /// The package's model with a `KuvoActor` on it, and no entity. Empty when the package has no model.
    Ref<SceneObject> InstanceAsset(const Shared<KuvoAsset>& asset);

    // From a package that is loaded already.
    Ref<GoEntity> AddActor(const std::string& id, int index = kNewIndex);
    Ref<GoEntity> AddProp(const std::string& id, int index = kNewIndex);
    Ref<GoEntity> AddScene(const std::string& id, int index = kNewIndex);

    // The same, loading the package if need be.
    Ref<GoEntity> AddActorCheckLoad(const std::string& id, const std::string& path, int index = kNewIndex);
    Ref<GoEntity> AddPropCheckLoad(const std::string& id, const std::string& path, int index = kNewIndex);
    Ref<GoEntity> AddSceneCheckLoad(const std::string& id, const std::string& path, int index = kNewIndex);

    // From a model that an importer has built.
    Ref<GoEntity> AddActorWithGameObject(SceneObject& model, const std::string& id, int index = kNewIndex,
                                         bool isMMD = false);
    Ref<GoEntity> AddPropWithGameobj(SceneObject& model, const std::string& id, int index = kNewIndex);
    /// Places and presents an object that the user has just added by other means than the host's add commands, as
    /// those would with the preferences: beside the others when new objects are ranked, then selected and framed; one
    /// that is to follow the pointer waits until the user puts it down.
    static void PlaceAsAdded(Ref<GoEntity> entity);

    /// A scene model without parts, for other objects to be placed in.
    Ref<GoEntity> CreateEmptyScene(const std::string& id, int index = kNewIndex);
    /// Places the self-made scene in a template file. Returns the scene's entity, whose parent is the new instance.
    Ref<GoEntity> CreatePrefabScene(const std::string& id, const std::string& path);

    // ---- The other kinds of object

    /// These three return the object that exists already, when there is one. A `lightId` of -1 takes a new one.
    Ref<GoEntity> AddCamera(int cameraIndex, int index = kNewIndex);
    Ref<GoEntity> AddLight(pb::KVLightType type, int lightId = -1, int index = kNewIndex);
    Ref<GoEntity> AddAmbient();

    Ref<GoEntity> AddAiRoot(const std::string& id, int index = kNewIndex);
    Ref<GoEntity> AddGroup(int index = kNewIndex);
    Ref<GoEntity> AddConstraint(int index = kNewIndex);
    Ref<GoEntity> AddLocator(int index = kNewIndex);
    Ref<GoEntity> AddWind(int index = kNewIndex);
    Ref<GoEntity> AddNote3D(int index = kNewIndex);
    Ref<GoEntity> AddPoint3D(int index = kNewIndex);
    Ref<GoEntity> AddPath(int index = kNewIndex);

    /// An instance of the template file. Its content takes its indexes before the instance does.
    Ref<GoEntity> CreatePrefab(const std::string& id, const std::string& path,
                               const std::vector<pb::PrefabDirtyData>& dirtyDatas = {}, int index = kNewIndex);
    /// Wraps an object of the scene in a new instance of the template.
    Ref<GoEntity> SaveAsPrefab(ArchiveBase& archive, const std::string& id, const std::string& path,
                               int index = kNewIndex);

    // ---- Pictures

    /// A painting plane in the scene.
    Ref<GoEntity> AddPlane(int index = kNewIndex);
    Ref<GoEntity> AddPlane(Vec3 position, Quat rotation, float size, int index = kNewIndex);
    /// One that faces the view from far away.
    Ref<GoEntity> AddEmptyPlane();

    /// A picture on the model of the package `msg.id`, or with `AddQuadLocal` on the built-in one. A request for a
    /// layer of the view (`IsViewLayerRequest`) makes one, on neither model.
    Ref<GoEntity> AddQuad(const pb::ModifyQuad& msg, int index = kNewIndex);
    Ref<GoEntity> AddQuadCheckLoad(const pb::ModifyQuad& msg, int index = kNewIndex);
    Ref<GoEntity> AddQuadLocal(const pb::ModifyQuad& msg, int index = kNewIndex);
    /// A blank quad on the same model as `old`, or on the same layer of the view, ready to take its node.
    Ref<GoEntity> CopyQuad(const ArchiveQuad& old);

    /// A flat picture over or under the render.
    Ref<GoEntity> CreateQuad();
    Ref<GoEntity> CreateQuad(const std::string& path, bool isTop, const Rect& rect, int index = kNewIndex);

    // ---- For those who build an object themselves

    /// Puts the object under a new holder that stands in its place, and returns the holder.
    static Ref<SceneObject> AddArchiveByAddAxis(SceneObject& object);
    /// Makes the object an entity. When the index is taken, the object is destroyed instead.
    Ref<GoEntity> CreateEntity(SceneObject& object, ArchiveBase& archive, const std::string& id, int index = kNewIndex);

    // ---- Replacing and duplicating

    /// Swaps the object for the one that `request` names. When that cannot be made, the scene stays as it is.
    void ReplaceActor(ArchiveActor& old, const pb::ReplaceObject& request);
    void ReplaceProp(ArchiveProp& old, const pb::ReplaceObject& request);

    /// A full copy, noted in `indexMap`, with what is attached to it. Empty for an object that cannot be copied.
    Ref<ArchiveBase> CopyAsset(ArchiveBase& old, CopyIndexMap& indexMap);
    /// Whether `CopyAsset` copies objects of this kind.
    static bool CanCopy(pb::NodeType kind);

    // ---- The pose library. What is read from a package is kept, like the package, for the life of the engine.

    /// Load the package unless its id is known. A pose package also keeps the first path given for it.
    void AddPose(const std::string& id, const std::string& path);
    void AddAnim(const std::string& id, const std::string& path) { LoadAnimPackage(id, path); }
    void AddFace(const std::string& id, const std::string& path) { LoadAnimPackage(id, path); }
    void LoadAnimPackage(const std::string& id, const std::string& path);
    /// The staging template in a package; nothing when it cannot be loaded.
    std::optional<pb::DIYPreposing> AddPreposing(const std::string& id, const std::string& path);

    // Each gives nothing when the package is not loaded or has no such thing.
    std::optional<std::string> GetPosePathByID(const std::string& id) const;
    std::vector<PoseConfigInfo2> GetPoseConfig(const std::string& id) const;
    Shared<PoseInfos> GetPoseInfoByID(const std::string& id) const;
    const ClipInfo* GetPoseClipByID(const std::string& id, const std::string& pose) const;
    const pb::FaceFrame* GetFaceFrame(const std::string& id, const std::string& face);

    /// The actors with those indexes or, without any, the selected ones; in the order of ring 0.
    static std::vector<Ref<ArchiveActor>> GetOptActors(const std::vector<int>& indexes = {});
    /// Cuts the pose down to its camera and the bones of a hand or an arm. `Body` and `PoseFace` keep it whole.
    static pb::PoseLibItem GetPoseDataByPoseType(pb::PoseLibItem item, pb::PlayPose::PoseType type);

    /// Play something self-made on the actor with that index, or for 0 on the selection. A pose goes to only one actor.
    void PlayLocalPose(const pb::Frame& frame, pb::PlayPose::PoseType type, int index);
    void PlayLocalFace(const pb::FaceFrame& face, int index);
    void PlayLocalAnim(const pb::KuvoAnim& anim, int index);

    /// Has that actor play a role of a package for several actors, in place of any other role of it.
    void AddMutilActorToDic(const std::string& id, const std::string& role, int index);
    void ClearMutilActorByDic(const std::string& id) { multiPoseActorDic.erase(id); }

    /// What the editor shows for a part of the face (`isTitle`) or a face shape; the key itself when none is known.
    std::string GetFaceTextTranslateByKey(const std::string& key, bool isTitle) const;

    // ---- Statistics

    pb::GetProjectInfo GetCurSceneInfo() const;
    void SendGetProjectInfoMsg() const;

    // ---- The environment. Built-in skies, their cube maps and their pictures go by name.

    /// Applies the profile's sky, gradient background, reflections and ambient light.
    void LoadKuvoSceneProfile(const Shared<KuvoSceneProfile>& profile);

    /// Sets the sky, or none, and takes the surrounding light from it. An unknown name gives none.
    void AddSkyBox(Shared<Material> sky);
    void AddDefaultSkybox(std::string_view name);
    void AddDefaultSkybox(KuvoSceneProfile::SkyBoxType type);
    /// Also knows the skies that scene models have brought along.
    void TryToAddOuterSkyBox(const std::string& name);

    /// Empty, with a warning, for an unknown name.
    Shared<Texture> TryGetSkyBoxTexure(const std::string& name);
    /// Whether `TryGetSkyBoxTexure` has loaded it.
    bool HasSkyBoxTexure(const std::string& name) const { return skyTextures.contains(name); }

    /// Glossy surfaces reflect the sky, or a cube map.
    void ResetReflection();
    void AddHDR(const Shared<Texture>& cube);
    void AddDefaultHDR(std::string_view name);

    /// The ambient light is one flat colour, or comes from the sky.
    void AddDefaultShadowColor(Color color);
    void ResetAmbientColor();

private:
    void OnCreate() override;

    void OnLoadAsset(const pb::LoadAsset& request);
    void OnAddActor(const pb::AddActor& request);
    void OnAddProp(const pb::AddProp& request);
    void OnAddScene(const pb::AddScene& request);
    void OnReplaceObject(pb::ReplaceObject request);
    void OnModifyQuad(const pb::ModifyQuad& request);
    void OnGetProjectInfo(const pb::GetProjectInfo& request);
    void OnLoadKuvoSceneProfile();

    /// `LoadAsset`, with a line in the log that names the creator which needed the package.
    bool LoadAssetFor(std::string_view creator, const std::string& id, const std::string& path);
    void RescaleFaceShapesOnce(SceneObject& model);
    void ApplyProfileSky(const KuvoSceneProfile& profile);

    void StartPoseLibrary();
    void PlayPose(const pb::PlayPose& request);
    void PlayFace(const pb::PlayPose& request);
    void PlayAllMultiPose(const pb::PlayPose& request);
    void OnIsPreviewPoseChange(pb::SetIsPreviewPose request);
    static void OnReadBoneLimited();
    void OnReadFaceDesTranslate();
    /// Throws when the package has no such pose.
    pb::PoseLibItem FindPose(const std::string& id, const std::string& pose);
    /// The actor who plays the role, added when there is none. Empty when the role's package is not loaded.
    Ref<ArchiveActor> CastRole(const std::string& id, const std::string& role);
    /// During a preview, notes the pose that the actor had before it.
    void KeepForPreview(ArchiveActor& actor);

    std::unordered_map<std::string, Shared<KuvoAsset>> assets;
    bool isBSScale = false;
    std::map<std::string, Shared<Material>> outerSkybox;
    std::map<std::string, Shared<Texture>> skyTextures;

    // By the id of the package.
    std::map<std::string, std::string> posePathDic;
    std::map<std::string, pb::PoseLib> poseLibs;
    std::map<std::string, std::map<std::string, pb::FaceFrame>> faceDic;
    std::map<std::string, std::map<std::string, int>> multiPoseActorDic;  // From each role to its actor's index.

    pb::SetIsPreviewPose::PreviewState previewState = pb::SetIsPreviewPose::StopByUse;
    OrderedMap<int, pb::Frame> previewPoseInfo;
    FaceTextTranslate faceTextTranslate;
};

/// Lets packages hold the records and behaviours that library content carries.
void RegisterContentTypes();

}  // namespace Kuvo3
