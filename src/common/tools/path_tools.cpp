/*
 * Builds the text of the editor's file paths and does the folder work around them. GetPersitent
 * roots a name in the data folder, while the stream, editor and prefab functions join text without
 * touching the disk. CheckFileExist and DeleteFile both pass through CheckDirectory, so even
 * asking about a file creates its folder.
 */
#include "common/tools/path_tools.h"

#include "common/tools/log_tools.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"

namespace KuvoLab::PathTools {

namespace fs = std::filesystem;

std::string GetPersitent(std::string_view fileName, bool isRead) {
    return fmt::format("{}{}/{}", isRead ? "file://" : "", DataFolder().string(), fileName);
}

std::string GetSavePath(bool isRead) { return GetPersitent("Save/UserData.dat", isRead); }
std::string GetAnimationSaveFolder() { return GetPersitent("animation_save/", false); }

std::string GetFileCache(std::string_view uri) {
    // A server's paths may begin at its own root.
    while (uri.starts_with('/')) uri.remove_prefix(1);
    // "/a/b.png" and "a/b.png" are alike by now, so both share one cache file.
    return ConfinePath(DataFolder() / "file_cache/android", uri).string();
}

std::string GetStreamAsset(std::string_view fileName) {
    return fmt::format("{}/{}", StreamingAssetsFolder().string(), fileName);
}

std::string GetEditorAsset(std::string_view fileName) { return fmt::format("Assets/assets/{}", fileName); }
std::string GetPrefabPath(std::string_view resName) { return fmt::format("{}/{}", PATH_PREFAB_FUN, resName); }

void CheckDirectory(std::string_view filePath) {
    try {
        // The last component counts as the file's name: "a/b/c.txt" makes "a/b", and so does
        // "a/b/".
        fs::create_directories(fs::path(filePath).parent_path());
    } catch (const std::exception& failure) {
        LogTools::LogError(failure, fmt::format("路径出错:{}", filePath));
    }
}

bool CheckFileExist(std::string_view filePath) {
    CheckDirectory(filePath);
    // With an error code the test answers false instead of throwing. A folder of that name is
    // false too.
    std::error_code unreadable;
    return fs::is_regular_file(filePath, unreadable);
}

// The check runs first, so a folder of that name is never removed. The removal itself throws when
// it fails.
bool DeleteFile(std::string_view fileName) { return CheckFileExist(fileName) && fs::remove(fileName); }

void SearchAllFile(const fs::path& path, std::vector<fs::path>& list) {
    for (const FolderEntry& entry : ListFolder(path)) {
        if (entry.isFolder) {
            SearchAllFile(entry.path, list);
        } else if (!Contains(entry.path.filename().string(), ".DS_Store")) {
            list.push_back(entry.path);
        }
    }
}

std::vector<fs::path> GetDirAllFileSystemInfos(const fs::path& path) {
    // A missing folder therefore gives an empty list. Failing to make it throws here, whereas
    // CheckDirectory logs.
    fs::create_directories(path);
    std::vector<fs::path> files;
    SearchAllFile(path, files);
    return files;
}

}  // namespace KuvoLab::PathTools
