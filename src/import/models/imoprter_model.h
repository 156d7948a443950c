#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/models/base_model.h"

namespace Kuvo3 {

/// The kinds of model file that the importer's own lists tell apart; their names are also folder names. They are not
/// the host's kinds of import (`pb::ImportAssetType`), which name formats and roles: several of these (the clothing
/// slots, a generic or a humanoid model) share one of those, and the folders that users already have keep these names.
enum class IMPORT_ASSET_TYPE {
    underfine,
    fbx_generic,
    fbx_human,
    vrm,
    daz_cloth,
    daz_fullbody,
    daz_sock,
    daz_lowerbody,
    daz_wear,
    daz_hair,
    cc,
    xps,
    prop,
    scene,
};

std::string_view NameOf(IMPORT_ASSET_TYPE type);

/// One model file that the importer knows. `underfine` marks an empty record.
struct ImportAsset {
    IMPORT_ASSET_TYPE asset_type = IMPORT_ASSET_TYPE::underfine;
    std::string filePath;
    std::string fileDir;
    std::string fileName;       ///< With its extension.
    std::string fileExtension;  ///< With its dot.

    bool operator==(const ImportAsset&) const = default;
};

/// The importer's own lists of model files, one folder a kind under "import/" below the data folder, read again
/// whenever asked to search.
class ImoprterModel final : public BaseModel<ImoprterModel> {
public:
    const std::vector<std::string> supportedExtensions{".fbx", ".vrm", ".xps"};
    std::map<IMPORT_ASSET_TYPE, std::vector<ImportAsset>> assetDict;
    /// Clothing models loaded before, kept to be copied for later requests.
    std::vector<std::pair<ImportAsset, Ref<SceneObject>>> cacheGameobject;

    /// With `isSearch`, the list is first read again from the kind's folder.
    const std::vector<ImportAsset>& GetAssets(IMPORT_ASSET_TYPE type, bool isSearch);
    const std::vector<ImportAsset>& RefreshAsset(IMPORT_ASSET_TYPE type, bool isSearch);
    /// The model file of an item folder: the first supported file named like the folder, else the first supported one.
    std::optional<std::filesystem::path> FindMatchingFile(const std::filesystem::path& dir) const;
    /// Sets `asset` to the last listed entry with that file name; leaves it as it is when there is none.
    void GetAssetWithName(IMPORT_ASSET_TYPE type, const std::string& fileName, ImportAsset& asset);
    /// Forgets the entry and deletes its folder, then reads the list again.
    void DeleteAssets(IMPORT_ASSET_TYPE type, const ImportAsset& asset);
    /// The kind's folder, ending in "/".
    static std::string GetPath(IMPORT_ASSET_TYPE type);
    static std::string_view GetExtension(IMPORT_ASSET_TYPE type);
    /// Forgets the cached clothing, destroying it when `isDestroy`.
    void ClearCache(bool isDestroy);

    /// Folders of the editor's earlier per-format menus, each ending in "/"; nothing reads or writes them now.
    static std::string FBX_PATH();
    static std::string VRM_PATH();
    static std::string XPS_PATH();
    static std::string DAZ_PATH();
    static std::string CC_PATH();

private:
    /// The wardrobe's "CLEAR_CACHE" makes the model forget its clothing, which stays in the scene.
    void BindEvent() override;
};

}  // namespace Kuvo3
