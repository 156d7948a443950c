#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "common/models/base_model.h"
#include "import/mmd/manager/mmd_node.h"

namespace KuvoLab {

/// The device's cache of imported MMD content, one folder per kind under the data folder, and its lists.
///
/// Not the builder component of an imported model, which shares the short name in `Kuvo3`.
class MMDModel final : public BaseModel<MMDModel> {
public:
    /// One sub-folder per model, holding its unpacked archive.
    static std::filesystem::path MMD_PATH();
    /// Motions, camera motions and sounds, each flat under the picked file's name.
    static std::filesystem::path VMD_PATH();
    static std::filesystem::path CAM_VMD_PATH();
    static std::filesystem::path MMD_VOICE_PATH();

    /// Whether an unpacked file is a model: a PMX file, or one of the older PMD format, in any case.
    static bool IsModelFile(const std::filesystem::path& file);
    /// The model files below `folder` at any depth, in name order, the order in which every route meets them.
    static std::vector<std::filesystem::path> ModelFilesIn(const std::filesystem::path& folder);
    /// The model that a folder of the cache stands for: its first model file named like the folder, else, for the
    /// folder of a copy ("<name>_2" and on), the first named like the figure it copies, else its first. Every route
    /// that unpacks a model into the cache builds this one, and the list shows it.
    static std::optional<std::filesystem::path> ModelFileOf(const std::filesystem::path& folder);
    /// The same for what `folder` holds, as a folder of the cache named `name` would stand for it.
    static std::optional<std::filesystem::path> ModelFileOf(const std::filesystem::path& folder, std::string_view name);

    /// The start of the name of a model folder that an import is still building, and is named only once it is whole.
    static constexpr std::string_view kBuildingPrefix = ".importing-";
    /// Removes the model folders that imports of runs that ended left half-built; how many.
    static int RemoveUnfinishedImports();

    /// For each model folder, the model file that it stands for; never one that an import is still building. Empty
    /// without the folder.
    std::vector<MMDNode> GetModelList() const;
    /// The ".vmd" files of the folder, in any case.
    std::vector<MMDNode> GetVMDList() const;
    std::vector<MMDNode> GetCamVMDList() const;
    /// Every file of the sound folder.
    std::vector<MMDNode> GetMMDVoiceList() const;
};

}  // namespace KuvoLab
