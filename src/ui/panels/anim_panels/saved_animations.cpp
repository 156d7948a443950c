/*
 * Lists the saved animation files and deletes single ones, keeping deletion inside the save
 * folder.
 */
#include "ui/panels/anim_panels/saved_animations.h"

#include <system_error>

#include "common/models/anim_model.h"
#include "common/tools/path_tools.h"
#include "platform/io/files.h"

namespace KuvoLab {

const std::vector<std::filesystem::path>& ReadSavedAnimations() {
    std::filesystem::create_directories(PathTools::GetAnimationSaveFolder());
    return AnimModel::Instance().GetSavesList(true);
}

bool DeleteSavedAnimation(const std::filesystem::path& file) {
    const std::filesystem::path folder = PathTools::GetAnimationSaveFolder();
    const std::filesystem::path relative = file.lexically_proximate(folder);
    // The path is rewritten relative to the folder by its text alone: a sibling such as
    // "../other/x" is refused before anything is removed.
    if (!TryConfinePath(folder, relative.generic_string())) {
        throw Error("\"{}\" is no saved animation: it lies outside {}", file.string(), folder.string());
    }
    std::error_code error;
    // A missing file sets no error here; real failures are logged, not thrown.
    std::filesystem::remove(file, error);
    if (error) LogError("Cannot delete {}: {}", file.string(), error.message());
    return !std::filesystem::exists(file);
}

}  // namespace KuvoLab
