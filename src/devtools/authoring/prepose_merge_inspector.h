#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/prelude.h"

namespace KuvoLab {

/// Joins several storyboard templates into a new one, on a developer's request. The templates lie at
/// `rootPath`/<id>/<id>.kvm.
class PreposeMergeInspector final : public Component {
public:
    std::vector<std::string> mergeIdList;  ///< The templates to merge, in this order.
    std::string newIdStr = "prepose_cp0602_006";
    std::string newNameStr = "阿尔法-新建";
    /// Where the staging template service keeps its templates, unless it is set otherwise.
    std::filesystem::path rootPath;

    PreposeMergeInspector();

    /// Appends the frames of every listed template, the i-th template's j-th frame named "i_j", and the base ids that
    /// the new template lacks, then writes it. Nothing is written when a template cannot be read; an id that is no
    /// plain name gets the tip "名称无效 " and the id, and one that names no template the tip "未找到模板 " and the id.
    void CreateNewPre();
};

}  // namespace KuvoLab
