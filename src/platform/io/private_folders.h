#pragma once

#include <filesystem>

namespace platform {

/// Makes the folder with the parents that it lacks, each readable by its owner alone; a folder that exists keeps its
/// mode. Any thread. Throws when one cannot be made.
void CreatePrivateFolders(const std::filesystem::path& folder);

}  // namespace platform
