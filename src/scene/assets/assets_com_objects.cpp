#include "core/not_built.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {

Ref<SceneObject> AssetsCom::InstanceAsset(const Shared<KuvoAsset>&) {
    NotBuilt("AssetsCom::InstanceAsset");
    return {};
}

Ref<GoEntity> AssetsCom::AddActor(const std::string&, int) {
    NotBuilt("AssetsCom::AddActor");
    return {};
}

Ref<GoEntity> AssetsCom::AddProp(const std::string&, int) {
    NotBuilt("AssetsCom::AddProp");
    return {};
}

Ref<GoEntity> AssetsCom::AddScene(const std::string&, int) {
    NotBuilt("AssetsCom::AddScene");
    return {};
}

Ref<GoEntity> AssetsCom::AddActorCheckLoad(const std::string&, const std::string&, int) {
    NotBuilt("AssetsCom::AddActorCheckLoad");
    return {};
}

Ref<GoEntity> AssetsCom::AddPropCheckLoad(const std::string&, const std::string&, int) {
    NotBuilt("AssetsCom::AddPropCheckLoad");
    return {};
}

Ref<GoEntity> AssetsCom::AddSceneCheckLoad(const std::string&, const std::string&, int) {
    NotBuilt("AssetsCom::AddSceneCheckLoad");
    return {};
}

Ref<GoEntity> AssetsCom::AddActorWithGameObject(SceneObject&, const std::string&, int, bool) {
    NotBuilt("AssetsCom::AddActorWithGameObject");
    return {};
}

Ref<GoEntity> AssetsCom::AddPropWithGameobj(SceneObject&, const std::string&, int) {
    NotBuilt("AssetsCom::AddPropWithGameobj");
    return {};
}

Ref<GoEntity> AssetsCom::CreateEmptyScene(const std::string&, int) {
    NotBuilt("AssetsCom::CreateEmptyScene");
    return {};
}

Ref<GoEntity> AssetsCom::CreatePrefabScene(const std::string&, const std::string&, int) {
    NotBuilt("AssetsCom::CreatePrefabScene");
    return {};
}

Ref<GoEntity> AssetsCom::AddCamera(int, int) {
    NotBuilt("AssetsCom::AddCamera");
    return {};
}

Ref<GoEntity> AssetsCom::AddLight(pb::KVLightType, int, int) {
    NotBuilt("AssetsCom::AddLight");
    return {};
}

Ref<GoEntity> AssetsCom::AddAmbient() {
    NotBuilt("AssetsCom::AddAmbient");
    return {};
}

Ref<GoEntity> AssetsCom::AddAiRoot(const std::string&, int) {
    NotBuilt("AssetsCom::AddAiRoot");
    return {};
}

Ref<GoEntity> AssetsCom::AddGroup(int) {
    NotBuilt("AssetsCom::AddGroup");
    return {};
}

Ref<GoEntity> AssetsCom::AddConstraint(int) {
    NotBuilt("AssetsCom::AddConstraint");
    return {};
}

Ref<GoEntity> AssetsCom::AddLocator(int) {
    NotBuilt("AssetsCom::AddLocator");
    return {};
}

Ref<GoEntity> AssetsCom::AddWind(int) {
    NotBuilt("AssetsCom::AddWind");
    return {};
}

Ref<GoEntity> AssetsCom::AddNote3D(int) {
    NotBuilt("AssetsCom::AddNote3D");
    return {};
}

Ref<GoEntity> AssetsCom::AddPoint3D(int) {
    NotBuilt("AssetsCom::AddPoint3D");
    return {};
}

Ref<GoEntity> AssetsCom::AddPath(int) {
    NotBuilt("AssetsCom::AddPath");
    return {};
}

Ref<GoEntity> AssetsCom::CreatePrefab(const std::string&, const std::string&, const std::vector<pb::PrefabDirtyData>&,
                                      int) {
    NotBuilt("AssetsCom::CreatePrefab");
    return {};
}

Ref<GoEntity> AssetsCom::SaveAsPrefab(ArchiveBase&, const std::string&, const std::string&, int) {
    NotBuilt("AssetsCom::SaveAsPrefab");
    return {};
}

Ref<GoEntity> AssetsCom::AddPlane(int) {
    NotBuilt("AssetsCom::AddPlane");
    return {};
}

Ref<GoEntity> AssetsCom::AddPlane(Vec3, Quat, float, int) {
    NotBuilt("AssetsCom::AddPlane");
    return {};
}

Ref<GoEntity> AssetsCom::AddEmptyPlane() {
    NotBuilt("AssetsCom::AddEmptyPlane");
    return {};
}

Ref<GoEntity> AssetsCom::AddQuad(const pb::ModifyQuad&, int) {
    NotBuilt("AssetsCom::AddQuad");
    return {};
}

Ref<GoEntity> AssetsCom::AddQuadCheckLoad(const pb::ModifyQuad&, int) {
    NotBuilt("AssetsCom::AddQuadCheckLoad");
    return {};
}

Ref<GoEntity> AssetsCom::AddQuadLocal(const pb::ModifyQuad&, int) {
    NotBuilt("AssetsCom::AddQuadLocal");
    return {};
}

Ref<GoEntity> AssetsCom::CopyQuad(const ArchiveQuad&) {
    NotBuilt("AssetsCom::CopyQuad");
    return {};
}

Ref<GoEntity> AssetsCom::CreateQuad() {
    NotBuilt("AssetsCom::CreateQuad");
    return {};
}

Ref<GoEntity> AssetsCom::CreateQuad(const std::string&, bool, const Rect&, int) {
    NotBuilt("AssetsCom::CreateQuad");
    return {};
}

Ref<SceneObject> AssetsCom::AddArchiveByAddAxis(SceneObject&) {
    NotBuilt("AssetsCom::AddArchiveByAddAxis");
    return {};
}

Ref<GoEntity> AssetsCom::CreateEntity(SceneObject&, ArchiveBase&, const std::string&, int) {
    NotBuilt("AssetsCom::CreateEntity");
    return {};
}

void AssetsCom::ReplaceActor(ArchiveActor&, const pb::ReplaceObject&) { NotBuilt("AssetsCom::ReplaceActor"); }

void AssetsCom::ReplaceProp(ArchiveProp&, const pb::ReplaceObject&) { NotBuilt("AssetsCom::ReplaceProp"); }

Ref<ArchiveBase> AssetsCom::CopyAsset(ArchiveBase&, CopyIndexMap&) {
    NotBuilt("AssetsCom::CopyAsset");
    return {};
}

pb::GetProjectInfo AssetsCom::GetCurSceneInfo() const {
    NotBuilt("AssetsCom::GetCurSceneInfo");
    return {};
}

void AssetsCom::SendGetProjectInfoMsg() const { NotBuilt("AssetsCom::SendGetProjectInfoMsg"); }

}  // namespace Kuvo3
