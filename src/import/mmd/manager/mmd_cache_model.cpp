#include "import/mmd/manager/mmd_cache_model.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/device/folders.h"

namespace KuvoLab {
namespace {

namespace fs = std::filesystem;

std::vector<MMDNode> FlatList(const fs::path& folder, bool motionsOnly) {
    std::vector<MMDNode> nodes;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return nodes;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        // The device's pickers keep the file's own spelling, so "dance.VMD" is as much a motion as "dance.vmd".
        if (motionsOnly && ToLower(entry.path().extension().string()) != ".vmd") continue;
        nodes.push_back({entry.path().filename().string(), entry.path().string(), std::nullopt});
    }
    return nodes;
}

/// The name that a copy's folder, "<name>_2" and on, was made for; any other name as it is.
std::string_view WithoutCopyNumber(std::string_view name) {
    const size_t mark = name.rfind('_');
    if (mark == std::string_view::npos || mark + 1 == name.size()) return name;
    const bool numbered = std::ranges::all_of(name.substr(mark + 1), [](char c) { return c >= '0' && c <= '9'; });
    return numbered ? name.substr(0, mark) : name;
}

/// What a Mac's archiver leaves beside each file it packs: a "._" twin that holds the file's attributes, gathered under
/// "__MACOSX". Such a twin is named like the model, but holds none.
bool IsArchiverTwin(const fs::path& relative) {
    if (relative.filename().string().starts_with("._")) return true;
    return std::ranges::any_of(relative, [](const fs::path& step) { return step == "__MACOSX"; });
}

}  // namespace

fs::path MMDModel::MMD_PATH() { return DataFolder().string() + "/mmd/mmdCache/"; }
fs::path MMDModel::VMD_PATH() { return DataFolder().string() + "/mmd/vmdCache/"; }
fs::path MMDModel::CAM_VMD_PATH() { return DataFolder().string() + "/mmd/vmdCamCache/"; }
fs::path MMDModel::MMD_VOICE_PATH() { return DataFolder().string() + "/mmd/mmdVoiceCache/"; }

bool MMDModel::IsModelFile(const fs::path& file) {
    const std::string extension = ToLower(file.extension().string());
    return Contains(extension, "pmx") || extension == ".pmd";
}

std::vector<fs::path> MMDModel::ModelFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder, error)) {
        if (!file.is_regular_file() || !IsModelFile(file.path())) continue;
        if (!IsArchiverTwin(file.path().lexically_relative(folder))) files.push_back(file.path());
    }
    std::ranges::sort(files);
    return files;
}

std::optional<fs::path> MMDModel::ModelFileOf(const fs::path& folder) {
    return ModelFileOf(folder, folder.filename().string());
}

std::optional<fs::path> MMDModel::ModelFileOf(const fs::path& folder, std::string_view name) {
    const std::vector<fs::path> files = ModelFilesIn(folder);
    if (files.empty()) return std::nullopt;
    for (const std::string_view wanted : {name, WithoutCopyNumber(name)}) {
        const auto named =
            std::ranges::find_if(files, [&](const fs::path& file) { return file.stem().string() == wanted; });
        if (named != files.end()) return *named;
    }
    return files.front();
}

namespace {

bool IsBeingBuilt(const fs::path& folder) { return folder.filename().string().starts_with(MMDModel::kBuildingPrefix); }

}  // namespace

int MMDModel::RemoveUnfinishedImports() {
    // Such a folder lives only within one import's call on the main thread, so one met at start was left by a run
    // that ended inside it.
    std::vector<fs::path> unfinished;
    std::error_code error;
    for (const fs::directory_entry& folder : fs::directory_iterator(MMD_PATH(), error)) {
        if (folder.is_directory(error) && IsBeingBuilt(folder.path())) unfinished.push_back(folder.path());
    }
    int removed = 0;
    for (const fs::path& folder : unfinished) {
        if (fs::remove_all(folder, error) > 0) ++removed;
    }
    return removed;
}

std::vector<MMDNode> MMDModel::GetModelList() const {
    std::vector<MMDNode> nodes;
    std::error_code error;
    if (!fs::is_directory(MMD_PATH(), error)) return nodes;
    for (const fs::directory_entry& folder : fs::directory_iterator(MMD_PATH(), error)) {
        if (!folder.is_directory() || IsBeingBuilt(folder.path())) continue;
        const std::optional<fs::path> chosen = ModelFileOf(folder.path());
        if (chosen) nodes.push_back({chosen->stem().string(), chosen->string(), folder.path().string()});
    }
    return nodes;
}

std::vector<MMDNode> MMDModel::GetVMDList() const { return FlatList(VMD_PATH(), true); }
std::vector<MMDNode> MMDModel::GetCamVMDList() const { return FlatList(CAM_VMD_PATH(), true); }
std::vector<MMDNode> MMDModel::GetMMDVoiceList() const { return FlatList(MMD_VOICE_PATH(), false); }

}  // namespace KuvoLab
