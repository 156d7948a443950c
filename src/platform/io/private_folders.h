#pragma once

#include <filesystem>

namespace platform {

/// Makes the folder with the parents that it lacks, each readable by its owner alone; a folder that exists keeps its
/// mode. Any thread. Throws when one cannot be made.
void CreatePrivateFolders(const std::filesystem::path& folder);

/// Takes from the group and from others whatever access they have to the file or folder, and leaves the owner's as it
/// is. A symbolic link, which points at what someone chose to keep elsewhere, and a path that does not exist are left
/// alone. Any thread. Throws when the mode cannot be changed.
void KeepToOwner(const std::filesystem::path& path);

}  // namespace platform
