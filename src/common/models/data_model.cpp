/*
 * Fills and queries the editor's shared tables: the scan of the file cache, configuration texts,
 * the IK and FK rows and the server's records grouped by kind. GetFkConfig and GetIkConfig both go
 * through ReadIkTables, which loads the two tables together from one resource. GetRes computes its
 * grouping anew on each call from resList, which has to be filled beforehand.
 */
#include "common/models/data_model.h"

#include "common/tools/log_tools.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/json.h"

namespace KuvoLab {

namespace fs = std::filesystem;

// Only the listed members are described for reflection; paths and extra_iks are left out because
// ReadIkTables derives them.
BOOST_DESCRIBE_STRUCT(fkconfig, (), (fk_name, bone_path))
BOOST_DESCRIBE_STRUCT(ikconfig, (), (ik_name, extra_ik, isIk))

namespace {

struct IkTables {
    // The types are qualified because the members bear the same names and would hide them inside
    // the struct.
    std::vector<KuvoLab::fkconfig> fkconfig;
    std::vector<KuvoLab::ikconfig> ikconfig;
};
BOOST_DESCRIBE_STRUCT(IkTables, (), (fkconfig, ikconfig))

std::vector<std::string> SplitAtCommas(std::string_view text) {
    std::vector<std::string> parts;
    for (const std::string_view part : Split(text, ",")) parts.emplace_back(part);
    return parts;
}

}  // namespace

void DataModel::ScanLocalDir() {
    const fs::path root = DataFolder() / "file_cache";
    fs::create_directories(root);
    std::vector<fs::path> files;
    SearchAllFile(root, files);
    localDict.clear();
    for (const fs::path& file : files) {
        // A file at file_cache/android/ch/a.kvb is listed under "android/ch".
        localDict[file.parent_path().lexically_relative(root).lexically_normal().string()].push_back(file);
    }
    // Files directly in the cache come out as ".", which stands for the cache itself.
    if (const auto here = localDict.find("."); here != localDict.end()) {
        // Inserting the "" entry leaves the iterator valid, as a map's insertions do, so it can
        // still be erased afterwards.
        localDict[""] = std::move(here->second);
        localDict.erase(here);
    }
}

void DataModel::SearchAllFile(const fs::path& path, std::vector<fs::path>& resList) {
    for (const FolderEntry& entry : ListFolder(path)) {
        if (entry.isFolder) {
            SearchAllFile(entry.path, resList);
        } else {
            resList.push_back(entry.path);
        }
    }
}

void DataModel::SetConfigsData(std::string_view json) {
    try {
        _configs = ParseRecord<std::map<std::string, std::string, std::less<>>>(json, "configs");
    } catch (const std::exception& failure) {
        LogTools::LogError(fmt::format("配置解析异常{}", failure.what()));
    }
}

std::string DataModel::GetConfigWithName(std::string_view name) const {
    if (!_configs) return {};
    const auto found = _configs->find(name);
    return found == _configs->end() ? std::string() : found->second;
}

void DataModel::ReadIkTables() {
    if (fkconfigs && ikconfigs) return;
    constexpr std::string_view kPath = "config/ik/config";
    const std::optional<std::string> text = Resources::Read(kPath);
    if (!text) throw Error("The resource \"{}\" is missing", kPath);
    IkTables tables = ParseRecord<IkTables>(*text, kPath);
    std::map<std::string, fkconfig, std::less<>> fk;
    for (fkconfig& row : tables.fkconfig) {
        row.paths = SplitAtCommas(row.bone_path);
        // The key is copied into the map before the move assignment empties the row. A repeated
        // name keeps its last row.
        fk[row.fk_name] = std::move(row);
    }
    std::map<std::string, ikconfig, std::less<>> ik;
    for (ikconfig& row : tables.ikconfig) {
        row.extra_iks = SplitAtCommas(row.extra_ik);
        ik[row.ik_name] = std::move(row);
    }
    // Both tables are stored only once all parsing and splitting is done, so an exception leaves
    // neither half filled.
    fkconfigs = std::move(fk);
    ikconfigs = std::move(ik);
}

const fkconfig* DataModel::GetFkConfig(std::string_view name) {
    ReadIkTables();
    const auto found = fkconfigs->find(name);
    // The pointer leads into the map. ReadIkTables does not rebuild filled tables, so it holds
    // until other code changes fkconfigs.
    return found == fkconfigs->end() ? nullptr : &found->second;
}

const ikconfig* DataModel::GetIkConfig(std::string_view name) {
    ReadIkTables();
    const auto found = ikconfigs->find(name);
    return found == ikconfigs->end() ? nullptr : &found->second;
}

std::map<RES_TYPE, std::vector<ResObject>> DataModel::GetRes() const {
    static constexpr std::pair<std::string_view, RES_TYPE> kKinds[] = {
        {"ch", RES_TYPE::actor},       {"pro", RES_TYPE::obj},  {"pose", RES_TYPE::pose},
        {"shader", RES_TYPE::shader},  {"zip", RES_TYPE::zip},  {"anim", RES_TYPE::anim},
        {"mat", RES_TYPE::mat},        {"bg", RES_TYPE::scene}, {"scene", RES_TYPE::scene},
        {"texture", RES_TYPE::texture}};
    std::map<RES_TYPE, std::vector<ResObject>> table;
    // An unread list gives an empty result, and a kind without records has no key, so look kinds
    // up with find.
    if (!resList) return table;
    for (const ResObject& record : *resList) {
        // "ch/girl/a.kvb" yields "ch" and so an actor. Without a slash, find returns npos and the
        // whole uri is compared.
        const std::string_view folder = std::string_view(record.uri).substr(0, record.uri.find('/'));
        for (const auto& [name, kind] : kKinds) {
            if (folder == name) table[kind].push_back(record);
        }
    }
    return table;
}

}  // namespace KuvoLab
