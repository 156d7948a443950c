#include <set>

#include "common/tools/utils.h"
#include "common/tools/zip_wrapper.h"
#include "core/bus/protocal_tools.h"
#include "import/mmd/reader/mmd_reader_util.h"
#include "import/mmd/reader/model_reader.h"
#include "import/service/model_import_com.h"
#include "messages/import_asset_names.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/path_text.h"

namespace Kuvo3 {
namespace fs = std::filesystem;
namespace {

bool IsCameraMotion(pb::ImportAssetType type) {
    return type == pb::Kuvo_CamAnim || type == pb::MMD_CamAnim || type == pb::FBX_CamAnim;
}

std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

/// The extensions, without their dots, of the files that a kind imports. MMD models also come in the older format.
std::vector<std::string> ImportExtensionsOf(pb::ImportAssetType type) {
    std::vector<std::string> extensions{std::string(ModelImportCom::GetExtension(type, true))};
    if (type == pb::MMD_Actor) extensions.emplace_back("pmd");
    return extensions;
}

/// The extension that an imported file is kept under: the kind's, or the older MMD format's own, whose reader is
/// chosen by it.
std::string StoredExtensionOf(pb::ImportAssetType type, const fs::path& file) {
    if (type == pb::MMD_Actor && Lower(file.extension().string()) == ".pmd") return "pmd";
    return std::string(ModelImportCom::GetExtension(type, false));
}

/// The files below `folder` with one of those extensions in any case, in a fixed order.
std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::vector<std::string>& extensions) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = Lower(entry.path().extension().string());
        if (std::ranges::any_of(extensions, [&](const std::string& wanted) { return extension == "." + wanted; }))
            files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
}

bool HoldsMainFile(const fs::path& folder, pb::ImportAssetType type, const std::string& item) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && ModelImportCom::IsMainFile(type, item, entry.path())) return true;
    }
    return false;
}

/// Gives a main file whose extension differs only in case the stored one, so that listing and loading find it.
void TakeStoredExtension(const fs::path& file, pb::ImportAssetType type) {
    const fs::path named = file.parent_path() / (file.stem().string() + "." + StoredExtensionOf(type, file));
    if (named != file) fs::rename(file, named);
}

/// Copies the pictures that an MMD model names from the folder it was picked in into the item, where its builder
/// looks for them. A name that leads out of that folder is not followed, and what is not there is only logged: the
/// model loads without it.
void CopyModelTextures(const fs::path& model, const fs::path& item) {
    RawMMDModel raw;
    try {
        raw = ModelReader::LoadMmdModel(model);
    } catch (const std::exception& failure) {
        return LogWarning("{} could not be read, so none of its textures were copied: {}", model.string(),
                          failure.what());
    }
    std::set<std::string> names;
    for (const Part& part : raw.Parts) {
        if (!part.Material) continue;
        for (const Shared<MMDTexture>& texture :
             {part.Material->Texture, part.Material->SubTexture, part.Material->Toon}) {
            if (texture && texture->TexturePath && !texture->TexturePath->empty()) names.insert(*texture->TexturePath);
        }
    }
    const fs::path source = model.parent_path();
    for (std::string name : names) {
        // The shared toon ramps are the engine's own.
        if (std::ranges::find(MMDTextureUtil::GlobalToonNames, name) != MMDTextureUtil::GlobalToonNames.end()) continue;
        std::ranges::replace(name, '\\', '/');
        const std::optional<fs::path> target = TryConfinePath(item, name);
        if (!target) {
            LogWarning("The texture \"{}\" of {} leads out of its folder and is not copied", name,
                       model.filename().string());
            continue;
        }
        const std::optional<fs::path> found = FindFileIgnoringCase(source, name);
        if (!found) {
            LogWarning("The texture \"{}\" of {} is not in its folder, so the model comes without it", name,
                       model.filename().string());
            continue;
        }
        if (fs::exists(*target)) continue;
        fs::copy_file(*found, WithFolderCreated(*target));
    }
}

/// The file name without its last extension: "" for ".zip", which must not name an item.
std::string NameOf(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.substr(0, name.rfind('.'));
}

}  // namespace

bool ModelImportCom::IsBodyMotion(pb::ImportAssetType type) {
    return type == pb::Kuvo_Anim || type == pb::MMD_Anim || type == pb::FBX_Anim || type == pb::Mixamo_Anim ||
           type == pb::iClone_Anim;
}

fs::path ModelImportCom::StoreOf(pb::ImportAssetType type) {
    return DataFolder() / "import" / std::string(ImportAssetName(type));
}

