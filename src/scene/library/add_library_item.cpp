#include "scene/library/add_library_item.h"

#include <optional>

#include "actor/asset/kuvo_asset.h"
#include "actor/cloth/cloth_changing_com.h"
#include "actor/face/face_changing_com.h"
#include "animation/staging/preposing_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/message_conversions.h"
#include "core/bus/protocal_tools.h"
#include "core/preferences/preference_setting_com.h"
#include "core/scenes/scene_com.h"
#include "core/world/world.h"
#include "platform/assets/package.h"
#include "platform/base/text.h"
#include "platform/io/json.h"
#include "platform/runtime/when_called.h"
#include "posing/drives/actor_driver_com.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/lights/light_com.h"

namespace Kuvo3::LabAssetsTools {
namespace {

using ProtocalTools::QueueProtocal;
using Text = const std::string&;

/// Runs `done` once all are in the cache, at once when there are none, and never when one fails.
void FetchAll(const std::vector<std::string>& fullPaths, std::function<void()> done) {
    if (fullPaths.empty()) return done();
    const auto pending = std::make_shared<size_t>(fullPaths.size());
    for (const std::string& fullPath : fullPaths) {
        AddLabAssets(fullPath, [pending, done](Text, Text, Text) {
            if (--*pending == 0) done();
        });
    }
}

void FetchAllById(std::vector<std::string> ids, std::function<void()> done) {
    for (std::string& id : ids) id = GetRelativePathById(id);
    FetchAll(ids, std::move(done));
}

std::vector<std::string> BaseIdsOf(const pb::DIYPreposing& preset) {
    std::vector<std::string> ids;
    for (const auto& entry : preset.baseids()) ids.push_back(entry.value());
    return ids;
}

/// A package of a figure's: its id, its kind in the library's tree, and how its service reads it.
struct Extension {
    std::string packageId;
    std::string_view type;
    /// Has the service read the package, from a file unless that is empty, and says whether it has entries.
    bool (*readEntries)(Text id, Text path);
};

/// The cached file of the package at `fullPath`, fetched as `AddLabAssets` does; nothing when it cannot be had. The
/// routine goes on within the call that hands the package over, as a callback would.
Routine FetchPackage(std::string fullPath, std::shared_ptr<std::optional<std::string>> file) {
    // Named, not a temporary of the co_await expression, which GCC 12 may destroy twice.
    WhenCalled fetched{[&fullPath, &file](std::function<void()> resume) {
        AddLabAssets(
            fullPath,
            [file, resume](Text, Text path, Text) {
                *file = path;
                resume();
            },
            resume);
    }};
    co_await fetched;
}

/// Makes each package ready in turn, those that its service has read already at once, and then runs `action`. Without
/// `missing`, a package that cannot be had stops there; with it, that package is named and the next one follows.
Routine ReadyExtensions(std::vector<Extension> extensions, std::function<void()> action, MissingCallback missing) {
    for (const Extension& extension : extensions) {
        const std::string fullPath = GetRelativePathById(extension.packageId, std::string(extension.type), false);
        if (fullPath.empty()) {
            // Most figures have no package of every kind; the figure goes on without one that the library does not
            // list.
            if (missing) Log("The library lists no package {}", extension.packageId);
            continue;
        }
        if (extension.readEntries(extension.packageId, {})) continue;
        const auto file = std::make_shared<std::optional<std::string>>();
        co_await FetchPackage(fullPath, file);
        if (*file) {
            extension.readEntries(extension.packageId, **file);
        } else if (missing) {
            missing(fullPath);
        } else {
            co_return;
        }
    }
    action();
}

void Ready(std::vector<Extension> extensions, std::function<void()> action, MissingCallback missing) {
    // The world outlasts the scenes, so a fetch that a scene load overtakes still ends as it would have.
    World::Get().StartRoutine(ReadyExtensions(std::move(extensions), std::move(action), std::move(missing)));
}

Extension Drives(Text id) {
    return {"drive_" + id, "drive", [](Text package, Text path) {
                return !World::Com<ActorDriverCom>()->GetAllDriveById(package, path, false).empty();
            }};
}

Extension Clothes(Text id) {
    return {"cloth_" + id, "cloth", [](Text package, Text path) {
                return !World::Com<ClothChangingCom>()->GetClothInfosByID(package, path).empty();
            }};
}

Extension Faces(Text id) {
    return {"facial_" + id, "facialTex", [](Text package, Text path) {
                return !World::Com<FaceChangingCom>()->GetFaceInfosByID(package, path).empty();
            }};
}

// ---- One function for each kind

template <class Request>
Request RequestFor(Text path, Text id) {
    Request request;
    request.set_id(id);
    request.set_path(path);
    return request;
}

bool IsAutoRank() { return PreferenceSettingCom::Values().isAutoRank; }

/// Queues the figure once its drives, clothes and faces are ready, placed where a touch meets the scene when one is
/// given: both roads make a figure ready in the same way.
void AddActorAt(Text path, Text id, std::optional<pb::ScreenMessage> placement) {
    CheckActorExtLoad(id, [path, id, placement] {
        auto request = RequestFor<pb::AddActor>(path, id);
        request.set_postype(pb::AddActor::Center);
        request.set_isautorank(IsAutoRank());
        if (placement) *request.mutable_screenmessage() = *placement;
        QueueProtocal(pb::Command::AddActor, request);
    });
}

void AddPropAt(Text path, Text id, std::optional<pb::ScreenMessage> placement) {
    auto request = RequestFor<pb::AddProp>(path, id);
    request.set_isautorank(IsAutoRank());
    if (placement) *request.mutable_screenmessage() = *placement;
    QueueProtocal(pb::Command::AddProp, request);
}

void AddActor(Text path, Text id) { AddActorAt(path, id, std::nullopt); }
void AddProp(Text path, Text id) { AddPropAt(path, id, std::nullopt); }

void AddSceneModel(Text path, Text id) {
    // Judged below the cache's own folder, since the data folder may be called anything.
    const bool isSelfMade = Contains(path.substr(path.rfind("/kuvolab_file_cache/")), "/self/");
    if (!isSelfMade) QueueProtocal(pb::Command::AddScene, RequestFor<pb::AddScene>(path, id));
}

void AddQuad(Text path, Text id) {
    auto request = RequestFor<pb::ModifyQuad>(path, id);
    request.set_isnew(true);
    request.set_is3d(true);
    request.mutable_tex();
    QueueProtocal(pb::Command::ModifyQuad, request);
}

void AddPose(Text path, Text id) {
    Log("path : {} id : {}", path, id);
    World::Com<AssetsCom>()->AddPose(id, path);
}

void LoadMaterials(Text path, Text id) { World::Com<AssetsCom>()->LoadAsset(id, path); }

void AddPreposing(Text path, Text id) {
    const Shared<pb::DIYPreposing> preset = World::Com<PreposingCom>()->GetPre(id, path);
    if (preset) FetchAllById(BaseIdsOf(*preset), [path, id] { SendLoadPreposing(path, id); });
}

void AddScenePreset(Text path, Text id) {
    const Shared<pb::DIYPreposing> preset = World::Com<SceneCom>()->GetPre(id, path);
    if (!preset) return;
    std::vector<std::string> ids = BaseIdsOf(*preset);
    if (ids.empty()) {
        for (const pb::DIYFrame& frame : preset->frames()) {
            for (const pb::ArchiveNode& node : frame.nodes()) KuvoUtils::FindIds(ids, node);
        }
    }
    FetchAllById(std::move(ids), [path, id] { SendLoadScene(path, id); });
}

pb::SceneOperation PresetOperation(pb::SceneOperation::OperType type, Text path, Text id) {
    pb::SceneOperation request;
    request.set_opertype(type);
    request.set_sid(id);
    request.set_spath(path);
    return request;
}

void AddGlobalColor(Text path, Text id) {
    World::Com<LightCom>()->GetPre(id, path);
    QueueProtocal(pb::Command::SceneOperation, PresetOperation(pb::SceneOperation::LoadGlobalColor, path, id));
}

void AddFace(Text path, Text id) {
    auto request = RequestFor<pb::PlayPose>(path, id);
    request.set_type(pb::PlayPose::PoseFace);
    QueueProtocal(pb::Command::PlayPose, request);
}

struct Adder {
    std::string_view kind;
    void (*add)(Text path, Text id);
    /// Unless empty, the item is added a moment later, and once however often it was asked for meanwhile.
    std::string_view timerKey = {};
};

constexpr Adder kAdders[] = {
    {"ch", AddActor},
    {"pro", AddProp},
    {"bg", AddSceneModel},
    {"quad", AddQuad},
    {"pose", AddPose},
    {"shader", LoadMaterials},
    {"texture", LoadMaterials},
    {"mat", LoadMaterials},
    {"preposing", AddPreposing, "GetAssetsFromCache1"},
    {"scene", AddScenePreset, "GetAssetsFromCache2"},
    {"globalcolor", AddGlobalColor, "GetAssetsFromCache3"},
    {"face", AddFace, "GetAssetsFromCache3"},
};

}  // namespace

void AddLibraryItem(Text kind, Text path, Text id) {
    const Adder* const adder = std::ranges::find(kAdders, kind, &Adder::kind);
    if (adder == std::end(kAdders)) return;
    if (adder->timerKey.empty()) return adder->add(path, id);
    GlobalTimeCom::RunOnce(std::string(adder->timerKey) + path, 50, [=] { adder->add(path, id); });
}

void AddLibraryItemAt(Text fullPath, Vec2 screen) {
    AddLabAssets(fullPath, [screen](Text kind, Text file, Text id) {
        pb::ScreenMessage placement;
        // Touches already count their pixels from the bottom left, as the placement wants them.
        placement.set_screenpositionx(screen.x);
        placement.set_screenpositiony(screen.y);
        placement.set_isonground(PreferenceSettingCom::Values().isAlignGround);
        if (kind == "ch") {
            AddActorAt(file, id, placement);
        } else if (kind == "pro") {
            AddPropAt(file, id, placement);
        }
    });
}

void SendLoadPreposing(Text path, Text id) {
    pb::PreposingOperation request;
    request.set_opertype(pb::PreposingOperation::Load);
    request.set_pid(id);
    request.set_path(path);
    QueueProtocal(pb::Command::PreposingOperation, request);
}

void SendLoadScene(Text path, Text id) {
    pb::SceneOperation request = PresetOperation(pb::SceneOperation::LoadScene, path, id);
    request.set_assetmark("Test123");
    QueueProtocal(pb::Command::SceneOperation, request);
}

// ---- An actor's further packages

void CheckActorExtLoad(Text id, std::function<void()> action, MissingCallback missing) {
    Ready({Drives("default"), Drives(id), Clothes(id), Faces(id)}, std::move(action), std::move(missing));
}

void CheckDriveLoad(Text id, std::function<void()> action, MissingCallback missing) {
    Ready({Drives(id)}, std::move(action), std::move(missing));
}

void CheckClothLoad(Text id, std::function<void()> action, MissingCallback missing) {
    Ready({Clothes(id)}, std::move(action), std::move(missing));
}

void CheckFacialLoad(Text id, std::function<void()> action, MissingCallback missing) {
    Ready({Faces(id)}, std::move(action), std::move(missing));
}

// ---- Whole scenes

void DownLoadAllAssetFromKuvoScene(const pb::KuvoScene& scene, std::function<void(bool)> cb) {
    std::vector<std::string> fullPaths;
    for (const std::string& id : scene.ids()) {
        if (id.empty() || id == "1" || Contains(ToLower(id), "quad")) continue;
        const std::string fullPath = GetRelativePathById(id);
        if (fullPath.empty() || std::ranges::count(fullPaths, fullPath) > 0) continue;
        Log("{}", fullPath);
        fullPaths.push_back(fullPath);
    }
    FetchAll(fullPaths, [cb = std::move(cb)] { cb(true); });
}

void LoadSceneTest(Text id) {
    const auto read = [id](Text item) {
        const Shared<KuvoAsset> asset = World::Com<AssetsCom>()->GetAsset(id);
        std::optional<std::string> content = asset ? asset->bundle->Read(item) : std::nullopt;
        if (!content) throw Error("No loaded package \"{}\" holds \"{}\"", id, item);
        return std::move(*content);
    };
    Guarded([&] {
        const Json config = ParseJson(read("config.json"), id);
        FetchAllById(FromJson<std::vector<std::string>>(config.at("ids"), id), [read, id] {
            const auto scene =
                std::make_shared<pb::KuvoScene>(ProtocalTools::Decode<pb::KuvoScene>(read(id + "@kuvoScene.bytes")));
            const Ref<ArchiveCom> archives = World::Com<ArchiveCom>();
            archives->ReadyPackages(*scene, [scene] { World::Com<ArchiveCom>()->LoadArchive(*scene); });
        });
    });
}

}  // namespace Kuvo3::LabAssetsTools
