#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace KuvoLab {

/// The saved animation files, read afresh from the animation save folder, which is made when missing.
const std::vector<std::filesystem::path>& ReadSavedAnimations();

/// Deletes a saved animation file. A path outside the animation save folder is refused with an error; a file that is
/// already gone changes nothing. True only when no file is left at `file`.
bool DeleteSavedAnimation(const std::filesystem::path& file);

}  // namespace KuvoLab
