#include "scene/assets/assets_com.h"

#include "actor/asset/kuvo_asset.h"
#include "actor/materials/kuvo_actor_material_profile.h"
#include "common/utils/geometry.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/assets/package_types.h"
#include "platform/base/engine_local.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/triangle_tally.h"
#include "scene/behaviours/mesh_wireframe_computor.h"
#include "scene/behaviours/spinners.h"
#include "scene/behaviours/test_2d_animator.h"
#include "scene/behaviours/test_blend_shape.h"
#include "viewport/ar/ar_subline_com.h"

namespace Kuvo3 {
namespace {

/// The field of the statistics that counts a kind of object.
struct Counter {
    pb::NodeType kind;
    int (pb::GetProjectInfo::*get)() const;
    void (pb::GetProjectInfo::*set)(int);
    bool hasMeshes = true;
};

using Info = pb::GetProjectInfo;
constexpr Counter kCounters[] = {
    {pb::Actor, &Info::actor, &Info::set_actor},
    {pb::Prop, &Info::prop, &Info::set_prop},
    {pb::Camera, &Info::camera, &Info::set_camera},
    {pb::Light, &Info::light, &Info::set_light},
    {pb::Scene, &Info::scene, &Info::set_scene},
    {pb::Quad, &Info::quad, &Info::set_quad},
    {pb::Locator, &Info::locator, &Info::set_locator},
    {pb::Effect, &Info::effect, &Info::set_effect},
    {pb::Path, &Info::path, &Info::set_path},
    {pb::Group, &Info::group, &Info::set_group, false},
    {pb::Constraint, &Info::relation, &Info::set_relation, false},
    {pb::Adsorb, &Info::relation, &Info::set_relation, false},
};

/// The statistics summed in plain numbers, which are written into the message once at the end.
struct Totals {
    int num = 0;
    int tris = 0;
    std::array<int, std::size(kCounters)> kinds{};

    void WriteTo(Info& info) const {
        info.set_num(num);
        info.set_tris(tris);
        for (size_t i = 0; i < kinds.size(); ++i) {
            (info.*kCounters[i].set)((info.*kCounters[i].get)() + kinds[i]);
        }
    }
};

void Count(const ArchiveBase& object, TriangleTally& triangles, Totals& totals) {
    if (object.nodeType == pb::None || object.nodeType == pb::Note3D) return;
    ++totals.num;

    const Counter* const counter = std::ranges::find(kCounters, object.nodeType, &Counter::kind);
    const bool isListed = counter != std::end(kCounters);
    if (isListed) ++totals.kinds[counter - std::begin(kCounters)];
    if (!isListed || counter->hasMeshes) totals.tris += triangles.Count(object.GetTransform());
}

/// What the statistics found in each entity, kept from one report to the next. The host hears them before every
/// object that joins the scene, so a scene's load would otherwise search the components of every entity once for each
/// of them. An archive that is still alive is still its entity's first, since components are only ever added after it.
class Ledger {
public:
    Info Report() {
        Totals totals;
        const std::span<const Ref<GoEntity>> entities = Ring::Get().Candidates<ArchiveBase>();
        // The entries follow the ring's list, in which an entity that leaves gives its place to the last one: only the
        // entity that moved is looked at afresh.
        entries.resize(entities.size());
        for (size_t i = 0; i < entities.size(); ++i) {
            const Ref<GoEntity>& entity = entities[i];
            if (!entity) continue;
            Entry& entry = entries[i];
            if (entry.entity != entity || !entry.archive) {
                const Ref<ArchiveBase> archive = entity->GetComponent<ArchiveBase>();
                if (entry.entity != entity || entry.archive != archive) entry = {entity, archive};
            }
            if (entry.archive) Count(*entry.archive, entry.triangles, totals);
        }
        Info info;
        totals.WriteTo(info);
        return info;
    }

private:
    struct Entry {
        Ref<GoEntity> entity;
        Ref<ArchiveBase> archive;
        TriangleTally triangles;
    };

