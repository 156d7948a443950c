#pragma once

#include <filesystem>
#include <string>

#include "platform/model_import/model_data.h"

// The readers behind `ModelImporter`, one per library. Each gives a root node named `rootName` above the file's own.

namespace platform {

/// glTF, GLB and VRM files.
ModelData ReadGltf(const std::filesystem::path& file, std::string rootName);
/// Inter-Quake models, with their skeletons and motions.
ModelData ReadIqm(const std::filesystem::path& file, std::string rootName);
/// FBX, OBJ and every other format of the general model library.
ModelData ReadWithAssimp(const std::filesystem::path& file, std::string rootName);
/// Whether the general model library has a reader for files with this extension, given with its dot in lower case.
bool AssimpReads(const std::string& extension);

}  // namespace platform
