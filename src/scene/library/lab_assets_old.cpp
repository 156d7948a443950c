// The library as the download area's resource list shows it: the way of listing that came before the asset tree.

#include "common/models/data_model.h"
#include "common/models/game_model.h"
#include "common/models/resource_downloads.h"
#include "common/tools/path_tools.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "messages/Resources.pb.h"
#include "platform/base/text.h"
#include "platform/net/http.h"
#include "scene/library/lab_assets_tools.h"

namespace Kuvo3::LabAssetsTools {

// Replaces the whole map, so records of an earlier list do not linger.
void InitAssetsMap(const std::map<std::string, KuvoLab::ResObject>& uriDict) { GetTables().assetsMap = uriDict; }

// Draws on two sources: the resource tree gives records, the name table gives folders. The path
// has to pass the name table even when records were found. For "ch/girl" the records of that
// folder are returned if it has any, else the entries directly below it.
std::optional<std::vector<LabAssetsItem>> GetAssetsOld(const std::string& path, bool isLow) {
    const std::vector<std::string> parts = Split(path, isLow ? "_" : "/");

    // The records of the folder that the path reaches, if it reaches one that holds records.
    std::optional<std::vector<LabAssetsItem>> records;
    if (const auto& tree = KuvoLab::DataModel::Instance().resDict) {
        const KuvoLab::ResFolder* folder = &*tree;
        for (const std::string& part : parts) {
            const auto next = folder->folders.find(part);
            // A folder that is missing or wholly empty ends the walk without records, which leaves
            // the answer to the name table.
            if (next == folder->folders.end() || (next->second.folders.empty() && next->second.list.empty())) break;
            folder = &next->second;
            // The first folder with records ends the walk, even if parts of the path remain.
            if (!folder->list.empty()) {
                records.emplace();
                for (const KuvoLab::ResObject& record : folder->list) {
                    records->push_back({record.display_name.empty() ? record.file_name : record.display_name,
                                        record.file_name, path, record.uri, true});
                }
                break;
            }
        }
    }

    // The resource name table names every folder by its path; the deepest one reached lists its sub-folders.
    const auto& names = GetAssetJson();
    // Rebuilt with slashes, because the table's keys use them even when `path` is split at "_".
    // For "ch_girl" the keys "ch" and "ch/girl" must both exist.
    std::string reached;
    for (const std::string& part : parts) {
        reached += (reached.empty() ? "" : "/") + part;
        if (!names.contains(reached)) {
            LogError("错误的资源路径 : {}", part);
            return std::nullopt;
        }
    }
    if (records) return records;
    std::vector<LabAssetsItem> folders;
    const std::string prefix = reached + "/";
    for (const auto& [key, name] : names) {
        // Keeps direct members only: below "ch/girl/" the key "ch/girl/a" passes, while
        // "ch/girl/a/b" has a further slash. The slash that ends the prefix keeps "ch/girls" out.
        if (!key.starts_with(prefix) || Contains(std::string_view(key).substr(prefix.size()), "/")) continue;
        const std::string member = key.substr(prefix.size());
        folders.push_back({name.empty() ? member : name, member, member, path + "/" + member, false});
    }
    if (folders.empty()) return std::nullopt;
    // The name table is unordered, so without sorting the folders would come in no dependable
    // order.
    std::ranges::sort(folders, {}, &LabAssetsItem::id);
    return folders;
}

void AddLabAssetsOld(const std::string& fullPath) {
    const auto& map = GetTables().assetsMap;
    if (map.empty()) {
        LogError("服务器资源错误或资源列表未下载完成！");
        // The request itself is dropped, not kept for later, so the caller has to ask again.
        return DownloadAssetsTree();
    }
    // The map's keys have no extension: "ch/girl/a.kvb" is looked up as "ch/girl/a". Without a dot
    // `rfind` gives `npos` and the whole path is used.
    const auto found = map.find(fullPath.substr(0, fullPath.rfind('.')));
    if (found == map.end()) return LogError("The resource list has no {}", fullPath);
    // A copy, since the callback below may run after `InitAssetsMap` has replaced the map, when a
    // reference into it would dangle.
    const KuvoLab::ResObject record = found->second;
    const Ref<KuvoLab::ResourceDownloads> downloads = KuvoLab::GameModel::FindController<KuvoLab::ResourceDownloads>();
    if (!downloads) throw Error("There is no download manager to fetch {}", fullPath);
    downloads->DownloadUri(
        fullPath,
        [record, fullPath](const HttpResponse&) {
            Log("{}", fullPath);
            // For anything but a figure the work ends here, with the file downloaded and nothing
            // added to the scene.
            if (!record.uri.starts_with("ch/")) return;
            // As the simulator adds a figure: at the centre, from the cache.
            pb::AddActor request;
            request.set_id(record.file_name);
            request.set_postype(pb::AddActor::Center);
            request.set_path(KuvoLab::PathTools::GetFileCache(record.uri));
            request.set_isautorank(PreferenceSettingCom::Values().isAutoRank);
            ProtocalTools::QueueProtocal(pb::Command::AddActor, request);
        },
        [](const HttpResponse&) { EventManager::Post(UIEvent::IMMEDIATE_COMMAND, "下载失败"); },
        LabServerTools::ShowProgress("加载中:", "下载资源完成"), true, true);
}

}  // namespace Kuvo3::LabAssetsTools