    std::vector<Entry> entries;
};

Ledger& Statistics() { return EngineLocal<Ledger>(); }

}  // namespace

void RegisterContentTypes() {
    PackageTypes::Get().AddRecords<KuvoSceneProfile, PoseInfos>();
    PackageTypes::Get().AddComponents<RotateSeeker, Fan, Test2DAnimator, TestBlendShape, MeshWireframeComputor>();
}

void AssetsCom::OnCreate() {
    Listen(pb::Command::LoadAsset, &AssetsCom::OnLoadAsset);
    Listen(pb::Command::AddActor, &AssetsCom::OnAddActor);
    Listen(pb::Command::AddProp, &AssetsCom::OnAddProp);
    Listen(pb::Command::AddScene, &AssetsCom::OnAddScene);
    Listen(pb::Command::ReplaceObject, &AssetsCom::OnReplaceObject);
    Listen(pb::Command::ModifyQuad, &AssetsCom::OnModifyQuad);
    Listen(pb::Command::GetProjectInfo, &AssetsCom::OnGetProjectInfo);
    Listen(pb::Command::LoadKuvoSceneProfile, &AssetsCom::OnLoadKuvoSceneProfile);
    StartPoseLibrary();
}

// ---- Packages

void AssetsCom::OnLoadAsset(const pb::LoadAsset& request) {
    const bool allLoaded =
        std::ranges::all_of(request.list(), [this](const auto& item) { return LoadAsset(item.id(), item.path()); });
    pb::LoadAssetFinished reply;
    reply.set_errcode(allLoaded ? 0 : 1);
    ProtocalTools::SendProtocal(pb::Command::LoadAssetFinished, reply);
}

bool AssetsCom::LoadAsset(const std::string& id, const std::string& path) {
    if (assets.contains(id)) return true;
    if (const Shared<KuvoAsset> asset = KuvoAsset::LoadFromFile(path)) {
        assets[id] = asset;
        return true;
    }
    LogWarning("Cant Load Asset :{}", path);
    pb::LoadAssetError error;
    error.set_assetid(id);
    error.set_assetpath(path);
    ProtocalTools::SendProtocal(pb::Command::LoadAssetError, error);
    return false;
}

bool AssetsCom::LoadAssetFor(std::string_view creator, const std::string& id, const std::string& path) {
    if (LoadAsset(id, path)) return true;
    Log("{} Cant Find : {}", creator, path);
    return false;
}

Shared<KuvoAsset> AssetsCom::GetAsset(const std::string& id) const {
    const auto found = assets.find(id);
    return found == assets.end() ? nullptr : found->second;
}

Shared<KuvoActorMaterialProfile> AssetsCom::GetKuvoActorMaterialProfile(const std::string& id) const {
    const Shared<KuvoAsset> asset = GetAsset(id);
    return asset ? asset->bundle->Load<KuvoActorMaterialProfile>("matConfig@kuvomat.asset") : nullptr;
}

Shared<KuvoAsset> AssetsCom::GetClothAssetCheckLoad(const std::string& id, const std::string& path) {
    if (!path.empty()) LoadAsset(id, path);
    return GetAsset(id);
}

Shared<KuvoAsset> AssetsCom::GetFaceAssetCheckLoad(const std::string& id, const std::string& path) {
    return GetClothAssetCheckLoad(id, path);
}

Shared<KuvoAsset> AssetsCom::GetDriveAssetCheckLoad(const std::string& id, const std::string& path) {
    return GetClothAssetCheckLoad(id, path);
}

// ---- The scene's objects

Ref<GoEntity> AssetsCom::CreateEntity(SceneObject& object, ArchiveBase& archive, const std::string& id, int index) {
    if (index == kNewIndex) index = World::Com<ArchiveCom>()->AddBaseIndex();
    archive.Init(id, index);
    World::Com<ARSublineCom>()->CheckIsAddToArRoot(object.GetTransform());
    return Ring::Get().AddGoEntity(object, index);
}

void AssetsCom::OnGetProjectInfo(const pb::GetProjectInfo&) { SendGetProjectInfoMsg(); }

pb::GetProjectInfo AssetsCom::GetCurSceneInfo() const { return Statistics().Report(); }

void AssetsCom::SendGetProjectInfoMsg() const {
    ProtocalTools::SendProtocal(pb::Command::GetProjectInfo, GetCurSceneInfo());
}

}  // namespace Kuvo3
