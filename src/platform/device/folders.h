#pragma once

#include <filesystem>

// Where the application keeps its files. Main thread only. The paths are absolute and have no closing slash.

namespace platform {

/// The folder for what lasts from one run to the next. It exists. Until the host names one, it is a temporary folder
/// that goes with the engine.
std::filesystem::path DataFolder();

/// Creates the folder if need be, and throws when that fails.
void SetDataFolder(const std::filesystem::path& folder);

/// Where this user's caches of the application go, as a desktop keeps them: $XDG_CACHE_HOME/kuvo3, else
/// ~/.cache/kuvo3. Shared by every data folder and every process of the user. Empty when the environment names
/// neither place; nothing is created.
std::filesystem::path UserCacheFolder();

/// The read-only files that ship with the application and are opened by path: "streaming" among the resources.
std::filesystem::path StreamingAssetsFolder();

}  // namespace platform
