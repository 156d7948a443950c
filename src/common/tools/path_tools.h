#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/prelude.h"

/// Where the editor keeps and finds its files. `isRead` asks for a "file://" address, which a request can load.
namespace KuvoLab::PathTools {

inline constexpr std::string_view PATH_PREFAB_UI = "ui";
inline constexpr std::string_view PATH_PREFAB_FUN = "Prefab/Behaviour";
inline constexpr std::string_view PATH_SPRITE = "Sprite/";
inline constexpr std::string_view PATH_SPRITE_UI = "Sprite/UI/";
inline constexpr std::string_view PATH_TEXTURE = "Texture/";

// ---- In the data folder

std::string GetPersitent(std::string_view fileName, bool isRead);
std::string GetSavePath(bool isRead);
/// With a closing slash.
std::string GetAnimationSaveFolder();
/// Where a file of the content server is cached. Throws for a `uri` that leads out of the cache.
std::string GetFileCache(std::string_view uri);

// ---- Shipped with the application

std::string GetStreamAsset(std::string_view fileName);
inline std::string GetAsset(std::string_view fileName, std::string_view /*suffix*/) { return GetStreamAsset(fileName); }
std::string GetEditorAsset(std::string_view fileName);
std::string GetPrefabPath(std::string_view resName);

// ---- Folders

/// Makes the folder that the file is to go in. A failure is logged.
void CheckDirectory(std::string_view filePath);
/// These two make that folder too. Each is true when the file was there.
bool CheckFileExist(std::string_view filePath);
bool DeleteFile(std::string_view fileName);

/// Appends the files in and below the folder, depth first, without the ".DS_Store" files.
void SearchAllFile(const std::filesystem::path& path, std::vector<std::filesystem::path>& list);
/// The same for a folder that is made when it is missing.
std::vector<std::filesystem::path> GetDirAllFileSystemInfos(const std::filesystem::path& path);

}  // namespace KuvoLab::PathTools
