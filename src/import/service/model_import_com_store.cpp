#include <set>

#include "animation/timeline/time_line_com.h"
#include "animation/timeline/time_line_track_node.h"
#include "common/tools/utils.h"
#include "common/tools/zip_wrapper.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "import/mmd/manager/mmd_model_files.h"
#include "import/mmd/reader/model_reader.h"
#include "import/service/import_words.h"
#include "import/service/model_import_com.h"
#include "messages/import_asset_names.h"
#include "platform/base/scoped.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/path_text.h"
#include "platform/model_import/model_importer.h"
#include "scene/archive/archive_base.h"
#include "scene/props/archive_prop.h"

namespace Kuvo3 {
namespace fs = std::filesystem;
namespace {

bool IsCameraMotion(pb::ImportAssetType type) {
    return type == pb::Kuvo_CamAnim || type == pb::MMD_CamAnim || type == pb::FBX_CamAnim;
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
    if (type == pb::MMD_Actor && platform::ToLower(file.extension().string()) == ".pmd") return "pmd";
    return std::string(ModelImportCom::GetExtension(type, false));
}

/// The files below `folder` with one of those extensions in any case, in a fixed order.
std::vector<fs::path> FilesWithExtension(const fs::path& folder, const std::vector<std::string>& extensions) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = platform::ToLower(entry.path().extension().string());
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

/// Whether a kind keeps a model that the general reader reads, which is read as it is imported: a file that cannot be
/// read, or that holds nothing to draw, is refused at once rather than by the first load, and the files beside it that
/// the model names come into the item with it.
bool IsGeneralModel(pb::ImportAssetType type) {
    switch (type) {
        case pb::CC_Actor:
        case pb::Daz_Actor:
        case pb::Xps_Actor:
        case pb::FBX_Prop:
        case pb::OBJ_Prop:
        case pb::FBX_Scene:
        case pb::OBJ_Scene:
        case pb::Vriod_Actor:
        case pb::GLB_Prop: return true;
        default: return false;
    }
}

/// How many meshes a model draws: those on the nodes that the file shows, below parents that it shows too.
size_t ShownMeshes(const platform::ModelData& model) {
    std::vector<bool> shown(model.nodes.size());
    size_t count = 0;
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const platform::ModelData::Node& node = model.nodes[i];
        shown[i] = node.active && (node.parent < 0 || shown.at(static_cast<size_t>(node.parent)));
        if (shown[i]) count += node.meshes.size();
    }
    return count;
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

bool ModelImportCom::IsZipped(const fs::path& file) {
    // Archives made on some desktops end in ".ZIP", and the picker keeps the file's own spelling.
    return platform::ToLower(file.extension().string()).find("zip") != std::string::npos;
}

fs::path ModelImportCom::StoreOf(pb::ImportAssetType type) {
    return DataFolder() / "import" / std::string(ImportAssetName(type));
}

bool ModelImportCom::ImportAsset(pb::ImportAssetType type, const std::string& path) {
    fault_.clear();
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
    const auto refuse = [this](std::string why) -> std::optional<std::string> {
        LogError("{}", why);
        fault_ = std::move(why);
        return std::nullopt;
    };
    if (path.empty()) return refuse("导入失败: no file was given");
    // Cut short at its NUL, the path would name another file, which would be copied in.
    if (HoldsNul(path)) return refuse(fmt::format("导入失败: the path {} holds a NUL character", ShownPath(path)));
    const std::string_view extension = GetExtension(type, true);
    if (extension.empty())
        return refuse(fmt::format("导入失败: items of kind {} cannot be imported", static_cast<int>(type)));
    if (!fs::is_regular_file(path)) return refuse(fmt::format("导入失败: there is no file {}", path));
    std::string name = NameOf(path);
    if (const std::optional<std::string> why = WhyNotNewItemName(name)) return refuse("导入失败: " + *why);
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
    const auto refuse = [this](std::string why) -> std::optional<std::string> {
        Log("{}", why);
        fault_ = std::move(why);
        return std::nullopt;
    };

    if (IsZipped(file)) {
        // A motion of another program is converted only from a single file; unpacked, it would never be found again.
        // The engine's own motions are kept as they come, zipped or not.
        if (GetExtension(type, true) != GetExtension(type, false)) return refuse("选择了错误的文件类型");
        Log("解压目标目录{} 文件名:{}", (StoreOf(type) / name).string(), name);
        std::string failure;
        std::vector<std::string> leftOut;
        const bool unpacked = ZipWrapper::UnzipFileOrNothing(file, staging, &failure, {}, &leftOut);
        Log("正在解压{}", path);
        if (!unpacked)
            return refuse(fmt::format("导入失败: the archive {} could not be unpacked: {}", fileName, failure));
        const std::vector<fs::path> found = FilesWithExtension(staging, extensions);
        for (const fs::path& each : found) Log("查找到目标文件{}", each.string());
        if (found.empty()) return refuse("压缩包内没有找到与包名相同的目标文件，也没有同类型的文件，导入失败");
        // The model named like the archive is the one that it was packed for; another of its kind stands in only when
        // there is none.
        const auto named = std::ranges::find(found, name, [](const fs::path& each) { return each.stem().string(); });
        const fs::path& first = named != found.end() ? *named : found.front();
        // What a zip brings is read as a loose file is, so that its import refuses it, not its first load.
        std::vector<std::string> untaken;
        const std::string shown = fileName + "/" + first.lexically_relative(staging).generic_string();
        if (!ReadZippedModel(type, first, shown, untaken)) return std::nullopt;
        untaken.insert(untaken.end(), leftOut.begin(), leftOut.end());
        AnswerUntaken(first.filename().string(), untaken);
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
        if (const std::optional<std::string> why = WhyNotNewItemName(renamed)) return refuse("导入失败: " + *why);
        TakeStoredExtension(first, type);
        itemName = renamed;
        Log("Folder renamed to: {}", (StoreOf(type) / renamed).string());
        return "导入成功，文件名为:" + renamed;
    }

    const bool fits = std::ranges::any_of(extensions, [&](const std::string& extension) {
        return platform::ToLower(fileName).find(extension) != std::string::npos;
    });
    if (!fits) return refuse("选择了错误的文件类型");
    const std::string converted = (staging / (name + ".bytes")).string();
    const auto convertedOrRefused = [&]() -> std::optional<std::string> {
        if (fs::is_regular_file(converted)) return std::string();
        return refuse(fault_.empty() ? "导入失败: the motion could not be converted" : fault_);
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
            if (fs::is_regular_file(converted)) return std::string();
            return refuse(fmt::format("导入失败: {}: FBX camera motions are not converted", fileName));
        case pb::GLTF_Prop: return refuse("导入失败，不支持模型文件以单文件形式导入，请压缩为zip再导入");
        default: {
            if (IsGeneralModel(type)) return ImportModelFile(type, file, staging, name);
            fs::copy_file(file, staging / (name + "." + StoredExtensionOf(type, file)),
                          fs::copy_options::overwrite_existing);
            if (type == pb::MMD_Actor) {
                try {
                    AnswerUntaken(fileName, CopyMmdModelTextures(file, staging));
                } catch (const std::exception& failure) {
                    fault_ = fmt::format("导入失败: {} cannot be read: {}", path, failure.what());
                    LogError("{}", fault_);
                    return std::nullopt;
                }
            }
            return "导入成功，文件名为:" + fileName;
        }
    }
}

bool ModelImportCom::ReadModelToKeep(pb::ImportAssetType type, const fs::path& file, const std::string& shown,
                                     platform::ModelData& model) {
    const auto refuse = [this](std::string why) {
        fault_ = "导入失败: " + std::move(why);
        LogError("{}", fault_);
        return false;
    };
    try {
        model = platform::ModelImporter::Read(file);
    } catch (const std::exception& failure) {
        return refuse(failure.what());
    }
    // A figure's bones are handles that can be picked and posed; a prop or a scene without a mesh could not be seen.
    const bool isFigure =
        type == pb::CC_Actor || type == pb::Daz_Actor || type == pb::Xps_Actor || type == pb::Vriod_Actor;
    if (isFigure) return true;
    if (model.meshes.empty()) return refuse(shown + " holds no mesh to draw");
    if (ShownMeshes(model) == 0) return refuse(shown + " hides every mesh it holds");
    return true;
}

bool ModelImportCom::ReadZippedModel(pb::ImportAssetType type, const fs::path& file, const std::string& shown,
                                     std::vector<std::string>& unread) {
    if (type == pb::MMD_Actor) {
        try {
            // Its pictures came with it, so only whether it can be read is asked.
            ModelReader::LoadMmdModel(file);
        } catch (const std::exception& failure) {
            fault_ = fmt::format("导入失败: {} cannot be read: {}", shown, failure.what());
            LogError("{}", fault_);
            return false;
        }
        return true;
    }
    if (!IsGeneralModel(type) && type != pb::GLTF_Prop) return true;
    platform::ModelData model;
    if (!ReadModelToKeep(type, file, shown, model)) return false;
    unread = std::move(model.unread);
    if (const std::string said = TellCutMotions(file, model); !said.empty())
        lastNote = lastNote.empty() ? said : lastNote + "；" + said;
    return true;
}

std::optional<std::string> ModelImportCom::ImportModelFile(pb::ImportAssetType type, const fs::path& file,
                                                           const fs::path& staging, const std::string& name) {
    platform::ModelData model;
    if (!ReadModelToKeep(type, file, file.string(), model)) return std::nullopt;
    fs::copy_file(file, staging / (name + "." + StoredExtensionOf(type, file)), fs::copy_options::overwrite_existing);
    // What the model names beside itself keeps its place relative to it, where the reader will look again.
    const fs::path folder = file.parent_path();
    for (const fs::path& side : model.sideFiles) {
        const fs::path relative = side.lexically_relative(folder);
        const std::optional<fs::path> target = TryConfinePath(staging, relative.generic_string());
        if (!target || relative.empty() || fs::exists(*target)) continue;
        fs::copy_file(side, WithFolderCreated(*target));
    }
    AnswerUntaken(file.filename().string(), model.unread);
    if (const std::string said = TellCutMotions(file, model); !said.empty())
        lastNote = lastNote.empty() ? said : lastNote + "；" + said;
    return "导入成功，文件名为:" + file.filename().string();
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

bool ModelImportCom::DeleteAsset(pb::ImportAssetType type, const std::string& name) {
    if (!IsItemName(name)) return Refuse(fmt::format("\"{}\" names no imported item", ShownPath(name)));
    const fs::path item = StoreOf(type) / name;
    // The scene keeps no copy of what it reads from the store, so the files must stay while it reads them.
    if (SceneUsesFilesIn(item)) {
        faultInWords_ = fmt::format("“{}”还在场景里，没有删除：保存的作品要用它，请先把它从场景里删掉", name);
        return Refuse(fmt::format("{} was not deleted: the scene still reads it from {}", name, item.string()));
    }
    fs::remove_all(item);
    return true;
}

bool ModelImportCom::SceneUsesFilesIn(const fs::path& folder) {
    std::error_code ignored;
    const fs::path inside = fs::weakly_canonical(folder, ignored);
    const auto isInside = [&](const std::string& file) {
        if (file.empty()) return false;
        const fs::path relative = fs::weakly_canonical(file, ignored).lexically_relative(inside);
        return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
    };
    bool used = false;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& object) {
        // An imported figure is known by "@" and its file; an imported prop keeps its file apart.
        std::string file = object.id.starts_with('@') ? object.id.substr(1) : "";
        if (const Ref<ArchiveProp> prop = object.GetObject().GetComponent<ArchiveProp>();
            prop && !prop->importPath.empty()) {
            file = prop->importPath;
        }
        used = used || isInside(file);
    });
    if (used) return true;
    const Ref<TimeLineCom> timeline = TimeLineCom::Get();
    if (!timeline) return false;
    for (const std::unique_ptr<TimeLineTrackNode>& track : timeline->curTracks) {
        if (!track || track->TrackType() != pb::SoundTrack) continue;
        const pb::KuvoTimeLineTrack sounds = track->GetData();
        for (const auto& entry : sounds.clips()) {
            pb::AudioClipExt sound;
            if (entry.value().clipdata().UnpackTo(&sound) && isInside(sound.clippath())) return true;
        }
    }
    return false;
}

bool ModelImportCom::CreateDiy(pb::ImportAssetType type, const std::string& name, const std::string& newName) {
    if (!IsItemName(name) || !IsItemName(newName))
        return Refuse(fmt::format("\"{}\" and \"{}\" must both name items", name, newName));
    if (const std::optional<std::string> why = WhyNotNewItemName(newName)) return Refuse(*why);
    if (IsBodyMotion(type) || IsCameraMotion(type)) {
        const fs::path source = StoreOf(type) / name / (name + ".bytes");
        if (!fs::is_regular_file(source)) return Refuse(fmt::format("There is no imported motion {}", source.string()));
        const std::optional<pb::KuvoAnim> anim = ProtocalTools::ReadMsgFromFile<pb::KuvoAnim>(source);
        if (!anim) return Refuse(fmt::format("{} holds no motion", source.string()));
        const fs::path target =
            DataFolder().string() + (IsBodyMotion(type) ? "/self/ActorAnim/" : "/self/CamAnim/") + newName + ".bytes";
        if (ProtocalTools::WriteMsgToFile(WithFolderCreated(target), *anim)) return true;
        fault_ = fmt::format("{} was not written", target.string());
        LogError("{}", fault_);
        return false;
    }
    const fs::path source = StoreOf(type) / name;
    if (!fs::is_directory(source)) return Refuse(fmt::format("There is no imported item {}", source.string()));
    const fs::path target = DataFolder() / "self" / std::string(ImportAssetName(type)) / newName;
    if (fs::exists(target)) return Refuse(fmt::format("添加失败: {} exists already", target.string()));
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
