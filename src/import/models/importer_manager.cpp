#include "import/models/importer_manager.h"

#include "core/not_built.h"
#include "platform/humanoid/animator.h"
#include "platform/model_import/model_importer.h"
#include "platform/rendering/renderer.h"
#include "scene/assets/assets_com.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace {

std::string_view MapperOf(ImporterManager::AssetType type) {
    switch (type) {
        case ImporterManager::AssetType::cc: return "Mappers/Avatar/iCloneByNameHumanoidAvatarMapper";
        case ImporterManager::AssetType::daz_fullbody: return "Mappers/Avatar/DazByNameHumanoidAvatarMapper";
        case ImporterManager::AssetType::fbx_human: return "Mappers/Avatar/MixamoAndBipedByNameHumanoidAvatarMapper";
        default: return {};
    }
}

std::string Described(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an unknown failure";
    }
}

}  // namespace

void ImporterManager::LoadFBX(const ImportAsset& asset, bool isHuman, std::function<void(Ref<GoEntity>)> cb) {
    Log("$$$$ Import : {}", asset.filePath);
    platform::ModelImportOptions options;
    if (isHuman) {
        if (const std::string_view mapper = MapperOf(asset.asset_type); !mapper.empty()) {
            options.animation = platform::ModelImportOptions::Animation::Humanoid;
            options.mapper = platform::HumanoidMapper::Load(mapper);
            options.avatarFromModel = true;
        }
    } else if (asset.asset_type == AssetType::prop || asset.asset_type == AssetType::scene) {
        options.animation = platform::ModelImportOptions::Animation::Legacy;
        options.autoPlayLegacy = true;
    }
    const std::string path = asset.filePath, fileName = asset.fileName;
    const AssetType type = asset.asset_type;
    platform::ModelImporter::LoadAsync(
        path, std::move(options),
        {
            .progress = [fileName](float p) { Log("正在加载模型{}  {}%", fileName, p * 100); },
            .model =
                [isHuman, type, path, cb](Ref<SceneObject> root) {
                    if (!root) return;
                    if (!isHuman) {
                        const Ref<GoEntity> entity = AfterLoadingGeneFBX(*root, path);
                        if (cb && entity) cb(entity);
                        return;
                    }
                    const Ref<GoEntity> entity = AfterLoadingHumanFBX(*root, path);
                    if (!entity || type != AssetType::cc) return;
                    if (const Ref<Transform> eyes = root->GetTransform().Find("CC_Base_EyeOcclusion")) {
                        eyes->GetObject().SetActive(false);
                    }
                },
            .materials = [fileName](Ref<SceneObject>) { Log("材质加载成功{}", fileName); },
            .error =
                [fileName](std::exception_ptr failure) { LogError("加载模型{}失败 {}", fileName, Described(failure)); },
        });
}

void ImporterManager::LoadVRM(const ImportAsset& asset) {
    Log("加载vrm{}", asset.filePath);
    platform::ModelImportOptions options{.animation = platform::ModelImportOptions::Animation::Humanoid};
    platform::ModelImporter::LoadAsync(
        asset.filePath, std::move(options),
        {
            .model =
                [path = asset.filePath](Ref<SceneObject> root) {
                    if (!root) return;
                    for (const Ref<Renderer>& renderer : root->GetComponentsInChildren<Renderer>(Inactive::Include)) {
                        renderer->SetEnabled(true);
                    }
                    Log("加载成功{}", root->name);
                    root->GetTransform().SetPosition({});
                    root->GetTransform().SetRotation({});
                    AfterLoadingHumanFBX(*root, path);
                },
            .error = [path = asset.filePath](
                         std::exception_ptr failure) { LogError("加载vrm{}失败 {}", path, Described(failure)); },
        });
}

void ImporterManager::OnLoadingAsset(const ImportAsset& asset) {
    switch (asset.asset_type) {
        case AssetType::fbx_generic: return LoadFBX(asset, false);
        case AssetType::fbx_human: return LoadFBX(asset, true);
        case AssetType::vrm: return LoadVRM(asset);
        case AssetType::daz_cloth:
        case AssetType::daz_fullbody:
        case AssetType::daz_sock:
        case AssetType::daz_wear:
        case AssetType::daz_hair: NotBuilt("ImporterManager::LoadDazFBX"); return;
        default: return;
    }
}

void ImporterManager::LoadAssetWithName(IMPORT_ASSET_TYPE type, const std::string& fileName) {
    Log("开始导入{}", fileName);
    ImportAsset entry;
    ImoprterModel::Instance().GetAssetWithName(type, fileName, entry);
    if (entry == ImportAsset{}) return LogError("导入失败");
    OnLoadingAsset(entry);
}

void ImporterManager::DeleteAssetWithName(IMPORT_ASSET_TYPE type, const std::string& assetName) {
    ImportAsset entry;
    ImoprterModel::Instance().GetAssetWithName(type, assetName, entry);
    if (entry != ImportAsset{}) ImoprterModel::Instance().DeleteAssets(type, entry);
}

Ref<GoEntity> ImporterManager::AfterLoadingHumanFBX(SceneObject& target, const std::string& path, int index) {
    const Ref<Animator> animator = target.GetComponent<Animator>();
    if (!animator || !animator->IsHuman()) {
        LogError("模型加载失败 {}: the model has no humanoid skeleton", target.name);
        target.Destroy();
        return nullptr;
    }
    Log("模型加载成功{}", target.name);
    // No package has the model, so the actor is known by its file, which a saved scene imports again.
    return World::Com<AssetsCom>()->AddActorWithGameObject(target, "@" + path, index, false);
}

Ref<GoEntity> ImporterManager::AfterLoadingGeneFBX(SceneObject& target, const std::string& path, int index) {
    Log("模型加载成功{} : {}", target.name, path);
    const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddPropWithGameobj(target, "fbx_" + target.name, index);
    if (!entity) return nullptr;
    if (const Ref<ArchiveProp> prop = entity->GetObject().GetComponent<ArchiveProp>()) {
        prop->importPath = path;
        prop->isImported = true;
    }
    return entity;
}

}  // namespace Kuvo3
