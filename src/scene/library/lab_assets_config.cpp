/*
 * Builds the tables that tell which poses, hand poses, animations and faces were made for which
 * model, and answers from them whether an item suits the selection. Records arrive by two ways:
 * `LoadServerConfig` takes them from a single reply, while `LoadPose`, `LoadAnim` and `LoadFace`
 * fetch packages and read the "config.json" in each. Both ways end in `FileItem`, which chooses
 * the parser and the table by kind. The queries only read the tables, so they answer false until
 * records have arrived.
 */
#include "actor/asset/package_config.h"
#include "core/world/ring.h"
#include "platform/base/text.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3::LabAssetsTools {
namespace {

using LabServerTools::LabServerReqN;
using Text = const std::string&;

// An item bound to "a" and "b" is added to both lists, and a model's list is created with its
// first item. Repeats are kept, which does no harm to a query that asks for a count above 0.
void File(ItemsByModel& table, Text item, const std::optional<std::vector<std::string>>& models) {
    if (!models) return;
    for (const std::string& model : *models) table[model].push_back(item);
}

/// `records` is the JSON list of an item's "config.json", of which the first entry speaks for all.
void FileItem(std::string_view kind, Text id, std::string_view records) {
    // A kind other than these three, or an empty list of records, files nothing.
    if (kind == "face") {
        const auto faces = ParseRecord<std::vector<FaceConfigInfo>>(records, id);
        if (!faces.empty()) ReadFaceToDic(id, faces.front());
    } else if (kind == "pose" || kind == "anim") {
        const auto poses = ParseRecord<std::vector<PoseConfigInfo2>>(records, id);
        if (poses.empty()) return;
        // The kind "pose" covers hands too, and the id tells them apart: one that contains "pose"
        // is a body pose, any other a hand pose.
        kind == "anim" ? ReadAnimToDic(id, poses.front()) : ReadPoseToDic(Contains(id, "pose"), id, poses.front());
    }
}

void OnServerConfig(Text reply) {
    Log("LoadServerConfig  {}", reply);
    const Json json = ParseJson(reply, "the item configuration");
    // Has to precede the lookup below, because `json` is const and cannot gain a missing key.
    if (!json.contains("data")) return;
    for (const auto& [kind, items] : json["data"].items()) {
        if (!items.is_object()) continue;
        for (const auto& [id, records] : items.items()) {
            // The records may come as JSON or as a string that holds JSON; both reach the parser
            // as text.
            FileItem(kind, id, records.is_string() ? records.get<std::string>() : ToText(records));
        }
    }
}

/// Fetches every package of a kind, has `add` load it, and files it by its own records.
void LoadKind(Text kind, Text typeStr, void (AssetsCom::*add)(Text id, Text path)) {
    // Runs when a package has arrived, after `LoadKind` has returned, hence `kind` is copied and
    // the component looked up anew. Passed as `replaceCb`, it keeps the package from being added
    // to the scene.
    const auto filed = [kind, add](Text, Text path, Text id) {
        AssetsCom& assets = *World::Com<AssetsCom>();
        (assets.*add)(id, path);
        const Shared<KuvoAsset> asset = assets.GetAsset(id);
        if (const auto records = asset ? asset->bundle->Read("config.json") : std::nullopt)
            FileItem(kind, id, *records);
    };

    const auto& tree = GetTables().assetsTree;
    if (!tree) return;
    for (const auto& [key, names] : *tree) {
        // For "pose" this keeps the folders whose key contains "kuvolab/android/pose/". Entries
        // without ".kvb", such as sub-folders, are passed over below.
        if (!Contains(key, fmt::format("{}{}/", kPlatformPrefix, kind))) continue;
        for (const std::string& name : names) {
            if (Contains(name, ".kvb")) AddLabAssets(GetRelativePathById(ReplaceAll(name, ".kvb", ""), typeStr), filed);
        }
    }
}

bool IsForSelected(pb::NodeType type, const ItemsByModel& table, Text item) {
    bool found = false;
    Ring::Get().Execute<ArchiveBase, SelectedTarget>([&](const ArchiveBase& object, const SelectedTarget&) {
        if (object.nodeType != type || !table.contains(object.id)) return;
        // One match among the selected objects is enough; after it the remaining lists are not
        // searched.
        found = found || std::ranges::count(table.at(object.id), item) > 0;
    });
    return found;
}

}  // namespace

void LoadServerConfig() { GetPoseConfig(OnServerConfig); }

void GetPoseConfig(LabServerTools::ReplyCallback cb) {
    LabServerReqN("test-api/get-pose-config", {{"platform", "android"}}, std::move(cb));
}

void SetPoseConfig(Text json) {
    LabServerReqN("test-api/set-pose-config", {{"platform", "android"}, {"data", json}},
                  [](Text reply) { Log("$$$$ : res : {}", reply); });
}

void ReadPoseToDic(bool isPose, Text id, const PoseConfigInfo2& pInfo) {
    File(isPose ? GetTables().actorPoseDic : GetTables().actorHandDic, isPose ? id : ToLower(id), pInfo.bingding);
}
void ReadAnimToDic(Text id, const PoseConfigInfo2& pInfo) { File(GetTables().actorAnimDic, id, pInfo.bingding); }
void ReadFaceToDic(Text id, const FaceConfigInfo& pInfo) { File(GetTables().actorFaceDic, id, pInfo.bingding); }

void LoadPose() { LoadKind("pose", "", &AssetsCom::AddPose); }
void LoadAnim() { LoadKind("anim", "", &AssetsCom::AddAnim); }
void LoadFace() {
    Log("LoadFace");
    LoadKind("face", "face", &AssetsCom::AddFace);
}

bool IsCurSelectPose(Text id) { return IsForSelected(pb::Actor, GetTables().actorPoseDic, id); }
// The id is compared as given, so it has to be in lower case like the table's entries.
bool IsCurSelectHand(Text id) { return IsForSelected(pb::Actor, GetTables().actorHandDic, id); }
bool IsCurSelectFace(Text id) { return IsForSelected(pb::Actor, GetTables().actorFaceDic, id); }
bool IsCurSelectAnim(Text id) {
    const ItemsByModel& animations = GetTables().actorAnimDic;
    return IsForSelected(pb::Actor, animations, id) || IsForSelected(pb::Prop, animations, id);
}

}  // namespace Kuvo3::LabAssetsTools