bool ModelImportCom::ImportAsset(pb::ImportAssetType type, const std::string& path) {
    const std::optional<std::string> name = CheckImport(type, path);
    if (!name) return false;
    // The item is built apart and swapped in only once it is complete, so a failure keeps the earlier one.
    const fs::path staging = StagingOf(type, *name);
    const ScopeExit clearStaging([&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
    });
    std::string item = *name;
    const std::optional<std::string> outcome = ImportIntoStaging(type, path, staging, item);
    if (!outcome) return false;
    CommitImport(type, staging, item, *outcome);
    return true;
}

std::optional<std::string> ModelImportCom::CheckImport(pb::ImportAssetType type, const std::string& path) const {
    if (path.empty()) return std::nullopt;
    // Cut short at its NUL, the path would name another file, which would be copied in.
    if (HoldsNul(path)) {
        LogError("导入失败: the path {} holds a NUL character", ShownPath(path));
        return std::nullopt;
    }
    const std::string_view extension = GetExtension(type, true);
    if (extension.empty()) {
        LogWarning("{} items cannot be imported", static_cast<int>(type));
        return std::nullopt;
    }
    if (!fs::is_regular_file(path)) {
        LogError("导入失败: there is no file {}", path);
        return std::nullopt;
    }
    std::string name = NameOf(path);
    if (!IsItemName(name)) {
        LogError("导入失败: \"{}\" cannot name an item", name);
        return std::nullopt;
    }
    return name;
}

fs::path ModelImportCom::StagingOf(pb::ImportAssetType type, const std::string& name) {
    const fs::path staging = DataFolder() / "import" / ".staging" / std::string(ImportAssetName(type)) / name;
    fs::remove_all(staging);
    fs::create_directories(staging);
    return staging;
}

void ModelImportCom::CommitImport(pb::ImportAssetType type, const fs::path& staging, const std::string& item,
                                  const std::string& outcome) {
    const fs::path target = StoreOf(type) / item;
    fs::remove_all(target);
    fs::create_directories(target.parent_path());
    fs::rename(staging, target);
    if (!outcome.empty()) Log("{}", outcome);
}

std::optional<std::string> ModelImportCom::ImportIntoStaging(pb::ImportAssetType type, const std::string& path,
                                                             const fs::path& staging, std::string& itemName) {
    const std::vector<std::string> extensions = ImportExtensionsOf(type);
    const fs::path file(path);
    const std::string name = NameOf(file), fileName = file.filename().string();
    const auto refuse = [](std::string_view why) -> std::optional<std::string> {
        Log("{}", why);
        return std::nullopt;
    };

    if (file.extension().string().find("zip") != std::string::npos) {
        // A motion is converted only from a single file; unpacked, it would never be found again.
        if (IsBodyMotion(type) || IsCameraMotion(type)) return refuse("选择了错误的文件类型");
        Log("解压目标目录{} 文件名:{}", (StoreOf(type) / name).string(), name);
        bool unpacked = false;
        try {
            unpacked = ZipWrapper::UnzipFile(file, staging);
        } catch (const std::exception& failure) {
            LogError("{}", failure.what());
        }
        Log("正在解压{}", path);
        if (!unpacked) return refuse("导入失败: the archive could not be unpacked");
        const std::vector<fs::path> found = FilesWithExtension(staging, extensions);
        for (const fs::path& each : found) Log("查找到目标文件{}", each.string());
        if (found.empty()) return refuse("压缩包内没有找到与包名相同的目标文件，也没有同类型的文件，导入失败");
        const fs::path& first = found.front();
        if (first.stem().string() == name) {
            TakeStoredExtension(first, type);
            return "导入成功，文件名为:" + name;
        }
        if (type == pb::GLTF_Prop) {
            // Renamed where it lies, so that its buffers and pictures are still where it says.
            fs::rename(first, first.parent_path() / (name + "." + StoredExtensionOf(type, first)));
            return "导入成功，文件名为:" + name;
        }
        const std::string renamed = first.stem().string();
        if (!IsItemName(renamed)) return refuse("导入失败: the model's name cannot name an item");
        TakeStoredExtension(first, type);
        itemName = renamed;
        Log("Folder renamed to: {}", (StoreOf(type) / renamed).string());
        return "导入成功，文件名为:" + renamed;
    }

    const bool fits = std::ranges::any_of(
        extensions, [&](const std::string& extension) { return Lower(fileName).find(extension) != std::string::npos; });
    if (!fits) return refuse("选择了错误的文件类型");
    const std::string converted = (staging / (name + ".bytes")).string();
    const auto convertedOrRefused = [&]() -> std::optional<std::string> {
        if (fs::is_regular_file(converted)) return std::string();
        return refuse("导入失败: the motion could not be converted");
    };
    switch (type) {
        case pb::MMD_Anim:
            ReadMMDAnimation(path, converted, (StoreOf(type) / itemName / (name + ".bytes")).string());
            return convertedOrRefused();
        case pb::MMD_CamAnim: ReadMMDCameraAnimation(path, converted); return convertedOrRefused();
        case pb::FBX_Anim:
        case pb::Mixamo_Anim: ReadFBXAnimation(path, converted); return convertedOrRefused();
        case pb::iClone_Anim: ReadICloneAnimation(path, converted); return convertedOrRefused();
        case pb::FBX_CamAnim:
            ReadFBXCameraAnimation(path, converted);
            return fs::is_regular_file(converted) ? std::optional(std::string()) : std::nullopt;
        case pb::GLTF_Prop: return refuse("导入失败，不支持模型文件以单文件形式导入，请压缩为zip再导入");
        default:
            fs::copy_file(file, staging / (name + "." + StoredExtensionOf(type, file)),
                          fs::copy_options::overwrite_existing);
            if (type == pb::MMD_Actor) CopyModelTextures(file, staging);
            return "导入成功，文件名为:" + fileName;
    }
}

