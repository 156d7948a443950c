#include "scene/assets/assets_com.h"

#include "actor/asset/kuvo_asset.h"
#include "core/bus/protocal_tools.h"
#include "core/not_built.h"
#include "messages/Operation.pb.h"
#include "platform/assets/package_types.h"

namespace Kuvo3 {

void RegisterContentTypes() { PackageTypes::Get().AddRecords<KuvoSceneProfile, PoseInfos>(); }

void AssetsCom::OnCreate() {
    Listen(pb::Command::LoadAsset, &AssetsCom::OnLoadAsset);
    Listen(pb::Command::LoadKuvoSceneProfile, &AssetsCom::OnLoadKuvoSceneProfile);
}

// ---- Packages

void AssetsCom::OnLoadAsset(const pb::LoadAsset& request) {
    const bool allLoaded =
        std::ranges::all_of(request.list(), [this](const auto& item) { return LoadAsset(item.id(), item.path()); });
    pb::LoadAssetFinished reply;
    reply.set_errcode(allLoaded ? 0 : 1);
    ProtocalTools::SendProtocal(pb::Command::LoadAssetFinished, reply);
}

bool AssetsCom::LoadAsset(const std::string& id, const std::string& path) {
    if (assets.contains(id)) return true;
    if (const Shared<KuvoAsset> asset = KuvoAsset::LoadFromFile(path)) {
        assets[id] = asset;
        return true;
    }
    LogWarning("Cant Load Asset :{}", path);
    pb::LoadAssetError error;
    error.set_assetid(id);
    error.set_assetpath(path);
    ProtocalTools::SendProtocal(pb::Command::LoadAssetError, error);
    return false;
}

bool AssetsCom::LoadAssetFor(std::string_view creator, const std::string& id, const std::string& path) {
    if (LoadAsset(id, path)) return true;
    Log("{} Cant Find : {}", creator, path);
    return false;
}

Shared<KuvoAsset> AssetsCom::GetAsset(const std::string& id) const {
    const auto found = assets.find(id);
    return found == assets.end() ? nullptr : found->second;
}

Shared<KuvoAsset> AssetsCom::GetClothAssetCheckLoad(const std::string& id, const std::string& path) {
    if (!path.empty()) LoadAsset(id, path);
    return GetAsset(id);
}

Shared<KuvoAsset> AssetsCom::GetFaceAssetCheckLoad(const std::string& id, const std::string& path) {
    return GetClothAssetCheckLoad(id, path);
}

Shared<KuvoAsset> AssetsCom::GetDriveAssetCheckLoad(const std::string& id, const std::string& path) {
    return GetClothAssetCheckLoad(id, path);
}

}  // namespace Kuvo3
