// The packages that a document stands on, made ready before it is rebuilt: a node whose package is not loaded makes
// nothing, so a scene saved in an earlier run would come back without its figures and props.

#include <chrono>
#include <filesystem>
#include <set>

#include "actor/cloth/cloth_changing_com.h"
#include "actor/face/face_changing_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "platform/base/text.h"
#include "scene/archive/archive_com.h"
#include "scene/archive/archive_nodes.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/prefabs/archive_prefab.h"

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

/// A figure of the document. Its drives, clothes and faces are checked even when its model was loaded earlier, and a
/// customised one must find the clothes and face textures that it wears.
struct Figure {
    std::string id;
    std::vector<std::string> clothes, faces;
};

/// What a document stands on.
struct Needs {
    std::vector<Need> packages;
    std::vector<Figure> figures;
    std::set<std::string> templates;  // The template files read, each once: a template may hold itself.
};

template <class Entries>
void AddValues(const Entries& entries, std::vector<std::string>& into) {
    for (const auto& entry : entries) {
        if (!entry.value().empty() && entry.value() != kNothingWorn && std::ranges::count(into, entry.value()) == 0)
            into.push_back(entry.value());
    }
}

void AddFigure(const pb::ArchiveNode& node, std::vector<Figure>& figures) {
    auto figure = std::ranges::find(figures, node.id(), &Figure::id);
    if (figure == figures.end()) figure = figures.insert(figures.end(), Figure{node.id(), {}, {}});
    const auto ext = ExtensionOf<pb::ActorExt>(node);
    if (!ext || !ext->has_diydatas()) return;
    AddValues(ext->diydatas().cloths(), figure->clothes);
    AddValues(ext->diydatas().facials(), figure->faces);
}

void CollectNeeds(const pb::ArchiveNode& node, Needs& needs);

/// The objects of a placed template are built from its file, so the packages that they name are in that file.
void CollectTemplateNeeds(const pb::ArchiveNode& node, Needs& needs) {
    const auto instance = ExtensionOf<pb::PrefabExt>(node);
    if (!instance || instance->localpath().empty()) return;
    const std::string file = ArchivePrefab::FindTemplateFile(instance->localpath());
    if (!needs.templates.insert(file).second) return;
    // A file that is gone or cannot be read builds an empty instance, which says why.
    std::error_code unreachable;
    if (!std::filesystem::is_regular_file(file, unreachable)) return;
    if (const auto item = ProtocalTools::ReadMsgFromFile<pb::DIYNode>(file)) CollectNeeds(item->node(), needs);
}

void CollectNeeds(const pb::ArchiveNode& node, Needs& needs) {
    const auto* kind = std::ranges::find(kPackageKinds, node.type(), &std::pair<pb::NodeType, std::string_view>::first);
    if (kind != std::end(kPackageKinds) && NamesAPackage(node)) {
        const Need need{node.id(), kind->second};
        if (std::ranges::find(needs.packages, need) == needs.packages.end()) needs.packages.push_back(need);
        if (node.type() == pb::Actor) AddFigure(node, needs.figures);
    }
    if (node.type() == pb::Prefab) CollectTemplateNeeds(node, needs);
    for (const pb::ArchiveNode& child : node.nodes()) CollectNeeds(child, needs);
}

