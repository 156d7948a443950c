#pragma once

#include <filesystem>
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

    /// For each model folder, its model file named like the folder, or else its first. Empty without the folder.
    std::vector<MMDNode> GetModelList() const;
    /// The ".vmd" files of the folder, in any case.
    std::vector<MMDNode> GetVMDList() const;
    std::vector<MMDNode> GetCamVMDList() const;
    /// Every file of the sound folder.
    std::vector<MMDNode> GetMMDVoiceList() const;
};

}  // namespace KuvoLab
