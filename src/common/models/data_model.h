#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/models/base_model.h"
#include "common/models/res_object.h"

namespace Kuvo3 {
class KuvoAsset;
}

namespace KuvoLab {

/// The kinds of resource that the download view offers.
enum class RES_TYPE { actor = 0, obj = 1, pose = 2, shader = 3, zip = 4, anim = 5, mat = 6, scene = 7, texture = 8 };

/// A row of the FK table: the bones that one FK name stands for.
struct fkconfig {
    std::string fk_name;
    std::string bone_path;           ///< Bone paths separated by commas,
    std::vector<std::string> paths;  ///< and split, once the table is read.
};

/// A row of the IK table: the further IK controls that one IK name brings along.
struct ikconfig {
    std::string ik_name;
    std::string extra_ik;  ///< IK names separated by commas,
    std::vector<std::string> extra_iks;
    bool isIk = false;
};

/// The content server's resource records by the folders of their `uri`: each folder leads to the next level, and the
/// last folder holds the records.
struct ResFolder {
    std::map<std::string, ResFolder> folders;
    std::vector<ResObject> list;
};

/// The editor's tables: the server's resource list, the local file cache, configuration texts and the IK and FK
/// tables.
class DataModel final : public BaseModel<DataModel> {
public:
    std::optional<std::vector<ResObject>> resList;  ///< Every record of the server's list, once it is read.
    std::optional<ResFolder> resDict;
    std::map<std::string, ResObject> uriDict;             ///< Records by `url`.
    RES_TYPE currentSelect = RES_TYPE::actor;             ///< The kind selected in the download view,
    int currentSlectIndex = -1;                           ///< and the record of that kind; -1 for none.
    int localSelect = -1;                                 ///< The selected folder of the local cache; -1 for none,
    int localResSelect = -1;                              ///< and the file in it.
    std::map<std::string, Shared<KuvoAsset>> bundleList;  ///< Packages loaded from the cache, by path.
    /// The local file cache by its sub-folder, relative to the cache, with the platform's separators; files directly in
    /// the cache are under "".
    std::map<std::string, std::vector<std::filesystem::path>> localDict;

    /// Reads the local file cache into `localDict`, making the cache folder when it is missing.
    void ScanLocalDir();
    /// Appends every file below `path`, depth first.
    static void SearchAllFile(const std::filesystem::path& path, std::vector<std::filesystem::path>& resList);

    /// Takes a JSON object of texts; one that does not parse is logged and the table stays as it was.
    void SetConfigsData(std::string_view json);
    /// Empty when there is none.
    std::string GetConfigWithName(std::string_view name) const;

    /// From the resource "config/ik/config", read on first use; none for a name that it lacks. Throws when the table
    /// cannot be read, and tries again next time.
    const fkconfig* GetFkConfig(std::string_view name);
    const ikconfig* GetIkConfig(std::string_view name);

    /// The records of the server's list by kind, which the first folder of their `uri` names ("ch" for actors,
    /// "pro" for objects, "bg" for scenes, or the kind's own name); records of other folders are left out.
    std::map<RES_TYPE, std::vector<ResObject>> GetRes() const;

    std::optional<std::map<std::string, std::string, std::less<>>> _configs;  ///< Configuration texts by name.
    std::optional<std::map<std::string, fkconfig, std::less<>>> fkconfigs;    ///< Read on first use.
    std::optional<std::map<std::string, ikconfig, std::less<>>> ikconfigs;

private:
    void ReadIkTables();
};

}  // namespace KuvoLab
