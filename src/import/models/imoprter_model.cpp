/*
 * Keeps one list of model files for each kind, filled by scanning that kind's folder, where each
 * subfolder stands for one item. A search empties the list and builds it again from disk, while
 * lookups by name use the list as it was last read. Deleting goes through both the list and the
 * disk and ends with a new scan, so that the two agree. The cache of loaded clothing lives here
 * too, but is filled elsewhere; this code only empties it.
 */
#include "import/models/imoprter_model.h"

#include "core/events/event_manager.h"
#include "import/models/importer_manager.h"
#include "platform/device/folders.h"

namespace Kuvo3 {
namespace fs = std::filesystem;

std::string_view NameOf(IMPORT_ASSET_TYPE type) {
    // In the order of `IMPORT_ASSET_TYPE`, whose value is the index: `vrm` is 3 and gives "vrm". A
    // kind added in the middle of the enum needs its name at the same place here, or later kinds
    // would look in each other's folders.
    static constexpr std::string_view kNames[] = {
        "underfine",     "fbx_generic", "fbx_human", "vrm", "daz_cloth", "daz_fullbody", "daz_sock",
        "daz_lowerbody", "daz_wear",    "daz_hair",  "cc",  "xps",       "prop",         "scene",
    };
    return At(kNames, static_cast<int>(type));
}

const std::vector<ImportAsset>& ImoprterModel::GetAssets(IMPORT_ASSET_TYPE type, bool isSearch) {
    if (isSearch) RefreshAsset(type, true);
    return assetDict[type];
}

const std::vector<ImportAsset>& ImoprterModel::RefreshAsset(IMPORT_ASSET_TYPE type, bool isSearch) {
    std::vector<ImportAsset>& assets = assetDict[type];
    if (!isSearch) return assets;
    assets.clear();
    const fs::path folder = GetPath(type);
    // Iterating over a missing folder would throw, so a kind that was never used gets an empty one
    // first.
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        // The quick guess comes first: the folder "Coat" of an fbx kind should hold "Coat.fbx"
        // directly. Only when it does not is the whole folder searched.
        fs::path file = entry.path() / (name + "." + std::string(GetExtension(type)));
        if (!fs::is_regular_file(file)) {
            const std::optional<fs::path> found = FindMatchingFile(entry.path());
            if (!found) continue;
            file = *found;
        }
        assets.push_back({.asset_type = type,
                          .filePath = file.string(),
                          .fileDir = entry.path().string(),
                          .fileName = file.filename().string(),
                          .fileExtension = file.extension().string()});
    }
    return assets;
}

std::optional<fs::path> ImoprterModel::FindMatchingFile(const fs::path& dir) const {
    if (!fs::is_directory(dir)) return std::nullopt;
    const std::string folderName = dir.filename().string();
    std::optional<fs::path> first;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        // Only the extension ignores case: "Coat.FBX" is accepted as ".fbx", but the stem must
        // match the folder name exactly.
        std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
        if (std::ranges::find(supportedExtensions, extension) == supportedExtensions.end()) continue;
        if (entry.path().stem().string() == folderName) return entry.path();
        // Remembered without stopping, since a file named like the folder may still come later in
        // the walk.
        if (!first) first = entry.path();
    }
    return first;
}

void ImoprterModel::GetAssetWithName(IMPORT_ASSET_TYPE type, const std::string& fileName, ImportAsset& asset) {
    for (const ImportAsset& each : assetDict[type]) {
        if (each.fileName == fileName) asset = each;
    }
}

void ImoprterModel::DeleteAssets(IMPORT_ASSET_TYPE type, const ImportAsset& asset) {
    // Compares all fields, so an entry that differs in its path alone stays.
    std::erase(assetDict[type], asset);
    // An empty folder name would be the kind's whole folder.
    if (!asset.fileDir.empty() && fs::exists(asset.fileDir) &&
        fs::path(asset.fileDir).parent_path() == fs::path(GetPath(type)).parent_path()) {
        // Reached only for a folder directly inside the kind's own. `GetPath` ends in "/", so its
        // `parent_path` is the kind's folder without the slash, the same as the parent of an item
        // folder in it.
        fs::remove_all(asset.fileDir);
    }
    RefreshAsset(type, true);
}

std::string ImoprterModel::GetPath(IMPORT_ASSET_TYPE type) {
    return (DataFolder() / "import" / std::string(NameOf(type))).string() + "/";
}

std::string_view ImoprterModel::GetExtension(IMPORT_ASSET_TYPE type) {
    switch (type) {
        case IMPORT_ASSET_TYPE::vrm: return "vrm";
        case IMPORT_ASSET_TYPE::xps: return "xps";
        default: return "fbx";
    }
}

void ImoprterModel::ClearCache(bool isDestroy) {
    if (isDestroy) {
        for (const auto& [asset, model] : cacheGameobject) {
            if (model) model->Destroy();
        }
    }
    cacheGameobject.clear();
}

void ImoprterModel::BindEvent() {
    EventManager::AddEventListener(SkinEvent::CLEAR_CACHE, this, [this] { ClearCache(false); });
}

std::string ImoprterModel::FBX_PATH() { return DataFolder().string() + "/import/fbx/"; }
std::string ImoprterModel::VRM_PATH() { return DataFolder().string() + "/import/vrm/"; }
std::string ImoprterModel::XPS_PATH() { return DataFolder().string() + "/import/xps/"; }
std::string ImoprterModel::DAZ_PATH() { return DataFolder().string() + "/import/daz/"; }
std::string ImoprterModel::CC_PATH() { return DataFolder().string() + "/import/cc/"; }

}  // namespace Kuvo3
