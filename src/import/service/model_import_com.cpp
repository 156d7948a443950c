#include "import/service/model_import_com.h"

#include "core/not_built.h"
#include "messages/Common.pb.h"

namespace Kuvo3 {

std::string_view ModelImportCom::GetExtension(pb::ImportAssetType type, bool isImport) {
    // Motions are converted when they are imported, and everything else is kept as it came.
    constexpr std::string_view kOwn = "bytes";
    switch (type) {
        case pb::Kuvo_Actor:
        case pb::Kuvo_Prop:
        case pb::Kuvo_Scene:
        case pb::Kuvo_Anim:
        case pb::Kuvo_CamAnim: return kOwn;
        case pb::MMD_Anim:
        case pb::MMD_CamAnim: return isImport ? "vmd" : kOwn;
        case pb::FBX_Anim:
        case pb::Mixamo_Anim:
        case pb::iClone_Anim:
        case pb::FBX_CamAnim: return isImport ? "fbx" : kOwn;
        case pb::CC_Actor:
        case pb::Daz_Actor:
        case pb::Xps_Actor:
        case pb::FBX_Prop:
        case pb::FBX_Scene: return "fbx";
        case pb::OBJ_Prop:
        case pb::OBJ_Scene: return "obj";
        case pb::MMD_Actor: return "pmx";
        case pb::Vriod_Actor: return "vrm";
        case pb::WAV_Audio: return "wav";
        case pb::MP3_Audio: return "mp3";
        case pb::GLTF_Prop: return "gltf";
        case pb::GLB_Prop: return "glb";
        default: return {};
    }
}

Ref<GoEntity> ModelImportCom::ImportProp(const std::string&, int) {
    NotBuilt("ModelImportCom::ImportProp");
    return nullptr;
}

bool ModelImportCom::LoadImportedAsset(pb::ImportAssetType, const std::string&, const Any&) {
    NotBuilt("ModelImportCom::LoadImportedAsset");
    return false;
}

Ref<SceneObject> ModelImportCom::LoadVrmAvatar(const std::filesystem::path&) {
    NotBuilt("ModelImportCom::LoadVrmAvatar");
    return nullptr;
}

}  // namespace Kuvo3
