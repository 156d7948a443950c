// The packages that a document stands on, made ready before it is rebuilt: a node whose package is not loaded makes
// nothing, so a scene saved in an earlier run would come back without its figures and props.

#include <chrono>
#include <set>

#include "core/events/event_manager.h"
#include "platform/base/text.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"

namespace Kuvo3 {
namespace {

using WallClock = std::chrono::steady_clock;

// The library answers over the network, in real time, so the waits are timed by the wall clock: a clock that a script
// steps would run out before any answer could come.
constexpr auto kTreeWait = std::chrono::seconds(10);
constexpr auto kFetchWait = std::chrono::seconds(60);

/// A package that a node names, with the library folder of its kind.
struct Need {
    std::string id;
    std::string_view kind;
    bool operator==(const Need&) const = default;
};

constexpr std::pair<pb::NodeType, std::string_view> kPackageKinds[] = {
    {pb::Actor, "ch"},
    {pb::Prop, "pro"},
    {pb::Scene, "bg"},
};

/// Imported objects are named by their file ("@" and the path), and a scene item kept without its instance has no
/// package at all.
bool NamesAPackage(const pb::ArchiveNode& node) {
    if (node.id().empty() || node.id().starts_with('@')) return false;
    if (node.type() != pb::Scene) return true;
    const auto model = ExtensionOf<pb::SceneExt>(node);
    return !model || model->has_scenenode();
}

void CollectNeeds(const pb::ArchiveNode& node, std::vector<Need>& needs) {
    const auto* kind = std::ranges::find(kPackageKinds, node.type(), &std::pair<pb::NodeType, std::string_view>::first);
    if (kind != std::end(kPackageKinds) && NamesAPackage(node)) {
        const Need need{node.id(), kind->second};
        if (std::ranges::find(needs, need) == needs.end()) needs.push_back(need);
    }
    for (const pb::ArchiveNode& child : node.nodes()) CollectNeeds(child, needs);
}

/// Those packages of the document that are not loaded yet.
std::vector<Need> NeedsOf(const pb::KuvoScene& scene) {
    std::vector<Need> needs;
    for (const pb::ArchiveNode& node : scene.nodes()) CollectNeeds(node, needs);
    const AssetsCom& assets = *World::Com<AssetsCom>();
    std::erase_if(needs, [&](const Need& need) { return assets.GetAsset(need.id) != nullptr; });
    return needs;
}

/// What the fetches have brought so far; the answers may come after the wait has ended.
struct Fetches {
    std::set<std::string> waiting;
    std::vector<std::string> missing;

    void Miss(const std::string& what) {
        if (std::ranges::find(missing, what) == missing.end()) missing.push_back(what);
    }
};

void TellMissing(const std::string& archiveId, const std::vector<std::string>& missing) {
    if (missing.empty()) return;
    const std::string names = Join(missing, "、");
    LogWarning("The scene {} loads without the packages that cannot be had: {}", archiveId, names);
    EventManager::Tips("资源无法获取，场景中缺少：" + names);
}

void Fetch(const Need& need, const std::shared_ptr<Fetches>& fetches) {
    const std::string fullPath = LabAssetsTools::GetRelativePathById(need.id, std::string(need.kind), false);
    if (fullPath.empty()) return fetches->Miss(need.id);
    fetches->waiting.insert(need.id);
    const auto done = [fetches, id = need.id] { fetches->waiting.erase(id); };
    const auto failed = [fetches, id = need.id] {
        fetches->Miss(id);
        fetches->waiting.erase(id);
    };
    const bool isFigure = need.kind == "ch";
    LabAssetsTools::AddLabAssets(
        fullPath,
        [=](const std::string&, const std::string& file, const std::string&) {
            if (!World::Com<AssetsCom>()->LoadAsset(need.id, file)) return failed();
            if (!isFigure) return done();
            LabAssetsTools::CheckActorExtLoad(need.id, done,
                                              [fetches](const std::string& package) { fetches->Miss(package); });
        },
        failed);
}

Routine FetchThen(std::string archiveId, std::vector<Need> needs, std::function<void()> then) {
    // Without the library's tree no package can be found in it.
    const LabAssetsTools::Tables& tables = LabAssetsTools::GetTables();
    if (!tables.assetsTree && !tables.assetsTreeAsked) LabAssetsTools::DownloadAssetsTree();
    const auto treeDeadline = WallClock::now() + kTreeWait;
    co_await Until([&tables, &treeDeadline] {
        return tables.assetsTree.has_value() || tables.assetsTreeFailed || WallClock::now() > treeDeadline;
    });
    if (!tables.assetsTree)
        LogWarning("The library's tree has not come; the scene {} finds no package in it", archiveId);

    const auto fetches = std::make_shared<Fetches>();
    for (const Need& need : needs) Fetch(need, fetches);
    const auto fetchDeadline = WallClock::now() + kFetchWait;
    co_await Until([&fetches, &fetchDeadline] { return fetches->waiting.empty() || WallClock::now() > fetchDeadline; });
    for (const std::string& id : fetches->waiting) fetches->Miss(id);

    TellMissing(archiveId, fetches->missing);
    then();
}

}  // namespace

void ArchiveCom::ReadyPackages(const pb::KuvoScene& scene, std::function<void()> then) {
    packageWait_.Stop();
    std::vector<Need> needs = NeedsOf(scene);
    if (needs.empty()) return then();
    for (const Need& need : needs) Log("The scene {} waits for the package {}", scene.archiveuuid(), need.id);
    packageWait_ = StartRoutine(FetchThen(scene.archiveuuid(), std::move(needs), std::move(then)));
}

}  // namespace Kuvo3