/// What the document stands on, less the packages that are loaded already.
Needs NeedsOf(const pb::KuvoScene& scene) {
    Needs needs;
    for (const pb::ArchiveNode& node : scene.nodes()) CollectNeeds(node, needs);
    const AssetsCom& assets = *World::Com<AssetsCom>();
    std::erase_if(needs.packages, [&](const Need& need) { return assets.GetAsset(need.id) != nullptr; });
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

/// Makes a figure's drives, clothes and faces ready; those that the library lists and that cannot be had are missed,
/// by their package id.
void CheckExtensions(const std::string& figure, const std::shared_ptr<Fetches>& fetches) {
    const std::string key = "extensions of " + figure;
    fetches->waiting.insert(key);
    LabAssetsTools::CheckActorExtLoad(
        figure, [fetches, key] { fetches->waiting.erase(key); },
        [fetches](const std::string& fullPath) { fetches->Miss(fullPath.substr(fullPath.rfind('/') + 1)); });
}

/// Misses each worn item that `held`, the records of its package, lacks; all of them by the package when that is
/// absent.
template <class Info>
void CheckWornFrom(const std::string& package, const std::vector<Info>& held, const std::vector<std::string>& worn,
                   Fetches& fetches) {
    for (const std::string& item : worn) {
        if (held.empty()) {
            fetches.Miss(package);
        } else if (std::ranges::find(held, item, &Info::id) == held.end()) {
            fetches.Miss(item);
        }
    }
}

/// A customised figure wears what its packages hold.
void CheckWorn(const std::vector<Figure>& figures, Fetches& fetches) {
    for (const Figure& figure : figures) {
        if (!figure.clothes.empty()) {
            const std::string package = "cloth_" + figure.id;
            CheckWornFrom(package, World::Com<ClothChangingCom>()->GetClothInfosByID(package), figure.clothes, fetches);
        }
        if (!figure.faces.empty()) {
            const std::string package = "facial_" + figure.id;
            CheckWornFrom(package, World::Com<FaceChangingCom>()->GetFaceInfosByID(package), figure.faces, fetches);
        }
    }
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
            if (isFigure) CheckExtensions(need.id, fetches);
            done();
        },
        failed);
}

/// Names what the document will lack, and goes on with it.
void Finish(const std::string& archiveId, const Needs& needs, Fetches& fetches, const std::function<void()>& then) {
    for (const std::string& still : fetches.waiting) fetches.Miss(still.substr(still.rfind(' ') + 1));
    CheckWorn(needs.figures, fetches);
    TellMissing(archiveId, fetches.missing);
    then();
}

Routine FetchThen(std::string archiveId, Needs needs, std::shared_ptr<Fetches> fetches, std::function<void()> then) {
    if (!needs.packages.empty()) {
        // Without the library's tree no package can be found in it.
        const LabAssetsTools::Tables& tables = LabAssetsTools::GetTables();
        if (!tables.assetsTree && !tables.assetsTreeAsked) LabAssetsTools::DownloadAssetsTree();
        const auto treeDeadline = WallClock::now() + kTreeWait;
        co_await Until([&tables, &treeDeadline] {
            return tables.assetsTree.has_value() || tables.assetsTreeFailed || WallClock::now() > treeDeadline;
        });
        if (!tables.assetsTree)
            LogWarning("The library's tree has not come; the scene {} finds no package in it", archiveId);
        for (const Need& need : needs.packages) Fetch(need, fetches);
    }
    const auto fetchDeadline = WallClock::now() + kFetchWait;
    co_await Until([&fetches, &fetchDeadline] { return fetches->waiting.empty() || WallClock::now() > fetchDeadline; });
    Finish(archiveId, needs, *fetches, then);
}

}  // namespace

void ArchiveCom::ReadyPackages(const pb::KuvoScene& scene, std::function<void()> then,
                               std::function<void()> superseded) {
    EndPackageWait();
    Needs needs = NeedsOf(scene);
    for (const Need& need : needs.packages) Log("The scene {} waits for the package {}", scene.archiveuuid(), need.id);
    // The figures whose models are loaded already have their drives, clothes and faces checked at once: those are
    // mostly loaded too, and then the document is built within this call.
    const auto fetches = std::make_shared<Fetches>();
    for (const Figure& figure : needs.figures) {
        const bool isLoaded = std::ranges::find(needs.packages, figure.id, &Need::id) == needs.packages.end();
        if (isLoaded) CheckExtensions(figure.id, fetches);
    }
    if (needs.packages.empty() && fetches->waiting.empty()) return Finish(scene.archiveuuid(), needs, *fetches, then);
    superseded_ = std::move(superseded);
    packageWait_ = StartRoutine(FetchThen(scene.archiveuuid(), std::move(needs), fetches, std::move(then)));
}

void ArchiveCom::EndPackageWait() {
    if (!packageWait_.IsRunning()) return;
    packageWait_.Stop();
    if (const auto superseded = std::exchange(superseded_, {})) superseded();
}

}  // namespace Kuvo3
