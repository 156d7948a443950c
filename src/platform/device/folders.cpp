#include "platform/device/folders.h"

#include <cstdlib>

#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/error.h"
#include "platform/io/private_folders.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Folders {
    ~Folders() {
        std::error_code ignored;
        if (!temporary.empty()) fs::remove_all(temporary, ignored);
    }

    fs::path data, temporary;
};

fs::path Tidy(const fs::path& folder) { return (fs::absolute(folder) / "").lexically_normal().parent_path(); }

}  // namespace

fs::path DataFolder() {
    Folders& folders = EngineLocal<Folders>();
    if (folders.data.empty()) {
        // The data folder lies inside a folder of its own, so that what is kept beside it ("../Output") is this
        // engine's alone.
        std::string pattern = fs::temp_directory_path() / "kuvo3-XXXXXX";
        if (!mkdtemp(pattern.data())) throw Error("Cannot create the data folder in {}", pattern);
        folders.temporary = pattern;
        folders.data = folders.temporary / "data";
        CreatePrivateFolders(folders.data);
    }
    return folders.data;
}

void SetDataFolder(const fs::path& folder) {
    CreatePrivateFolders(folder);
    EngineLocal<Folders>().data = Tidy(folder);
}

fs::path UserCacheFolder() {
    // A relative place is ignored, as a desktop ignores it: it would follow the working folder from run to run.
    const auto absolute = [](const char* name) -> fs::path {
        const char* value = std::getenv(name);
        return value && *value == '/' ? fs::path(value) : fs::path();
    };
    if (fs::path cache = absolute("XDG_CACHE_HOME"); !cache.empty()) return Tidy(cache / "kuvo3");
    if (fs::path home = absolute("HOME"); !home.empty()) return Tidy(home / ".cache" / "kuvo3");
    return {};
}

fs::path StreamingAssetsFolder() { return Resources::InstallFolder() / "resources/streaming"; }

}  // namespace platform
