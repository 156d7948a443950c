/*
 * Fetches the asset tree and the display names from the content server and answers lookups on
 * them. A request only sets flags; its reply handler fills the shared `Tables`, which the lookups
 * then read, so they find nothing until a tree has arrived. A good tree reply also starts the
 * download of the display names and the loading of the server configuration. Names come from two
 * tables: one downloaded and keyed by id, one shipped as a resource and keyed by path.
 */
#include "common/utils/names.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/io/json.h"
#include "scene/library/lab_assets_tools.h"

namespace Kuvo3::LabAssetsTools {
namespace {

using LabServerTools::LabServerReqN;
using LabServerTools::ReplyCallback;

constexpr const char* kBasicPackages[] = {"shader/basic/basic_shader", "texture/basic/basic_tex",
                                          "mat/basic/basic_mat"};

std::string TextOf(const Json& value) { return value.is_string() ? value.get<std::string>() : ToText(value); }

// The search starts at the second character, so a platform name at the very start of the key does
// not count. The results are separate bits, so that they can be combined.
int PlatformBit(std::string_view folderKey) {
    if (folderKey.find("ios", 1) != std::string_view::npos) return 1;
    return folderKey.find("android", 1) != std::string_view::npos ? 2 : 0;
}

void OnAssetsTree(const std::string& reply) {
    // A reply that is no tree ends the waits for one as a refusal would.
    GetTables().assetsTreeAsked = false;
    // Set before anything can throw: a reply that fails to parse leaves the request marked as
    // failed, not as pending.
    GetTables().assetsTreeFailed = true;
    const Json json = ParseJson(reply, "the asset tree");
    if (!json.contains("data") || !json["data"].is_object()) throw Error("The asset tree came without its folders");

    Tables& tables = GetTables();
    // Reached only when the reply has its folders, so a bad reply leaves an earlier tree in place.
    auto& tree = tables.assetsTree.emplace();
    tables.assetsTreeConut.clear();
    for (const auto& [key, names] : json["data"].items()) {
        if (!names.is_array()) continue;
        std::vector<std::string>& folder = tree[key];
        // The bits gather per file name, whatever its folder: a name listed under both an ios and
        // an android key ends with 1 | 2 = 3.
        for (const Json& name : names) tables.assetsTreeConut[folder.emplace_back(TextOf(name))] |= PlatformBit(key);
    }

    // The tree is complete here, so a throw from the steps below no longer marks it as failed.
    tables.assetsTreeFailed = false;
    for (const char* package : kBasicPackages) AddLabAssets(package);
    DownloadAssetsTrans();
    LoadServerConfig();
}

struct ShippedNames {
    ShippedNames() {
        Guarded([this] {
            // A resource that cannot be read counts as an empty object, which leaves the map
            // empty.
            const Json json = ParseJson(Resources::Read("AssetsTreeTrans").value_or("{}"), "AssetsTreeTrans");
            if (!json.is_object()) return;
            for (const auto& [path, name] : json.items()) {
                if (name.is_string()) byPath[path] = name.get<std::string>();
            }
        });
    }

