/*
 * Creates folders that only their owner can enter, and strips group and other access from existing
 * paths.
 */
#include "platform/io/private_folders.h"

#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "platform/base/error.h"

namespace platform {

namespace fs = std::filesystem;

void CreatePrivateFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code failure;
    // Climbs to the nearest existing parent, deepest first: with only /a present, /a/b/c collects
    // c, then b, and the loop below makes b before c.
    for (fs::path at = fs::absolute(folder).lexically_normal(); !fs::exists(at, failure); at = at.parent_path()) {
        if (failure || at == at.parent_path()) break;
        missing.push_back(at);
    }
    // One at a time, since each is made with the mode that it gets.
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        // A folder that appeared since the climb is accepted; the check after the loop still
        // rejects a plain file in its place.
        if (mkdir(made->c_str(), 0700) != 0 && errno != EEXIST) {
            throw Error("Cannot create the folder {}: {}", made->string(), std::generic_category().message(errno));
        }
    }
    if (!fs::is_directory(folder, failure))
        throw Error("Cannot create the folder {}: it is no folder", folder.string());
}

void KeepToOwner(const fs::path& path) {
    std::error_code failure;
    const fs::file_status status = fs::symlink_status(path, failure);
    // fs::permissions follows links, so without this return a link's target would lose its access
    // bits.
    if (failure || !fs::exists(status) || fs::is_symlink(status)) return;
    constexpr fs::perms kOthers = fs::perms::group_all | fs::perms::others_all;
    if ((status.permissions() & kOthers) == fs::perms::none) return;
    // Mode 0644 becomes 0600.
    fs::permissions(path, kOthers, fs::perm_options::remove, failure);
    if (failure) throw Error("Cannot keep {} to its owner: {}", path.string(), failure.message());
}

}  // namespace platform
