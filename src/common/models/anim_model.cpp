/*
 * Fills the two tables that AnimModel reads on demand, the saved animation files and the IK to FK
 * rows, and returns references to the stored copies.
 */
#include "common/models/anim_model.h"

#include "common/tools/path_tools.h"
#include "platform/assets/resources.h"
#include "platform/io/json.h"

namespace KuvoLab {

BOOST_DESCRIBE_STRUCT(IK2FKConfig, (), (iktype, fktype))

const std::vector<std::filesystem::path>& AnimModel::GetSavesList(bool isRefresh) {
    // A refresh replaces the contents in place: references from earlier calls show the new list,
    // but iterators into the old one are invalid.
    if (!saves || isRefresh) saves = PathTools::GetDirAllFileSystemInfos(PathTools::GetAnimationSaveFolder());
    return *saves;
}

const AnimModel::IKFKTable& AnimModel::GetAnimIKFKConfig() {
    if (ikfkConfig) return *ikfkConfig;

    constexpr std::string_view kPath = "config/ik/ik2fk_config";
    const std::optional<std::string> text = Resources::Read(kPath);
    if (!text) throw Error("The resource \"{}\" is missing", kPath);
    // Filled locally, so a failed parse leaves ikfkConfig empty and the next call reads again. The
    // last row of a repeated iktype wins.
    IKFKTable table;
    for (const IK2FKConfig& row : ParseRecord<std::vector<IK2FKConfig>>(*text, kPath)) table[row.iktype] = row;
    return ikfkConfig.emplace(std::move(table));
}

}  // namespace KuvoLab