    std::unordered_map<std::string, std::string> byPath;
};

}  // namespace

Tables& GetTables() { return EngineLocal<Tables>(); }

// ---- The tree

void DownloadAssetsTree() {
    GetTables().assetsTreeFailed = false;
    GetTables().assetsTreeAsked = true;
    LabServerReqN("assets/get-assets-tree", {{"platform", "android"}}, OnAssetsTree, false, [] {
        GetTables().assetsTreeFailed = true;
        GetTables().assetsTreeAsked = false;
    });
}

std::optional<std::vector<LabAssetsItem>> GetAssets(const std::string& path) {
    const auto& tree = GetTables().assetsTree;
    if (!tree) {
        LogError("资源列表获取失败！！！");
        return std::nullopt;
    }
    // Keys end in a slash, so `path` must come without one: "ch" looks up the prefix followed by
    // "ch/".
    const auto folder = tree->find(fmt::format("{}{}/", kPlatformPrefix, path));
    if (folder == tree->end()) return std::nullopt;

    std::vector<LabAssetsItem> items;
    for (const std::string& name : folder->second) {
        // Without a dot, `find` gives `npos` and the whole name stays, which marks a folder.
        // "cat.kvb" gives the id "cat" and is a file; "hair" stays "hair" and is a folder.
        const std::string id = name.substr(0, name.find('.'));
        const bool isFile = id != name;
        // Folders pass this filter, so that subfolders can still be opened.
        if (isFile && KuvoUtils::IsKvmPath(path) && !name.ends_with(".kvm")) continue;
        const std::string fullPath = path + "/" + id;
        items.push_back({GetAssetsTrans(fullPath).value_or(id), id, path, fullPath, isFile});
    }
    return items;
}

// Searches the folders whose key contains the prefix and type, subfolders included. The result has
// neither prefix nor extension, such as "ch/girl/cat" for "cat" of type "ch". With several matches
// the last one visited wins; without a tree or a match the result is empty.
std::string GetRelativePathById(const std::string& id, const std::string& typeStr, bool isLogNull) {
    const std::string fileName = id + (KuvoUtils::IsKvmAsset(typeStr) ? ".kvm" : ".kvb");
    const std::string prefix = std::string(kPlatformPrefix) + typeStr;

    std::string found;
    if (const auto& tree = GetTables().assetsTree) {
        for (const auto& [key, names] : *tree) {
            if (Contains(key, prefix) && std::ranges::count(names, fileName) > 0) found = key + id;
        }
    }
    if (found.empty() && isLogNull) Log("无匹配的资源。ID:{}", id);
    return ReplaceAll(found, kPlatformPrefix, "");
}

void Test() {
    for (const char* folder : {"ch", "pro", "bg", "pose", "quad"}) {
        // `value_or` returns the vector by value, so the loop keeps it alive while it runs.
        for (const LabAssetsItem& item : GetAssets(folder).value_or(std::vector<LabAssetsItem>())) {
            Log("{} : {}", item.fullPath, item.displayName);
        }
    }
}

// ---- Display names

void DownloadAssetsTrans() {
    LabServerReqN("assets/assets-trans-r", {{"data", ""}}, [](const std::string& reply) {
        const Json names = ParseJson(reply, "the display names");
        // Checked before the old names are cleared, so a reply of the wrong shape does not cost
        // the names already held.
        if (!names.is_object()) throw Error("The display names did not come as an object");
        GetTables().assetsNameDic.clear();
        for (const auto& [id, name] : names.items()) GetTables().assetsNameDic[id] = TextOf(name);
    });
}

// `data` is the JSON text of the whole table: the engine's own server replaces its document with
// it, so names left out are lost there. The names held here change only with the next
// `DownloadAssetsTrans`.
void UploadAssetsTrans(const std::string& data) {
    LabServerReqN("assets/assets-trans-w", {{"data", data}},
                  [](const std::string& reply) { Log("UploadAssetsTrans:{}", reply); });
}

// Looks in the downloaded names only; `GetAssetsTrans` covers the shipped ones.
std::string GetNameById(const std::string& id) {
    const auto& names = GetTables().assetsNameDic;
    return names.contains(id) ? names.at(id) : std::string();
}

const std::unordered_map<std::string, std::string>& GetAssetJson() { return EngineLocal<ShippedNames>().byPath; }

std::optional<std::string> GetAssetsTrans(const std::string& path) {
    if (!GetAssetJson().contains(path)) return std::nullopt;
    return GetAssetJson().at(path);
}

// ---- The types of staging template

void GetPreposingType(ReplyCallback cb) { LabServerReqN("test-api/get-preposingType-config", {}, std::move(cb)); }

// On the engine's own server an existing `id` under `type` gets the new name, and the reply
// carries the whole edited table.
void SetPreposingType(const std::string& type, const std::string& id, const std::string& name, ReplyCallback cb) {
    LabServerReqN("test-api/set-preposingType-config", {{"id", type}, {"val", id}, {"name", name}}, std::move(cb));
}

// Shares the endpoint with `SetPreposingType`; a "del" field that is not empty makes it a removal.
// `id` must therefore not be empty, or the engine's own server would store an entry instead.
void DelPreposingType(const std::string& type, const std::string& id, ReplyCallback cb) {
    LabServerReqN("test-api/set-preposingType-config", {{"id", type}, {"val", id}, {"del", id}}, std::move(cb));
}

}  // namespace Kuvo3::LabAssetsTools
