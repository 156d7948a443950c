#pragma once

#include <filesystem>
#include <string>

#include "core/prelude.h"

namespace KuvoLab {

namespace AuthoringUtils {

/// Destroys every direct child of `root` whose name begins with `str`, logging what it deletes and what it keeps.
void DelNodes(Transform& root, const std::string& str);
/// Copies the folder `sourcePath` into `destPath`, as a folder of the same name there, replacing any files there.
void CopyDirectory(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath);
/// Copies the files (not the folders) of `sourcePath` into `destPath`, made when missing, replacing any there.
void CopyFiles(const std::filesystem::path& sourcePath, const std::filesystem::path& destPath);
/// Copies everything in `sourceDir` into `destDir`, replacing any files there.
void CopyFilesNDirectories(const std::filesystem::path& sourceDir, const std::filesystem::path& destDir);

}  // namespace AuthoringUtils

}  // namespace KuvoLab