std::vector<std::string> ModelImportCom::GetLocalAssetNames(pb::ImportAssetType type) {
    const fs::path store = StoreOf(type);
    std::vector<std::string> names;
    if (!fs::is_directory(store) || GetExtension(type, false).empty()) return names;
    for (const fs::directory_entry& entry : fs::directory_iterator(store)) {
        if (!entry.is_directory()) continue;
        const std::string name = entry.path().filename().string();
        if (HoldsMainFile(entry.path(), type, name)) {
            names.push_back(name);
        } else {
            fs::remove_all(entry.path());
        }
    }
    return names;
}

bool ModelImportCom::LoadImportedAssetByName(pb::ImportAssetType type, const std::string& name, const Any& ext) {
    if (!IsItemName(name)) {
        LogWarning("\"{}\" names no imported item", ShownPath(name));
        return false;
    }
    return LoadImportedAsset(type, (StoreOf(type) / name).string(), ext);
}

void ModelImportCom::DeleteAsset(pb::ImportAssetType type, const std::string& name) {
    if (!IsItemName(name)) return LogWarning("\"{}\" names no imported item", ShownPath(name));
    fs::remove_all(StoreOf(type) / name);
}

bool ModelImportCom::CreateDiy(pb::ImportAssetType type, const std::string& name, const std::string& newName) {
    if (!IsItemName(name) || !IsItemName(newName)) {
        LogWarning("\"{}\" and \"{}\" must both name items", name, newName);
        return false;
    }
    if (IsBodyMotion(type) || IsCameraMotion(type)) {
        const fs::path source = StoreOf(type) / name / (name + ".bytes");
        if (!fs::is_regular_file(source)) {
            LogWarning("There is no imported motion {}", source.string());
            return false;
        }
        const std::optional<pb::KuvoAnim> anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(source);
        if (!anim) {
            LogError("{} holds no motion", source.string());
            return false;
        }
        const fs::path target =
            DataFolder().string() + (IsBodyMotion(type) ? "/self/ActorAnim/" : "/self/CamAnim/") + newName + ".bytes";
        if (ProtocalTools::WriteMsgToFile(WithFolderCreated(target), *anim)) return true;
        LogError("{} was not written", target.string());
        return false;
    }
    const fs::path source = StoreOf(type) / name;
    if (!fs::is_directory(source)) {
        LogWarning("There is no imported item {}", source.string());
        return false;
    }
    const fs::path target = DataFolder() / "self" / std::string(ImportAssetName(type)) / newName;
    if (fs::exists(target)) {
        LogError("添加失败: {} exists already", target.string());
        return false;
    }
    fs::create_directories(target.parent_path());
    Utils::CopyDirectory(source, target, Utils::ExistingFiles::Fail);
    // Only the main file is renamed, whole: the new name must not leak into the extension.
    std::vector<fs::path> renames;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(target)) {
        if (entry.is_regular_file() && IsMainFile(type, name, entry.path())) renames.push_back(entry.path());
    }
    for (const fs::path& file : renames) fs::rename(file, file.parent_path() / (newName + file.extension().string()));
    Log("添加成功");
    return true;
}

}  // namespace Kuvo3
